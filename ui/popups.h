#pragma once
// The small pop-ups of the global keys that belong to the screen toolkit
// itself: the memory figures (F10) and the walking dog (Shift-F7).

#include "platform/system.h"

namespace ui {

// F10: four memory figures in a window until a key is pressed.
void ShowMemoryFigures();
// The window of the figures, wide enough for each to end before its right
// border (columns 42..78 while they have at most six digits).
void DrawMemoryFigures(const platform::MemoryFigures& figures);

// Shift-F7: a dog walks along the row of the field the key was pressed in.
void WalkTheDog();

}  // namespace ui
