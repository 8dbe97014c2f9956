#pragma once
// The small pop-ups of the global keys that belong to the screen toolkit
// itself: the memory figures (F10) and the walking dog (Shift-F7).

namespace ui {

// F10: four memory figures in a window until a key is pressed.
void ShowMemoryFigures();

// Shift-F7: a dog walks along the row of the field the key was pressed in.
void WalkTheDog();

}  // namespace ui
