#include "ui/popups.h"

#include <algorithm>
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

void DrawMemoryFigures(const platform::MemoryFigures& figures) {
  constexpr int kRightBorder = 78;
  constexpr int kLabelWidth = 27;
  const std::pair<const char*, std::string> lines[] = {
      {"Free Main Memory:          ", Str(static_cast<double>(figures.freeMemory))},
      {"Free Stack Space:          ", Str(static_cast<double>(figures.stackLimit))},
      {"Size of Next String Block: ", Str(static_cast<double>(figures.heapInUse))},
      {"String Space Remaining:    ", Str(static_cast<double>(figures.residentSize))},
  };
  // The window reaches further left when a figure of today's machines
  // would not fit in front of its right border.
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, static_cast<int>(line.second.size()));
  const int textCol = std::min(44, kRightBorder - kLabelWidth - widest);
  DrawWindow(16, 21, textCol - 2, kRightBorder, kNormalColours);
  int row = 17;
  for (const auto& [label, figure] : lines) PrintAt(label + figure, row++, textCol, kNormalColours);
}

void ShowMemoryFigures() {
  SaveScreen(1);
  DrawMemoryFigures(platform::ReadMemoryFigures());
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
