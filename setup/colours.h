#pragma once
// Menu item "Set colors": the colour table of CONFIG.PW7 (slots 0..10),
// picked on a screen whose samples change as the user picks.
#include <array>
#include <cstdint>

namespace setup {

constexpr int kColourSlots = 11;  // the slots CONFIG.PW7 stores
using ColourSet = std::array<int16_t, kColourSlots>;

// The two ready-made tables: the colour screen's defaults, and one for a
// monochrome screen (white, bright white and black only).
extern const ColourSet kColourDefaults;
extern const ColourSet kMonochromeColours;

// The highest colour number slot `slot` may take: 15 for a text colour
// (foreground), 7 for a background, 15 for the border.
int16_t MaxColourOf(int slot);

// The screen. Up/Down choose a slot, Left/Right (or - and +) change its
// colour, C and M put in the colour or monochrome table, Enter saves the
// table into CONFIG.PW7, Esc leaves it as it was.
void SetColours();

}  // namespace setup
