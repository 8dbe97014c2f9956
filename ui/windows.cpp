/*
 * Turns text, boxes and whole-screen images into character cells for the platform layer. Slot
 * pairs are looked up in the configured colour table and packed into one attribute byte, so
 * PrintAt ends in PrintAtColours, and DrawWindow in BoxDraw with its frame and shadow helpers.
 * Saved screens live in G.ScreenSlots, and a restore has an effect only after a save to that slot.
 * The command frame depends on the previous call through G.LastFrameMode, and leaves its date in
 * titleDate for RefreshTitleDate to compare.
 */
#include "ui/windows.h"

#include <algorithm>
#include <array>
#include <optional>

#include "state/runstate.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace ui {
namespace {

using state::G;

const uint8_t kBackdropChar = static_cast<uint8_t>("░"_cp[0]);

// The slot is used as an index without a check, so it must lie inside ColourTable.
int SlotColour(int slot) { return G.Config.ColourTable[static_cast<size_t>(slot)]; }

// DrawMainFrame prints the title row from column 3 with 21 + 4 + 39 + 4 = 68 characters before the
// date, which puts the date at column 71. Change those widths and this column together.
constexpr int kTitleDateCol = 71, kTitleDateWidth = 8;
// Empty until the first frame is drawn, which RefreshTitleDate takes as nothing to refresh.
std::string titleDate;  // the date the title row shows, as the frame drew it

std::string TodayOnTitleRow() {
  std::string date;
  int style = 4;
  FormatDate(date, style);
  // The fixed width lets RefreshTitleDate compare this string with the eight cells it reads back.
  return LSet(date, kTitleDateWidth);
}

struct FrameChars {
  uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

// Top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
FrameChars FrameFor(int style) {
  // Each string holds six characters in the order of the FrameChars members. They are indexed only
  // after conversion to CP437, where each is a single byte.
  static const char* const kStyles[] = {"      ", "┌─┐│└┘", "╔═╗║╚╝", "╓─╖║╙╜", "╒═╕│╘╛"};
  std::string c = platform::ToCp437(kStyles[style]);
  auto at = [&](size_t i) { return static_cast<uint8_t>(c[i]); };
  return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

void PutRun(int row, int col, uint8_t ch, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i) platform::PutCell(row, col + i, ch, attr);
}

// Draws the frame around the inner rectangle top..bottom, left..right.
void DrawBoxAt(int top, int left, int bottom, int right, const FrameChars& f, uint8_t attr) {
  int width = right - left + 1;
  platform::PutCell(top - 1, left - 1, f.topLeft, attr);
  PutRun(top - 1, left, f.horizontal, width, attr);
  platform::PutCell(top - 1, right + 1, f.topRight, attr);
  for (int row = top; row <= bottom; ++row) {
    platform::PutCell(row, left - 1, f.vertical, attr);
    // Blanking the inside also wipes the smaller frame of the previous step when BoxDraw lets a
    // box grow.
    PutRun(row, left, ' ', width, attr);
    platform::PutCell(row, right + 1, f.vertical, attr);
  }
  platform::PutCell(bottom + 1, left - 1, f.bottomLeft, attr);
  PutRun(bottom + 1, left, f.horizontal, width, attr);
  platform::PutCell(bottom + 1, right + 1, f.bottomRight, attr);
}

void ShadeCell(int row, int col, int shadow) {
  if (shadow > 0) {
    platform::PutCell(row, col, kBackdropChar, static_cast<uint8_t>(shadow));
  } else {
    // Only the attribute changes here, so the characters under the shadow stay: dark grey for -2,
    // black on black otherwise.
    platform::SetAttribute(row, col, shadow == -2 ? AttributeOf(8, 0) : AttributeOf(0, 0));
  }
}

// The shadow falls two columns to the left and one row down.
void DrawShadow(int frameTop, int frameLeft, int frameBottom, int frameRight, int shadow) {
  // A frame on rows 16..21 and columns 42..78 shades columns 40 and 41 of rows 17..21, then
  // columns 40..76 of row 22.
  for (int row = frameTop + 1; row <= frameBottom; ++row) {
    ShadeCell(row, frameLeft - 2, shadow);
    ShadeCell(row, frameLeft - 1, shadow);
  }
  for (int col = frameLeft - 2; col <= frameRight - 2; ++col) ShadeCell(frameBottom + 1, col, shadow);
}

}  // namespace

uint8_t AttributeOf(int fg, int bg) {
  // Foreground 20 on background 1 gives 128 + 16 + 4 = 148. A background of 8 or more reaches the
  // blink bit as well.
  return static_cast<uint8_t>(((fg & 16) * 8 + bg * 16 + (fg & 15)) & 0xFF);
}

uint8_t SlotAttribute(SlotPair slots) {
  return AttributeOf(SlotColour(slots.fg), SlotColour(slots.bg));
}

void PrintAtColours(const std::string& text, int row, int col, int fg, int bg) {
  uint8_t attr = AttributeOf(fg, bg);
  for (char c : text) {
    if (col > platform::kCols) break;  // the screen has 80 columns; the next row is not ours
    platform::PutCell(row, col, static_cast<uint8_t>(c), attr);
    ++col;
  }
}

void PrintAt(const std::string& text, int row, int col, SlotPair slots) {
  PrintAtColours(text, row, col, SlotColour(slots.fg), SlotColour(slots.bg));
}

void PauseMessage(const std::string& text, int row) {
  PrintAt(text, row, 1, kMessageColours);
  platform::WaitKey();
  // Only blanks are put back, not what the message covered; ShowMemoryFigures therefore saves the
  // screen first and restores it afterwards.
  PrintAt(std::string(text.size(), ' '), row, 1, kNormalColours);
}

void BoxDraw(int innerTop, int innerLeft, int innerBottom, int innerRight, int style, int fg,
             int bg, const BoxOptions& options) {
  platform::SetCursorVisible(false);
  // Keeps FrameFor from indexing past its five styles.
  if (style < 0 || style > 4) style = kBlank;
  FrameChars chars = FrameFor(style);
  uint8_t attr = AttributeOf(fg, bg);

  if (options.openingEffect) {
    int halfWidth = (innerRight - innerLeft) / 2;
    int halfHeight = (innerBottom - innerTop) / 2;
    // The halves round down, so the first box is one or two cells in each direction: inner rows
    // 10..15 start as 12..13.
    int top = innerTop + halfHeight, bottom = innerBottom - halfHeight;
    int left = innerLeft + halfWidth, right = innerRight - halfWidth;
    for (;;) {
      DrawBoxAt(top, left, bottom, right, chars, attr);
      if (top == innerTop && bottom == innerBottom && left == innerLeft && right == innerRight) break;
      // Clamping each edge to its final place lets rows and columns arrive at different times and
      // guarantees that the equality test ending the loop is met.
      top = std::max(innerTop, top - 1);
      bottom = std::min(innerBottom, bottom + 1);
      left = std::max(innerLeft, left - 3);
      right = std::min(innerRight, right + 3);
      platform::Present();
    }
  } else {
    DrawBoxAt(innerTop, innerLeft, innerBottom, innerRight, chars, attr);
  }

  int frameWidth = innerRight - innerLeft + 3;
  // The title needs two more cells for its brackets and leaves at least one cell of the top line
  // before the corner. An inner width of 10 takes up to 7 characters; a longer title is dropped
  // whole, not cut.
  if (!options.title.empty() && frameWidth - 5 >= static_cast<int>(options.title.size())) {
    PrintAtColours("[" + options.title + "]", innerTop - 1, innerLeft, fg, bg);
    // Overprints the title alone, so the brackets keep the box colours.
    if (options.titleColour != -1)
      PrintAtColours(options.title, innerTop - 1, innerLeft + 1, options.titleColour, bg);
  }
  if (options.shadow != 0)
    DrawShadow(innerTop - 1, innerLeft - 1, innerBottom + 1, innerRight + 1, options.shadow);
}

void DrawWindow(int top, int bottom, int left, int right, SlotPair slots) {
  BoxOptions options;
  options.shadow = -2;
  // BoxDraw puts its frame one cell outside the inner rectangle, so frame rows 16..21 are passed
  // as 17..20.
  BoxDraw(top + 1, left + 1, bottom - 1, right - 1, kDouble, SlotColour(slots.fg),
          SlotColour(slots.bg), options);
}

void Highlight(int top, int left, int bottom, int right, SlotPair slots) {
  uint8_t attr = SlotAttribute(slots);
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) platform::SetAttribute(row, col, attr);
}

