#include "ui/globalkeys.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/screen.h"
#include "tests/support/headless.h"
#include "ui/editor.h"
#include "ui/popups.h"
#include "ui/windows.h"

namespace {

namespace key = platform::scan;
using state::FieldText;
using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

int innerCalls = 0;
int outerCalls = 0;
std::string innerFormRow;

// A pop-up that edits a one-field form of its own, as the calculator does.
void InnerPopUp() {
  ++innerCalls;
  innerFormRow = std::to_string(ui::GlobalKeyFieldRow());
  ui::SetSingleField(20, 5, 9);
  int field = 1;
  ui::EditForm(std::string("#"), field);
}

// A pop-up with a two-field form, inside which the inner pop-up opens.
void OuterPopUp() {
  ++outerCalls;
  ui::LoadFieldLayoutLine(" 2,15,5,9,16,5,9");
  int field = 1;
  ui::EditForm(std::string(23, ' '), field);
}

class GlobalKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    innerCalls = outerCalls = 0;
    innerFormRow.clear();
  }
  // A form of three fields, edited until the keys run out or it finishes.
  void EditThreeFields(const std::string& keys) {
    StartWithKeys(keys);
    ui::SetGlobalKeyPopUp(key::F2, InnerPopUp);
    ui::SetGlobalKeyPopUp(key::F8, OuterPopUp);
    G.NameListKind = 1;
    ui::ClearScreen();
    ui::LoadFieldLayoutLine(" 3,5,10,14,6,10,14,7,10,14");
    int field = 1;
    RunUntilKeysEnd([&] { ui::EditForm(std::string(23, ' '), field); });
  }
};

TEST_F(GlobalKeys, NestedPopUpsLeaveTheOuterFormWhole) {
  // In field 2, F8 opens the two-field pop-up; F2 inside it opens the
  // one-field one. Back in the form, fields 2 and 3 are typed.
  EditThreeFields("{Down}{F8}{F2}{Esc}{Enter}{Enter}ab{Enter}cd{Enter}");
  EXPECT_EQ(outerCalls, 1);
  EXPECT_EQ(innerCalls, 1);
  EXPECT_EQ(innerFormRow, "15");  // the inner pop-up sees the form it was opened over
  ASSERT_EQ(G.Layout.FieldCount, 3);
  EXPECT_EQ(G.Layout.FieldRow[3], 7);
  EXPECT_EQ(FieldText(2), "ab   ");
  EXPECT_EQ(FieldText(3), "cd   ");
  EXPECT_FALSE(G.ReviewGuard);
  EXPECT_FALSE(G.CalculatorOpen);
}

TEST_F(GlobalKeys, GuardsKeepPopUpsFromOpeningInsideThemselves) {
  // F8 inside F8 and F2 inside F2 are ignored; the second F2 comes from the
  // one-field form of the first.
  EditThreeFields("{F8}{F8}{F2}{F2}{Esc}{Esc}{Esc}");
  EXPECT_EQ(outerCalls, 1);
  EXPECT_EQ(innerCalls, 1);
}

TEST_F(GlobalKeys, DataKeysAreOffOutsideTheDataForms) {
  StartWithKeys("{F8}{F6}{Enter}");
  ui::SetGlobalKeyPopUp(key::F8, OuterPopUp);
  G.NameListKind = 3;  // the menu bar and the sub-account screens
  ui::ClearScreen();
  ui::SetSingleField(5, 10, 14);
  int field = 1;
  RunUntilKeysEnd([&] { ui::EditForm(std::string(23, ' '), field); });
  EXPECT_EQ(outerCalls, 0);
}

}  // namespace

namespace {

// The toolkit's own pop-ups, as start-up wires them.
class ToolkitPopUps : public ::testing::Test {
 protected:
  // Edits a one-field form at row 6, columns 20..29, with "abc" typed; the
  // keys run out inside whatever the last key opened.
  void EditWith(const std::string& keys) {
    StartWithKeys("abc" + keys);
    ui::ClearScreen();
    ui::PrintAt("a form to come back to", 4, 20, ui::kNormalColours);
    ui::SetSingleField(6, 20, 29);
    int field = 1;
    RunUntilKeysEnd([&] { ui::EditForm(std::string(23, ' '), field); });
  }
};

TEST_F(ToolkitPopUps, MemoryFiguresLeaveTheScreenCellForCell) {
  EditWith("");
  platform::ScreenCells before = platform::AllCells();
  platform::Cursor cursorBefore = platform::GetCursor();
  EditWith("{F10}");
  EXPECT_NE(platform::ScreenText().find("Free Main Memory:"), std::string::npos);
  EditWith("{F10}x");
  EXPECT_TRUE(platform::AllCells() == before);
  // F10 hands the cursor back at the field's first column.
  EXPECT_EQ(platform::GetCursor().row, cursorBefore.row);
  EXPECT_EQ(platform::GetCursor().col, 20);
}

// Whatever the size of the figures, each shows whole and ends before the
// window's right border at column 78; small ones keep the window at 42..78.
TEST_F(ToolkitPopUps, MemoryFiguresOfAnySizeEndBeforeTheRightBorder) {
  struct Case {
    long long figure;
    const char* text;
    int leftBorder;
  } cases[] = {{999999, " 999999", 42},
               {1234567, " 1234567", 41},
               {123456789, " 123456789", 39},
               {34359738368, " 34359738368", 37},
               {-1, "-1", 42},
               {999999999999999, " 999999999999999", 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StartWithKeys("");
    ui::ClearScreen();
    ui::DrawMemoryFigures({c.figure, 1000, 1000, c.figure});
    const std::string text = c.text;
    const int textCol = c.leftBorder + 2;
    EXPECT_EQ(ScreenText(17, textCol, 77),
              "Free Main Memory:          " + text +
                  std::string(static_cast<size_t>(77 - textCol - 26 - text.size()), ' '));
    EXPECT_EQ(ScreenText(20, textCol + 27, textCol + 26 + static_cast<int>(text.size())), text);
    for (int row = 16; row <= 21; ++row) {
      EXPECT_NE(ScreenText(row, 78, 78), " ") << "row " << row;
      EXPECT_NE(ScreenText(row, c.leftBorder, c.leftBorder), " ") << "row " << row;
      EXPECT_EQ(ScreenText(row, c.leftBorder - 1, c.leftBorder - 1), " ") << "row " << row;
    }
    EXPECT_EQ(ScreenText(18, 78, 78), ScreenText(17, 78, 78));  // the same border down the side
  }
}

TEST_F(ToolkitPopUps, CalculatorNamesItsOwnHelpPageWhileItIsOpen) {
  // F1 inside the calculator shows page 06 first, then the general pages.
  EditWith("{F2}");
  EXPECT_EQ(G.HelpTopics, "06");
  EditWith("{F2}{Esc}");
  EXPECT_EQ(G.HelpTopics, "6566");
}

TEST_F(ToolkitPopUps, TheDogWalksTheFieldRowAndIsClippedAtTheScreenEdge) {
  StartWithKeys("{ShiftF7}");
  ui::ClearScreen();
  ui::SetSingleField(24, 70, 75);
  int field = 1;
  platform::ClearToneLog();
  RunUntilKeysEnd([&] { ui::EditForm(std::string(23, ' '), field); });
  // Steps from column 70 to 73 in twos: two steps of two frames.
  int pauses = 0;
  for (const auto& tone : platform::ToneLog()) pauses += tone.frequency == 20000;
  EXPECT_EQ(pauses, 4);
  EXPECT_EQ(ScreenText(24, 1, 80), std::string(80, ' '));  // the screen came back
}

}  // namespace
