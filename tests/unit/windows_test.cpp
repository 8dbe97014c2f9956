/*
 * Checks the drawing layer by drawing on an in-memory screen and reading back characters and
 * colours cell by cell. Each test first calls StartWithKeys, whose argument is the keys a waiting
 * call will receive, then draws, then compares screen text as UTF-8 or single cells as CP437 codes
 * and attributes. Rows and columns count from 1. The tests run from plain text and boxes up to
 * saved screens, the main frame and reading a field back.
 */
#include "ui/windows.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "tests/support/headless.h"

namespace {

using state::G;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

// The background sits in the high four bits and the foreground in the low four, so (15, 1) gives
// 0x10 + 0x0F = 0x1F. A foreground of 16 or more sets bit 7 as well: (20, 4) is 0x80 + 0x40 +
// 0x04.
TEST(Attributes, BuiltFromColourPair) {
  EXPECT_EQ(ui::AttributeOf(15, 1), 0x1F);
  EXPECT_EQ(ui::AttributeOf(0, 7), 0x70);
  EXPECT_EQ(ui::AttributeOf(20, 4), 0xC4);  // 16 + 4: blinking red on red
  StartWithKeys("");
  EXPECT_EQ(ui::SlotAttribute(ui::kMessageColours), ui::AttributeOf(4, 7));  // default slots 3=4, 4=7
}

// A text longer than the rest of its row is cut at column 80: nothing is
// ever drawn into the next row (a box border there stays whole).
TEST(PrintAt, WritesInSlotColoursAndStopsAtColumn80) {
  StartWithKeys("");
  // The border pieces go into row 4 before the long text goes into row 3; drawn afterwards, they
  // would hide a spill from the row above.
  ui::PrintAt("║║"_cp, 4, 1, ui::kNormalColours);
  ui::PrintAt("abcd", 3, 79, ui::kMessageColours);
  EXPECT_EQ(ScreenText(3, 79, 80), "ab");
  EXPECT_EQ(platform::GetCell(3, 80).attr, ui::SlotAttribute(ui::kMessageColours));
  EXPECT_EQ(ScreenText(4, 1, 2), "║║");
  EXPECT_EQ(platform::GetCell(4, 1).attr, ui::SlotAttribute(ui::kNormalColours));
  // Of 90 characters 80 fit, so a wrapping version would leave its last ten in row 6, columns 1 to
  // 10, which must stay blank.
  ui::PrintAtColours(std::string(90, 'x'), 5, 1, 7, 0);
  EXPECT_EQ(ScreenText(5, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(ScreenText(6, 1, 10), std::string(10, ' '));
}

// Trailing blanks do not count as text: "abc" in width 23 leaves 20, ten for each side. An odd
// rest is halved downwards, so "abcd" leaves 19, gets nine on each side and ends up 22 long, not
// 23. Text wider than the field comes back unchanged.
TEST(CentreText, PadsBothSidesByHalfTheRest) {
  std::string text = "abc   ";
  ui::CentreText(23, text);
  EXPECT_EQ(text, std::string(10, ' ') + "abc" + std::string(10, ' '));
  text = "abcd";
  ui::CentreText(23, text);
  EXPECT_EQ(text, std::string(9, ' ') + "abcd" + std::string(9, ' '));
  text = std::string(30, 'x');
  ui::CentreText(23, text);
  EXPECT_EQ(text, std::string(30, 'x'));
}

// One frame style with the three rows expected for it, five cells wide, border included.
struct StyleCase {
  int style;
  const char* top;
  const char* middle;
  const char* bottom;
};

class BoxStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(BoxStyles, FrameCharacters) {
  StartWithKeys("");
  // BoxDraw takes the inside of the box and puts the border one cell further out: inside row 5,
  // columns 5 to 7, gives a frame over rows 4 to 6 and columns 4 to 8.
  ui::BoxDraw(5, 5, 5, 7, GetParam().style, 15, 1);
  EXPECT_EQ(ScreenText(4, 4, 8), GetParam().top);
  EXPECT_EQ(ScreenText(5, 4, 8), GetParam().middle);
  EXPECT_EQ(ScreenText(6, 4, 8), GetParam().bottom);
}

// Styles 0 and 9 lie on either side of the four drawn styles and must leave the border cells
// blank.
INSTANTIATE_TEST_SUITE_P(BoxDraw, BoxStyles,
                         ::testing::Values(StyleCase{0, "     ", "     ", "     "},
                                           StyleCase{1, "┌───┐", "│   │", "└───┘"},
                                           StyleCase{2, "╔═══╗", "║   ║", "╚═══╝"},
                                           StyleCase{3, "╓───╖", "║   ║", "╙───╜"},
                                           StyleCase{4, "╒═══╕", "│   │", "╘═══╛"},
                                           StyleCase{9, "     ", "     ", "     "}),
                         [](const auto& param_info) {
                           // Test names within a suite must be unique and free of punctuation, so
                           // the style number is used.
                           return "Style" + std::to_string(param_info.param.style);
                         });

TEST(BoxDraw, TitleOnlyWhenItFits) {
  StartWithKeys("");
  ui::BoxOptions options;
  options.title = "Memo";
  ui::BoxDraw(5, 11, 6, 18, ui::kDouble, 15, 1, options);  // frame 10 wide: 5 left for a title
  EXPECT_EQ(ScreenText(4, 10, 19), "╔[Memo]══╗");
  options.title = "Memos!";
  // The second box stands 20 columns to the right, clear of the first. Its six-character title
  // exceeds the five places left, so the border is drawn unbroken and the title is not shortened.
  ui::BoxDraw(5, 31, 6, 38, ui::kDouble, 15, 1, options);
  EXPECT_EQ(ScreenText(4, 30, 39), "╔════════╗");
}

TEST(BoxDraw, TitleColourRewritesTheTitleText) {
  StartWithKeys("");
  ui::BoxOptions options;
  options.title = "Hi";
  options.titleColour = 14;
  // Only the title's own letters take the title colour; the brackets around it keep the border's.
  ui::BoxDraw(5, 11, 6, 18, ui::kDouble, 15, 1, options);
  EXPECT_EQ(platform::GetCell(4, 11).attr, ui::AttributeOf(15, 1));  // "["
  EXPECT_EQ(platform::GetCell(4, 12).attr, ui::AttributeOf(14, 1));
}

TEST(BoxDraw, ShadowFallsLeftAndBelow) {
  StartWithKeys("");
  // Rows 8 and 10 are filled first so that the shadow has visible characters to fall on; on
  // blanks, a shadow that erased the text would pass unnoticed.
  ui::PrintAt(std::string(80, 'x'), 10, 1, ui::kNormalColours);
  ui::PrintAt(std::string(80, 'x'), 8, 1, ui::kNormalColours);
  // Frame rows 7..9, columns 20..30; dark shadow.
  ui::DrawWindow(7, 9, 20, 30, ui::kNormalColours);
  // The shadow is two columns wide, 18 and 19, beside a frame that starts at 20. The strip below
  // is moved left by the same two columns, so it reaches from 18 to 28 and leaves column 29 in the
  // text's own colours.
  EXPECT_EQ(platform::GetCell(8, 18).attr, 0x08);
  EXPECT_EQ(platform::GetCell(8, 19).attr, 0x08);
  EXPECT_EQ(platform::GetCell(8, 18).ch, 'x');  // characters stay
  EXPECT_EQ(platform::GetCell(10, 18).attr, 0x08);
  EXPECT_EQ(platform::GetCell(10, 28).attr, 0x08);
  EXPECT_EQ(platform::GetCell(10, 29).attr, ui::AttributeOf(15, 1));
  EXPECT_EQ(platform::GetCell(7, 19).attr, ui::AttributeOf(7, 0));  // row of the top line: no shadow

  ui::BoxOptions pattern;
  pattern.shadow = 0x4E;
  // With this attribute the shadow also replaces the characters with a pattern. The inside row 13
  // makes row 14 the bottom border, and the shadow still shows to its left.
  ui::BoxDraw(13, 21, 13, 29, ui::kSingle, 15, 1, pattern);
  EXPECT_EQ(ScreenText(14, 18, 19), "░░");
  EXPECT_EQ(platform::GetCell(14, 18).attr, 0x4E);
}

TEST(BoxDraw, OpeningEffectEndsAtFullSize) {
  StartWithKeys("");
  ui::BoxOptions options;
  options.openingEffect = true;
  // Only the final picture is checked: inside columns 10 to 60 give 51 blanks between borders at 9
  // and 61, with nothing left over from the smaller stages.
  ui::BoxDraw(5, 10, 15, 60, ui::kDouble, 15, 1, options);
  EXPECT_EQ(ScreenText(4, 9, 9), "╔");
  EXPECT_EQ(ScreenText(16, 61, 61), "╝");
  EXPECT_EQ(ScreenText(10, 9, 61), "║" + std::string(51, ' ') + "║");
}

TEST(Highlight, ChangesOnlyAttributes) {
  StartWithKeys("");
  ui::PrintAt("hello", 5, 1, ui::kNormalColours);
  // The arguments are first row, first column, last row, last column, ends included, so columns 2
  // and 3 change and column 4 does not.
  ui::Highlight(5, 2, 5, 3, ui::kHighlightColours);
  EXPECT_EQ(ScreenText(5, 1, 5), "hello");
  EXPECT_EQ(platform::GetCell(5, 2).attr, ui::SlotAttribute(ui::kHighlightColours));
  EXPECT_EQ(platform::GetCell(5, 4).attr, ui::SlotAttribute(ui::kNormalColours));
}

TEST(ScreenSlots, RestoreBringsBackAndReleasesExceptBackdrop) {
  StartWithKeys("");
  ui::PrintAt("before", 1, 1, ui::kNormalColours);
  ui::SaveScreen(2);
  ui::PrintAt("after ", 1, 1, ui::kNormalColours);
  ui::RestoreScreen(2);
  EXPECT_EQ(ScreenText(1, 1, 6), "before");
  ui::PrintAt("again ", 1, 1, ui::kNormalColours);
  ui::RestoreScreen(2);  // released: nothing happens
  EXPECT_EQ(ScreenText(1, 1, 6), "again ");

  ui::PaintBackdrop(1);
  // The x damages the backdrop so that the next call has something to repair; doing this twice
  // shows that the stored picture survives being used.
  ui::PrintAt("x", 1, 1, ui::kNormalColours);
  ui::PaintBackdrop(0);
  EXPECT_EQ(ScreenText(1, 1, 3), "░░░");
  ui::PrintAt("x", 1, 1, ui::kNormalColours);
  ui::PaintBackdrop(0);  // slot 5 stays
  EXPECT_EQ(ScreenText(1, 1, 1), "░");
}

TEST(PauseMessage, ShowsWaitsAndBlanks) {
  StartWithKeys("k");
  // The message row is blank again on return, and the empty key queue proves that the key was
  // taken.
  ui::PauseMessage("Press Something", 25);
  EXPECT_EQ(ScreenText(25, 1, 15), std::string(15, ' '));
  EXPECT_EQ(platform::KeysLeft(), 0u);

  StartWithKeys("");
  // With no key scripted, a call that waits ends in ScriptEnded, which makes the wait itself
  // testable.
  EXPECT_THROW(ui::PauseMessage("", 25), platform::ScriptEnded);  // still waits for a key
}

TEST(DrawMainFrame, StandardFrame) {
  StartWithKeys("");
  G.StatusLineOn = 1;
  G.DataPath = "/home/ann/money/";
  G.ScreenTitle = "Ann Smith";
  int mode = 0;
  ui::DrawMainFrame(mode);
  // Each line-drawing character takes several bytes in UTF-8, so the row is built by appending
  // strings; the fill constructor of std::string repeats only a single char.
  EXPECT_EQ(platform::ScreenLine(1), "╔" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }() + "╗");
  EXPECT_EQ(ScreenText(2, 1, 3), "║ A");
  EXPECT_EQ(ScreenText(2, 3, 23), "Ann Smith            ");
  EXPECT_EQ(ScreenText(2, 28, 56), "■■■■■■■■ Pennwise  7 ■■■■■■■■");
  EXPECT_EQ(ScreenText(2, 71, 78), " 1/05/03");
  EXPECT_EQ(ScreenText(24, 1, 4), "╒═╤═");
  EXPECT_EQ(ScreenText(24, 32, 32), "╤");
  EXPECT_EQ(ScreenText(24, 56, 56), "╤");
  EXPECT_EQ(ScreenText(24, 68, 68), "╤");
  EXPECT_EQ(ScreenText(24, 80, 80), "╕");
  // The path loses its final slash and is padded to 28 cells, columns 4 to 31, before the divider
  // at 32.
  EXPECT_EQ(ScreenText(25, 1, 32), "│I│/home/ann/money             │");
  EXPECT_EQ(ScreenText(25, 56, 80), "│Esc to Quit│F1 FOR HELP│");
  EXPECT_EQ(G.LastFrameMode, 0);
}

TEST(DrawMainFrame, RedrawsOnlyTitleRowWhenModesShareABit) {
  StartWithKeys("");
  int mode = 1;
  ui::DrawMainFrame(mode);
  ui::PrintAt("kept", 10, 10, ui::kNormalColours);
  G.Banner = "Custom"_cp;
  // The call can write to its argument, as the mode 3 test shows, so mode is set afresh before
  // each call.
  mode = 1;
  ui::DrawMainFrame(mode);
  EXPECT_EQ(ScreenText(10, 10, 13), "kept");
  EXPECT_EQ(ScreenText(2, 28, 33), "Custom");
  mode = 1;
  ui::DrawMainFrame(mode);
  EXPECT_EQ(ScreenText(2, 28, 36), "■■■■■■■■ ");  // the banner shows for one frame only

  mode = 3;
  ui::DrawMainFrame(mode);  // 3 AND 1: title row only
  EXPECT_EQ(ScreenText(10, 10, 13), "kept");

  // Mode 0 shares no bit with any earlier mode, so the whole frame is redrawn and the marker text
  // disappears.
  mode = 0;
  ui::DrawMainFrame(mode);
  EXPECT_EQ(ScreenText(10, 10, 13), "    ");
}

TEST(DrawMainFrame, ModeThreeStartsFromBackdrop) {
  StartWithKeys("");
  ui::PaintBackdrop(1);
  // Clearing the screen removes the visible pattern, so the shading found in row 12 must have been
  // put back by DrawMainFrame.
  ui::ClearScreen();
  int mode = 3;
  ui::DrawMainFrame(mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(ScreenText(12, 1, 3), "░░░");
  EXPECT_EQ(ScreenText(25, 56, 58), "│Es");
}

TEST(ReadFieldFromScreen, KeepsTrailingBlanksAndReadsZeroAsBlank) {
  StartWithKeys("");
  ui::ClearScreen();
  // A cell holding code 0 stands between the two letters. Columns 10 to 14 then read as a, 0, b
  // and two blanks, which must give five characters, "a b  ".
  platform::PutCell(5, 11, 0, 0x1F);
  ui::PrintAt("a", 5, 10, ui::kNormalColours);
  ui::PrintAt("b", 5, 12, ui::kNormalColours);
  G.Layout.FieldRow[1] = 5;
  G.Layout.FieldFirstCol[1] = 10;
  G.Layout.FieldLastCol[1] = 14;
  EXPECT_EQ(ui::ReadFieldFromScreen(1), "a b  ");
  // The text is also left in field 0, although the layout entry read was number 1.
  EXPECT_EQ(state::FieldText(0), "a b  ");
}

}  // namespace