void SaveScreen(int slot) {
  if (slot < 0 || slot > 5) return;
  // A second save to the same slot replaces the first, so pop-ups that can nest need different
  // slots.
  G.ScreenSlots[static_cast<size_t>(slot)] = platform::AllCells();
}

void RestoreScreen(int slot) {
  if (slot < 0 || slot > 5) return;
  auto& saved = G.ScreenSlots[static_cast<size_t>(slot)];
  // An empty slot leaves the screen alone, as does a second restore of slots 0 to 4.
  if (!saved) return;
  platform::SetAllCells(*saved);
  if (slot != 5) saved.reset();  // the backdrop stays for the whole run
}

void PaintBackdrop(int flag) {
  if (flag == 0) {
    RestoreScreen(5);
    return;
  }
  platform::FillScreen(kBackdropChar, SlotAttribute(kNormalColours));
  // Without this copy, flag 0 and frame mode 3 would have no backdrop to bring back.
  SaveScreen(5);
}

void ClearScreen() { platform::FillScreen(' ', SlotAttribute(kNormalColours)); }

void DrawMainFrame(int& mode) {
  G.Names.NameListHeaderDrawn = false;
  G.Names.NameListShown = false;
  // Mode 1 after mode 1 redraws just the title row, while mode 1 after mode 2 shares no bit and
  // redraws everything.
  if ((mode & G.LastFrameMode) == 0) {
    if (mode == 3) {
      PaintBackdrop(0);
      // This changes the caller's variable too. The 0 is also stored in LastFrameMode below, so
      // the next call draws the full frame whatever its mode.
      mode = 0;
    } else {
      ClearScreen();
    }
    const std::string bar = "═"_cp;
    PrintAt("╔"_cp + Repeat(bar, 78) + "╗"_cp, 1, 1, kNormalColours);
    PrintAt("║"_cp + std::string(78, ' ') + "║"_cp, 2, 1, kNormalColours);
    PrintAt("╚"_cp + Repeat(bar, 78) + "╝"_cp, 3, 1, kNormalColours);
    PrintAt("╒═╤"_cp + Repeat(bar, 28) + "╤"_cp + Repeat(bar, kStatusAreaWidth) + "╤"_cp + Repeat(bar, 11) +
                "╤"_cp + Repeat(bar, 11) + "╕"_cp,
            24, 1, kNormalColours);
    std::string path = G.DataPath;
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (path.empty()) path = " ";
    PrintAt("│ │"_cp + LSet(path, 28) + "│"_cp, 25, 1, kNormalColours);
    PrintAt(std::string(kStatusAreaWidth, ' '), 25, kStatusAreaCol, kNormalColours);
    PrintAt("│Esc to Quit│F1 FOR HELP│"_cp, 25, 56, kNormalColours);
    // Must follow the status row, whose text blanks the cell of the insert letter.
    ShowInsertMode();
  }
  platform::SetBorderColour(SlotColour(kBorderSlot));
  G.LastFrameMode = static_cast<int16_t>(mode);

  titleDate = TodayOnTitleRow();
  PrintAt(LSet(G.ScreenTitle, 21) + std::string(4, ' ') + LSet(G.Banner, 39) + std::string(4, ' ') +
              titleDate,
          2, 3, kNormalColours);
  platform::SetCursorVisible(false);
  // A banner set by a caller lasts for one frame, since the standard one returns here after
  // printing.
  G.Banner = "■■■■■■■■ Pennwise  7 ■■■■■■■■"_cp;
}

