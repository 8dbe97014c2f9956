/*
 * Holds the screen, cursor and border as plain in-memory state: the setters only store values and
 * the getters hand them back, with no drawing done here.
 */
#include "platform/screen.h"

#include <cstddef>

namespace platform {
namespace {

ScreenCells cells;
Cursor cursor;
int border = 0;

bool OnScreen(int row, int col) { return row >= 1 && row <= kRows && col >= 1 && col <= kCols; }
// Valid only after OnScreen: row 2, column 1 gives 80, and row 25, column 80 gives 1999, the last
// cell.
std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kCols + (col - 1)); }

}  // namespace

void PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  if (OnScreen(row, col)) cells[Index(row, col)] = Cell{ch, attr};
}

void SetAttribute(int row, int col, uint8_t attr) {
  if (OnScreen(row, col)) cells[Index(row, col)].attr = attr;
}

Cell GetCell(int row, int col) { return OnScreen(row, col) ? cells[Index(row, col)] : Cell{}; }

// A reference to the live cells, so a caller saving a screen must copy it before drawing again.
const ScreenCells& AllCells() { return cells; }
void SetAllCells(const ScreenCells& all) { cells = all; }

void FillScreen(uint8_t ch, uint8_t attr) { cells.fill(Cell{ch, attr}); }

// Stored without a range check, unlike cell writes.
void SetCursorPosition(int row, int col) {
  cursor.row = row;
  cursor.col = col;
}
void SetCursorVisible(bool visible) { cursor.visible = visible; }
void SetCursorShape(int startLine, int stopLine) {
  cursor.startLine = startLine;
  cursor.stopLine = stopLine;
}
const Cursor& GetCursor() { return cursor; }

void SetBorderColour(int colour) { border = colour; }
int BorderColour() { return border; }

}  // namespace platform
