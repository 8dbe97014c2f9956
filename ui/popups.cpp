/*
 * Draws two pop-ups over whatever the screen shows and puts it back afterwards. Both save the
 * whole screen before drawing their window and end by restoring it, each in a slot of its own, 1
 * or 4, so neither overwrites what the other saved. The dog moves by two frames drawn in turn,
 * with a soundless tone as the clock.
 */
#include "ui/popups.h"

#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/console.h"
#include "ui/basic.h"
#include "ui/globalkeys.h"
#include "ui/windows.h"

namespace ui {
namespace {

constexpr int kDogLastCol = 73;
constexpr double kDogPause = 2.5;    // ticks between two frames
constexpr int kSilentTone = 20000;   // a tone above hearing: only its pause counts

// Prints text at (row, col) with whatever runs past row 25 or column 80 cut.
void PrintClipped(const std::string& text, int row, int col) {
  if (row > platform::kRows || col > platform::kCols) return;
  PrintAt(Left(text, platform::kCols - col + 1), row, col, kNormalColours);
}

void DrawDog(const std::string (&frame)[3], int row, int col) {
  for (int line = 0; line < 3; ++line) PrintClipped(frame[line], row + line, col);
  platform::Tone(kSilentTone, kDogPause);
}

}  // namespace

void ShowMemoryFigures() {
  SaveScreen(1);
  DrawWindow(16, 21, 42, 78, kNormalColours);
  platform::MemoryFigures figures = platform::ReadMemoryFigures();
  const std::pair<const char*, long long> lines[] = {
      {"Free Main Memory:          ", figures.freeMemory},
      {"Free Stack Space:          ", figures.stackLimit},
      {"Size of Next String Block: ", figures.heapInUse},
      {"String Space Remaining:    ", figures.residentSize},
  };
  // Rows 17 to 20 lie inside the frame on rows 16 and 21; a fifth figure needs a taller window.
  int row = 17;
  for (const auto& [label, bytes] : lines)
    PrintAt(std::string(label) + Str(static_cast<double>(bytes)), row++, 44, kNormalColours);
  PauseMessage("Press Something", 25);
  RestoreScreen(1);
}

void WalkTheDog() {
  SaveScreen(4);
  DrawWindow(1, 3, 10, 70, kNormalColours);
  PrintAt("And now it's time for . . . Biscuit the Wonder Dog!", 2, 15, kNormalColours);
  const std::string frameA[3] = {std::string("\\   ") + '\x08' + "■∙"_cp, " ▓▓▓"_cp, "/\\ /\\"};
  // Each line starts with two blanks, which wipe the first two columns of frameA; the next step
  // moves two columns right, so no trail is left.
  const std::string frameB[3] = {"  /  █ ■∙"_cp, "  ▓▓▓▓"_cp, "  \\/\\/"};
  int row = GlobalKeyFieldRow();
  for (int col = GlobalKeyForm().col; col <= kDogLastCol; col += 2) {
    DrawDog(frameA, row, col);
    DrawDog(frameB, row, col);
  }
  RestoreScreen(4);
}

}  // namespace ui
