#include "ui/globalkeys.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "tests/support/headless.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace {

namespace key = platform::scan;
using state::FieldText;
using state::G;
using testing_support::RunUntilKeysEnd;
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
