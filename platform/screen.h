#pragma once
// The text-mode screen: 25 rows of 80 cells, each a CP437 character and an
// attribute byte (blink << 7 | background << 4 | foreground). Rows and
// columns are 1-based, as the program counts them. The program writes cells
// and reads them back; the backend shows them (only changed cells are sent).
#include <array>
#include <cstdint>

namespace platform {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

using ScreenCells = std::array<Cell, kRows * kCols>;

struct Cursor {
  int row = 1;
  int col = 1;
  bool visible = false;
  int startLine = 6;  // cursor shape: scan lines start..stop of the 8-line cell
  int stopLine = 7;
};

// Writes one cell; positions outside the screen are ignored.
void PutCell(int row, int col, uint8_t ch, uint8_t attr);
// Changes only the attribute of a cell.
void SetAttribute(int row, int col, uint8_t attr);
Cell GetCell(int row, int col);
// Every cell at once, for saving and restoring whole screens.
const ScreenCells& AllCells();
void SetAllCells(const ScreenCells& cells);
void FillScreen(uint8_t ch, uint8_t attr);

void SetCursorPosition(int row, int col);
void SetCursorVisible(bool visible);
void SetCursorShape(int startLine, int stopLine);
const Cursor& GetCursor();

void SetBorderColour(int colour);
int BorderColour();

}  // namespace platform
