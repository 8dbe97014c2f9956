#pragma once
// Screen primitives: text in colour pairs taken from the colour table by
// slot, framed and shadowed boxes, recolouring, six whole-screen save slots,
// the backdrop and the standard command frame.
#include <cstdint>
#include <string>

namespace ui {

// A foreground and a background slot of the colour table. Every screen
// routine takes slots, never raw colours, so the user's colour settings
// reach every screen.
struct SlotPair {
  int fg;
  int bg;
};
constexpr SlotPair kNormalColours{0, 1};      // text, frames, title box, backdrop
constexpr SlotPair kFieldColours{2, 1};       // field text being edited, status-area prompts
constexpr SlotPair kMessageColours{3, 4};     // message and error boxes, PauseMessage
constexpr SlotPair kCalculatorColours{6, 7};  // calculator and help viewer
constexpr SlotPair kHighlightColours{9, 10};  // menu selection, "Loading Module" box
constexpr int kBorderSlot = 5;                // the screen border's colour

// The status row's free area (row 25, columns 33..55), where the field
// editor shows its prompts and messages.
constexpr int kStatusAreaCol = 33;
constexpr int kStatusAreaWidth = 23;

// Attribute byte of a pair of colour numbers: blink from fg bit 4.
uint8_t AttributeOf(int fg, int bg);
// Attribute of a pair of colour-table slots.
uint8_t SlotAttribute(SlotPair slots);

// Writes CP437 `text` at (row, col) in the slot pair; text past column 80
// is cut off, never continued on the next row.
void PrintAt(const std::string& text, int row, int col, SlotPair slots);
// The same with the two slot numbers given apart.
inline void PrintAt(const std::string& text, int row, int col, int fgSlot, int bgSlot) {
  PrintAt(text, row, col, SlotPair{fgSlot, bgSlot});
}
// The same with raw colour numbers (the field highlight is 0 on 7).
void PrintAtColours(const std::string& text, int row, int col, int fg, int bg);

// Shows `text` at (row, 1) in (3, 4), waits for any key, blanks it again.
void PauseMessage(const std::string& text, int row);

// Box styles of BoxDraw.
enum BoxStyle { kBlank = 0, kSingle = 1, kDouble = 2, kDoubleSide = 3, kDoubleTop = 4 };

struct BoxOptions {
  bool openingEffect = false;
  int shadow = 0;          // 0 none, -1 black on black, -2 dark grey on black, >0 '░' in that attribute
  int titleColour = -1;    // -1: the title in the box colours
  std::string title;       // CP437
};
// General box with inner rectangle top..bottom, left..right; the frame is
// drawn around it.
void BoxDraw(int innerTop, int innerLeft, int innerBottom, int innerRight, int style, int fg,
             int bg, const BoxOptions& options = {});
// Double-line box whose frame lies exactly on rows top..bottom and columns
// left..right, in the slot pair, with a dark shadow.
void DrawWindow(int top, int bottom, int left, int right, SlotPair slots);
inline void DrawWindow(int top, int bottom, int left, int right, int fgSlot, int bgSlot) {
  DrawWindow(top, bottom, left, right, SlotPair{fgSlot, bgSlot});
}

// Recolours a rectangle; characters stay.
void Highlight(int top, int left, int bottom, int right, SlotPair slots);
inline void Highlight(int top, int left, int bottom, int right, int fgSlot, int bgSlot) {
  Highlight(top, left, bottom, right, SlotPair{fgSlot, bgSlot});
}

void SaveScreen(int slot);
void RestoreScreen(int slot);

// flag != 0: fill the screen with '░' in (0, 1) and keep it in slot 5;
// flag == 0: restore slot 5.
void PaintBackdrop(int flag);

// The standard frame (title box, rule, status row). Mode 3 starts from the
// backdrop; mode 0 always redraws; otherwise only the title row is redrawn
// when (mode AND LastFrameMode) is not 0.
void DrawMainFrame(int& mode);
inline void DrawMainFrame(int&& mode) { DrawMainFrame(mode); }

// Today's date on the title row again, when the day has changed since the
// frame drew it and the frame's date is still on show: a screen left open
// over midnight. Called with the clock.
void RefreshTitleDate();

// Removes trailing blanks, then centres in `width` columns.
void CentreText(int width, std::string& text);

// The characters of row `row`, columns first..last (code 0 reads as blank).
std::string ScreenRowText(int row, int first, int last);

// Field i as shown on the screen (width characters; code 0 reads as blank),
// also left in FieldText(0).
std::string ReadFieldFromScreen(int field);

// Cursor shape and the I/O letter at (25, 2).
void ShowInsertMode();

// Clears the screen in the colours of slots (0, 1).
void ClearScreen();

}  // namespace ui
