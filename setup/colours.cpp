/*
 * Runs the colour set-up screen as one key loop over an 11-slot colour table. Every edit goes
 * straight into the shared G.Config.ColourTable and the screen is then drawn again, so the user
 * sees the choice at work before it is saved. Enter saves and Esc puts back a copy taken on entry.
 * The slot table, the two ready-made sets and the configuration table share one index, so their
 * orders must agree.
 */
#include "setup/colours.h"

#include <cctype>
#include <string>

#include "forms/ask.h"
#include "frame/config.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/windows.h"

namespace setup {

using state::G;

// Values stand in slot order: slot 0 is 15 and slot 1 is 1, which gives white text on a blue
// background.
const ColourSet kColourDefaults = {15, 1, 14, 4, 7, 5, 9, 7, 15, 0, 4};
const ColourSet kMonochromeColours = {7, 0, 15, 0, 7, 0, 0, 7, 15, 0, 7};

namespace {

constexpr int kFirstRow = 6;

struct SlotInfo {
  const char* name;
  bool background;
};

// The background flag limits a slot to colours 0..7 through MaxColourOf; the border counts as a
// foreground here.
const SlotInfo kSlots[kColourSlots] = {
    {"Text", false},
    {"Background", true},
    {"Field text", false},
    {"Message text", false},
    {"Message background", true},
    {"Screen border", false},
    {"Calculator text", false},
    {"Calculator background", true},
    {"Report title", false},
    {"Highlight text", false},
    {"Highlight background", true},
};

const char* const kColourNames[16] = {
    "Black",     "Blue",       "Green",       "Cyan",       "Red",         "Magenta",
    "Brown",     "Light gray", "Dark gray",   "Light blue", "Light green", "Light cyan",
    "Light red", "Pink",       "Yellow",      "White"};

void DrawSamples() {
  ui::DrawWindow(5, 21, 46, 77, ui::kNormalColours);
  ui::PrintAt("Normal text on the screen", 7, 49, ui::kNormalColours);
  ui::PrintAt("Field being edited       ", 8, 49, ui::kFieldColours);
  ui::PrintAt(" A message box           ", 12, 49, ui::kMessageColours);
  ui::PrintAt(" PRESS ANY KEY TO CONTINUE", 13, 49, ui::kMessageColours);
  ui::PrintAt(" Calculator      1234.56 ", 16, 49, ui::kCalculatorColours);
  ui::PrintAt(" Menu bar selection      ", 19, 49, ui::kHighlightColours);
  ui::PrintAt("Report title on screen", 10, 49, 8, 1);
  platform::SetBorderColour(G.Config.ColourTable[ui::kBorderSlot]);
}

// A stored colour outside 0..15 still shows its number, but with a blank name, so kColourNames is
// never indexed out of range.
void DrawTable(int chosen) {
  for (int slot = 0; slot < kColourSlots; ++slot) {
    const int16_t colour = G.Config.ColourTable[static_cast<size_t>(slot)];
    const std::string name = colour >= 0 && colour < 16 ? kColourNames[colour] : "";
    std::string line = ui::LSet(kSlots[slot].name, 22) + ui::LSet(std::to_string(colour), 3) +
                       ui::LSet(name, 12);
    ui::PrintAt(line, kFirstRow + slot, 5, slot == chosen ? ui::kHighlightColours
                                                          : ui::kNormalColours);
  }
}

void DrawScreen(int chosen) {
  G.Banner = "SET COLORS";
  G.HelpTopics = "60";
  ui::DrawMainFrame(0);
  ui::DrawWindow(5, 21, 3, 42, ui::kNormalColours);
  ui::PrintAt("Up/Down: choose   Left/Right: change", 18, 5, ui::kNormalColours);
  ui::PrintAt("C: colour set     M: monochrome set", 19, 5, ui::kNormalColours);
  ui::PrintAt("Enter: save       Esc: leave unsaved", 20, 5, ui::kNormalColours);
  DrawTable(chosen);
  DrawSamples();
}

// Wraps at both ends: a background at 7 steps up to 0, and one at 0 steps down to 7. An
// out-of-range 20 stepped down gives 19, still above the limit, and so becomes 0.
void Step(int slot, int by) {
  int16_t& colour = G.Config.ColourTable[static_cast<size_t>(slot)];
  const int16_t max = MaxColourOf(slot);
  colour = static_cast<int16_t>(colour + by);
  if (colour < 0) colour = max;
  if (colour > max) colour = 0;
}

void PutSet(const ColourSet& set) {
  for (size_t i = 0; i < set.size(); ++i) G.Config.ColourTable[i] = set[i];
}

}  // namespace

int16_t MaxColourOf(int slot) { return kSlots[slot].background ? 7 : 15; }

void SetColours() {
  // Must be copied before the loop, since Step and PutSet overwrite the live table.
  ColourSet before{};
  for (size_t i = 0; i < before.size(); ++i) before[i] = G.Config.ColourTable[i];
  int chosen = 0;
  DrawScreen(chosen);
  for (;;) {
    const std::string key = forms::WaitKeyWithHelp();
    const char letter = key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))) : '\0';
    // Adding kColourSlots - 1 instead of subtracting 1 keeps the remainder from going negative:
    // slot 0 goes to 10.
    if (key == platform::ExtendedKey(platform::scan::Up)) chosen = (chosen + kColourSlots - 1) % kColourSlots;
    else if (key == platform::ExtendedKey(platform::scan::Down)) chosen = (chosen + 1) % kColourSlots;
    else if (key == platform::ExtendedKey(platform::scan::Left) || key == "-") Step(chosen, -1);
    else if (key == platform::ExtendedKey(platform::scan::Right) || key == "+") Step(chosen, 1);
    else if (letter == 'C') PutSet(kColourDefaults);
    else if (letter == 'M') PutSet(kMonochromeColours);
    else if (key == "\r") {
      // Only a successful save leaves the screen; otherwise it is redrawn with the edits kept, and
      // the user can retry or press Esc.
      if (frame::SaveConfigDefaults(frame::ReadConfigDefaults())) return;
      DrawScreen(chosen);
      continue;
    } else if (key == "\x1b") {
      PutSet(before);
      return;
    } else {
      // Other keys change nothing, so the redraw below is skipped.
      continue;
    }
    // A changed text or background colour repaints the whole screen in it.
    DrawScreen(chosen);
  }
}

}  // namespace setup