void RefreshTitleDate() {
  if (titleDate.empty()) return;
  // If something else now covers the date cells, nothing is written over it.
  if (ScreenRowText(2, kTitleDateCol, kTitleDateCol + kTitleDateWidth - 1) != titleDate) return;
  const std::string today = TodayOnTitleRow();
  if (today == titleDate) return;
  PrintAt(today, 2, kTitleDateCol, kNormalColours);
  titleDate = today;
}

void CentreText(int width, std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The subtraction is done in int so that text wider than the field gives a pad of 0 and stays
  // uncut. An odd remainder is dropped: 5 characters in 10 columns get 2 blanks on each side, 9 in
  // all.
  int pad = std::max(0, (width - static_cast<int>(text.size())) / 2);
  text = std::string(static_cast<size_t>(pad), ' ') + text + std::string(static_cast<size_t>(pad), ' ');
}

std::string ScreenRowText(int row, int first, int last) {
  std::string text;
  for (int col = first; col <= last; ++col) {
    uint8_t ch = platform::GetCell(row, col).ch;
    text += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return text;
}

std::string ReadFieldFromScreen(int field) {
  platform::SetCursorVisible(false);
  auto i = static_cast<size_t>(field);
  const auto& layout = G.Layout;
  // Entry 0 is overwritten by each read, and the columns come from the layout loaded at that
  // moment.
  state::FieldText(0) = ScreenRowText(layout.FieldRow[i], layout.FieldFirstCol[i], layout.FieldLastCol[i]);
  return state::FieldText(0);
}

void ShowInsertMode() {
  platform::SetCursorShape(G.Config.InsertMode == 1 ? 1 : 6, 7);
  if (G.StatusLineOn) PrintAt(G.Config.InsertMode == 1 ? "I" : "O", 25, 2, kNormalColours);
}

}  // namespace ui
