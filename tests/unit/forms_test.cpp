/*
 * Checks what the form helpers draw and which keys they accept, by reading characters and colours
 * back from the headless screen. A test queues keys, clears the screen, calls a helper and then
 * looks at exact rows and columns, some of them just outside the drawn area to catch spills. The
 * pick list tests also depend on state kept between calls: a first call with a row and a list kind
 * sets the list up from a name file under G.DataPath, and later calls, or F3 inside a form, page
 * through that same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/ask.h"
#include "forms/fields.h"
#include "forms/picklist.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace {

using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

// ---- texts in fields and labels ---------------------------------------------------

// The report macros show their items in the normal colours.
TEST(FormFields, ShowInFieldInOtherColours) {
  StartWithKeys("");
  ui::ClearScreen();
  // A layout line gives the number of fields, then row, first column and last column for each.
  // This one is four columns wide, 10 to 13, so MACRO loses its last letter and column 14 stays
  // blank.
  ui::LoadFieldLayoutLine(" 1,4,10,13");
  forms::ShowInField(1, "MACRO", ui::kNormalColours);
  EXPECT_EQ(ScreenText(4, 10, 14), "MACR ");
  EXPECT_EQ(platform::GetCell(4, 10).attr, ui::SlotAttribute(ui::kNormalColours));
  // If both slots had the same attribute, the check above could not tell whether the colour
  // argument was used.
  EXPECT_NE(ui::SlotAttribute(ui::kNormalColours), ui::SlotAttribute(ui::kFieldColours));
}

// A text shorter than its field is padded with blanks, a longer one cut at
// the field's end; the cells around the field are left as they were.
TEST(FormFields, ShowInFieldFillsExactlyTheFieldsWidth) {
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {{"", "     "}, {"AB", "AB   "}, {"ABCDE", "ABCDE"}, {"ABCDEFGH", "ABCDE"}};
  for (const Case& c : cases) {
    StartWithKeys("");
    ui::ClearScreen();
    // The two marks stand directly beside field 2, columns 20 to 24, so padding or text that runs
    // one cell too far would overwrite one.
    ui::PrintAt("<", 6, 19, ui::kNormalColours);
    ui::PrintAt(">", 6, 25, ui::kNormalColours);
    ui::LoadFieldLayoutLine(" 2,5,20,30,6,20,24");
    forms::ShowInField(2, c.text);
    EXPECT_EQ(ScreenText(6, 19, 25), std::string("<") + c.shown + ">") << c.text;
    EXPECT_EQ(platform::GetCell(6, 20).attr, ui::SlotAttribute(ui::kFieldColours)) << c.text;
    EXPECT_EQ(platform::GetCell(6, 25).attr, ui::SlotAttribute(ui::kNormalColours)) << c.text;
    EXPECT_EQ(ui::Trim(ScreenText(5, 1, 80)), "") << "field 1 stays blank";
  }
}

TEST(FormFields, ShowSubAccountListPositions) {
  StartWithKeys("");
  ui::ClearScreen();
  const std::string three = "\x01\x03\x0c";
  // Each number is right-aligned in three columns. With 1 as the last argument the given column is
  // where the last number ends, here 58; with -1 or 0 the list starts one column after it. The
  // step is four columns for 1 and -1, but three for 0. A single zero byte shows as ALL.
  forms::ShowSubAccountList(three, 11, 58, 1);  // starts at 48, 52, 56
  EXPECT_EQ(ScreenText(11, 47, 59), "   1   3  12 ");
  forms::ShowSubAccountList(three, 14, 51, -1);  // starts at 52, 56, 60
  EXPECT_EQ(ScreenText(14, 51, 63), "   1   3  12 ");
  forms::ShowSubAccountList(three, 16, 10, 0);  // starts at 11, 14, 17
  EXPECT_EQ(ScreenText(16, 10, 20), "   1  3 12 ");
  forms::ShowSubAccountList(std::string(1, '\0'), 18, 58, 1);
  EXPECT_EQ(ScreenText(18, 56, 60), " ALL ");
  forms::ShowSubAccountList(std::string(1, '\0'), 20, 51, 0);
  EXPECT_EQ(ScreenText(20, 51, 55), " ALL ");
}

TEST(FormFields, ShowFormLabelsUsesOnlyTheCountedTriples) {
  StartWithKeys("");
  ui::ClearScreen();
  forms::ShowFormLabels(" 10,7,3,C,8,3,D,11,8,P,9,3,W,10,3,U,7,18,R,8,17,I,9,17,S,10,17,B,11,17,O");
  EXPECT_EQ(ScreenText(7, 3, 3), "C");
  EXPECT_EQ(ScreenText(11, 8, 8), "P");
  EXPECT_EQ(ScreenText(11, 17, 17), "O");
  EXPECT_EQ(platform::GetCell(7, 18).attr, ui::SlotAttribute(ui::kFieldColours));

  // The first call drew W at row 9, column 3, so without clearing, the check that the third triple
  // is ignored would find that old letter.
  ui::ClearScreen();
  forms::ShowFormLabels(" 2,7,3,C,8,3,D,9,3,W");
  EXPECT_EQ(ScreenText(8, 3, 3), "D");
  EXPECT_EQ(ScreenText(9, 3, 3), " ");
}

// ---- name pick list ------------------------------------------------------------------

void WriteNameFile(const std::string& file, const std::vector<std::string>& names) {
  // Path and name are joined with nothing between them, so G.DataPath must be set first and end in
  // a separator.
  testing_support::WriteFileBytes(G.DataPath + file, testdata::NameFile(names));
}

// Thirty names overfill one page of 24, which leaves six for the second. Group 3 carries the caret
// that marks a deposit group.
std::vector<std::string> ThirtyGroups() {
  std::vector<std::string> names;
  for (int k = 1; k <= 30; ++k) names.push_back("GROUP" + std::to_string(k));
  names[2] = "^SALARY";
  return names;
}

// Runs a form with `templ` on row 5 until its keys are used up.
void PressInForm(const std::string& keys, const std::string& templ) {
  platform::AddKeys(keys);
  ui::SetSingleField(5, 10, 12);
  RunUntilKeysEnd([&] {
    int field = 1;
    ui::EditForm(std::string(templ), field);
  });
}

// The given row holds the first names; the heading goes one row above. Names run down eight rows
// before moving to the next of three columns, which start at 5, 30 and 55 and are 25 wide, so name
// 9 tops the second column and name 24 ends the third.
TEST(NamePickList, ThirtyNamesFromRow15PageWithF3) {
  StartWithKeys("");
  G.DataPath = testing_support::TempDirectory();
  WriteNameFile("7GROUP1.DAT", ThirtyGroups());
  ui::ClearScreen();

  EXPECT_EQ(forms::NamePickList(15, 1), 1);
  EXPECT_EQ(ScreenText(14, 31, 46), "PURCHASE GROUPS ");
  EXPECT_EQ(ScreenText(15, 5, 28), "  1 GROUP1              ");
  EXPECT_EQ(ScreenText(22, 5, 14), "  8 GROUP8");
  EXPECT_EQ(ScreenText(15, 30, 40), "  9 GROUP9 ");
  EXPECT_EQ(ScreenText(22, 55, 65), " 24 GROUP24");
  EXPECT_EQ(ScreenText(23, 6, 22), "Press F3 for more");
  // A deposit group shows without its caret, in the message colours.
  EXPECT_EQ(ScreenText(17, 5, 15), "  3 SALARY ");
  EXPECT_EQ(platform::GetCell(17, 9).attr, ui::SlotAttribute(ui::kMessageColours));
  EXPECT_EQ(platform::GetCell(16, 9).attr, ui::SlotAttribute(ui::kNormalColours));

  PressInForm("{F3}", std::string(23, ' '));
  EXPECT_EQ(ScreenText(15, 5, 15), " 25 GROUP25");
  EXPECT_EQ(ScreenText(20, 5, 15), " 30 GROUP30");
  // The short second page must also blank the cells where names of the first page stood.
  EXPECT_EQ(ScreenText(21, 5, 29), std::string(25, ' '));
  EXPECT_EQ(ScreenText(22, 5, 29), std::string(25, ' '));
  EXPECT_EQ(ScreenText(15, 30, 54), std::string(25, ' '));
  EXPECT_EQ(ScreenText(22, 55, 79), std::string(25, ' '));

  PressInForm("{F3}", std::string(23, ' '));
  EXPECT_EQ(ScreenText(15, 5, 14), "  1 GROUP1");
  EXPECT_EQ(ScreenText(22, 55, 65), " 24 GROUP24");
}

TEST(NamePickList, F3InDigitModeLeavesThePage) {
  StartWithKeys("");
  G.DataPath = testing_support::TempDirectory();
  WriteNameFile("7GROUP1.DAT", ThirtyGroups());
  forms::NamePickList(15, 1);
  std::vector<std::string> panel;
  for (int row = 14; row <= 23; ++row) panel.push_back(ScreenText(row, 1, 80));
  PressInForm("{F3}", "#");
  // The whole panel stays on its first page, and F3 outside digit mode
  // still goes on to the second.
  for (int row = 14; row <= 23; ++row)
    EXPECT_EQ(ScreenText(row, 1, 80), panel[static_cast<size_t>(row - 14)]) << "row " << row;
  EXPECT_EQ(ScreenText(15, 5, 14), "  1 GROUP1");
  EXPECT_EQ(ScreenText(22, 30, 40), " 16 GROUP16");
  EXPECT_EQ(ScreenText(22, 55, 65), " 24 GROUP24");
  EXPECT_EQ(ScreenText(23, 6, 22), "Press F3 for more");
  // The next page would begin at name 25, which shows that the ignored F3 did not advance the list
  // unseen.
  EXPECT_EQ(G.Names.PickListNext, 25);
  PressInForm("{F3}", std::string(23, ' '));
  EXPECT_EQ(ScreenText(15, 5, 15), " 25 GROUP25");
}

TEST(NamePickList, MinusNinetyNineShowsTheLastListFromPageOne) {
  StartWithKeys("");
  G.DataPath = testing_support::TempDirectory();
  WriteNameFile("7GROUP2.DAT", ThirtyGroups());
  EXPECT_EQ(forms::NamePickList(0, -99), -99);  // nothing set up yet
  forms::NamePickList(15, 2);
  // 99 turns to the next page. Moving to page two first makes the later -99 prove that it goes
  // back to page one, and clearing the screen proves that it draws the heading again.
  forms::NamePickList(0, 99);
  ASSERT_EQ(ScreenText(15, 5, 15), " 25 GROUP25");
  ui::ClearScreen();
  EXPECT_EQ(forms::NamePickList(0, -99), 2);
  EXPECT_EQ(ScreenText(14, 31, 46), "PURCHASE GROUPS ");
  EXPECT_EQ(ScreenText(15, 5, 14), "  1 GROUP1");
}

TEST(NamePickList, EmptyListAsksForNamesAndF3DoesNothing) {
  StartWithKeys("");
  G.DataPath = testing_support::TempDirectory();
  ui::ClearScreen();
  EXPECT_EQ(forms::NamePickList(0, 99), 99);  // nothing set up: nothing shown
  EXPECT_EQ(ui::Trim(ScreenText(15, 1, 80)), "");

  // No name file was written to the new directory, so the list is empty and a prompt takes the
  // place of the heading.
  forms::NamePickList(15, 1);
  EXPECT_EQ(ScreenText(14, 20, 63), "Enter PURCHASE GROUPS prior to entering data");
  EXPECT_EQ(platform::GetCell(14, 20).attr, ui::SlotAttribute(ui::kMessageColours));
  forms::NamePickList(0, 99);
  EXPECT_EQ(ui::Trim(ScreenText(15, 1, 80)), "");
  EXPECT_EQ(ui::Trim(ScreenText(23, 1, 80)), "");
}

TEST(NamePickList, SubAccountListCountsSubAccountNames) {
  StartWithKeys("");
  G.DataPath = testing_support::TempDirectory();
  WriteNameFile("7SUBNM1.DAT", {"HOUSEHOLD", "SAVINGS"});
  // Taken as the count, 40 would mean 37 names and a second page; the blank rows 14 and 23 show
  // that it was not used.
  G.Names.GroupNext = 40;  // another file's count must not matter
  ui::ClearScreen();
  forms::NamePickList(12, 17);
  EXPECT_EQ(ScreenText(11, 31, 52), "CHECKING SUB-ACCOUNTS ");
  EXPECT_EQ(ScreenText(12, 5, 17), "  1 HOUSEHOLD");
  EXPECT_EQ(ScreenText(13, 5, 15), "  2 SAVINGS");
  EXPECT_EQ(ScreenText(14, 5, 29), std::string(25, ' '));
  EXPECT_EQ(ui::Trim(ScreenText(23, 1, 80)), "");
}

// ---- yes or no -------------------------------------------------------------------

struct YesNoCase {
  const char* keys;
  bool yes;
};

// Keys other than Y and N are passed over; Esc is no.
const YesNoCase kYesNoCases[] = {{"y", true},      {"Y", true},   {"n", false},        {"N", false},
                                 {"{Esc}", false}, {"x7y", true}, {"q{Enter}n", false}};

TEST(FormAsk, AskYesNoInTheStatusAreaBlanksItOnceAnswered) {
  for (const YesNoCase& c : kYesNoCases) {
    StartWithKeys(c.keys);
    ui::ClearScreen();
    // Starting from the opposite answer makes a case fail if the call never sets it.
    bool answer = !c.yes;
    EXPECT_TRUE(RunUntilKeysEnd([&] { answer = forms::AskYesNo("WRITE THEM? (Y/N) "); })) << c.keys;
    EXPECT_EQ(answer, c.yes) << c.keys;
    EXPECT_EQ(ScreenText(25, ui::kStatusAreaCol, ui::kStatusAreaCol + ui::kStatusAreaWidth - 1),
              std::string(static_cast<size_t>(ui::kStatusAreaWidth), ' '))
        << c.keys;
  }
}

TEST(FormAsk, AskYesNoShowsTheQuestionWhileItWaits) {
  StartWithKeys("x");
  ui::ClearScreen();
  // The x is no answer, so the keys run out while the question is still up, before it could be
  // blanked.
  EXPECT_FALSE(RunUntilKeysEnd([] { forms::AskYesNo("PRINT IT? (Y/N) "); }));
  EXPECT_EQ(ScreenText(25, ui::kStatusAreaCol, ui::kStatusAreaCol + 15), "PRINT IT? (Y/N) ");
  EXPECT_EQ(platform::GetCell(25, ui::kStatusAreaCol).attr, ui::SlotAttribute(ui::kMessageColours));
}

// Unlike AskYesNo, this call neither draws nor blanks anything: the question printed on row 14
// survives the answer and row 25 stays empty.
TEST(FormAsk, WaitYesNoLeavesTheScreenToTheCaller) {
  for (const YesNoCase& c : kYesNoCases) {
    StartWithKeys(c.keys);
    ui::ClearScreen();
    ui::PrintAt("Repair now? (Y/N)", 14, 10, ui::kHighlightColours);
    bool answer = !c.yes;
    EXPECT_TRUE(RunUntilKeysEnd([&] { answer = forms::WaitYesNo(); })) << c.keys;
    EXPECT_EQ(answer, c.yes) << c.keys;
    EXPECT_EQ(ScreenText(14, 10, 26), "Repair now? (Y/N)") << c.keys;
    EXPECT_EQ(ui::Trim(ScreenText(25, 1, 80)), "") << c.keys;
  }
}

// Each call takes one key, in the order typed. Enter arrives as a carriage return, and an arrow
// key as the extended form of its scan code.
TEST(FormAsk, WaitKeyWithHelpPassesOtherKeysOn) {
  StartWithKeys("a{Enter}{Up}");
  EXPECT_EQ(forms::WaitKeyWithHelp(), "a");
  EXPECT_EQ(forms::WaitKeyWithHelp(), "\r");
  EXPECT_EQ(forms::WaitKeyWithHelp(), platform::ExtendedKey(platform::scan::Up));
}

}  // namespace
