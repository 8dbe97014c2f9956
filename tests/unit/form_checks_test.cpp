/*
 * Checks the validators that turn typed form fields into record values, and the helpers that name
 * record types, collect marked letters and warn about record order. A typical validator case has
 * PrepareForm fill the fields and queue keys, puts a marker value where the result will go, and
 * calls the validator. It then checks both the return value, 0 for accepted or the number of the
 * field to go back to, and the stored value, which must still be the marker after a refusal.
 */
#include "forms/checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/ask.h"
#include "forms/kindnames.h"
#include "frame/wiring.h"
#include "platform/screen.h"
#include "tests/support/case_names.h"
#include "tests/support/form_fixture.h"
#include "tests/support/headless.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace {

using state::FieldText;
using state::G;
using testing_support::Framed;
using testing_support::PrepareForm;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;
using testing_support::StatusAfter;

// ---- check numbers ------------------------------------------------------------

struct CheckNumberCase {
  const char* text;
  int resume;
  float stored;
};

class CheckNumbers : public ::testing::TestWithParam<CheckNumberCase> {};

// Fractions are rounded to a whole number with ties going to the even neighbour: 1041.5 is stored
// as 1042, but 12.5 as 12. Blank, zero and negative texts are refused just like 1000000, and the
// old 4 stays.
TEST_P(CheckNumbers, AcceptsOneToNineHundredNinetyNineThousand) {
  const auto& c = GetParam();
  PrepareForm("{End}", {"x", c.text});
  G.Record.CheckNo = 4.0f;
  EXPECT_EQ(forms::CheckNumberField(G.Record, 2), c.resume);
  EXPECT_EQ(G.Record.CheckNo, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    FieldChecks, CheckNumbers,
    ::testing::Values(CheckNumberCase{"0", 2, 4.0f}, CheckNumberCase{"999999", 0, 999999.0f},
                      CheckNumberCase{"1000000", 2, 4.0f}, CheckNumberCase{"", 2, 4.0f},
                      CheckNumberCase{"-3", 2, 4.0f}, CheckNumberCase{"1041.5", 0, 1042.0f},
                      CheckNumberCase{"12.5", 0, 12.0f}),
    [](const auto& param_info) {
      return testing_support::CaseName(param_info.index, std::string(param_info.param.text));
    });

// No keys are queued, so the refusal is caught while it still waits for one, with its message up.
TEST(FieldChecks, RefusalShowsMessageWithCursorOnTheField) {
  PrepareForm("", {"x", "0"});
  std::string status = StatusAfter([] { forms::CheckNumberField(G.Record, 2); });
  EXPECT_EQ(status, Framed("BAD CHECK NO.", 2));
  EXPECT_EQ(platform::GetCursor().row, 4);
  EXPECT_EQ(platform::GetCursor().col, 10);
}

TEST(FieldChecks, CorrectedFieldPassesTheNextValidation) {
  // The caller's loop: refused, the user types a new number, validated again.
  PrepareForm("1042{End}", {"0"});
  // The refusing call reads the queued keys itself: it turns down 0, lets 1042 be typed into field
  // 1 and still returns 1. The new text is judged only by the next call.
  ASSERT_EQ(forms::CheckNumberField(G.Record, 1), 1);
  EXPECT_EQ(ui::Trim(FieldText(1)), "1042");
  EXPECT_EQ(forms::CheckNumberField(G.Record, 1), 0);
  EXPECT_EQ(G.Record.CheckNo, 1042.0f);
}

// ---- group numbers --------------------------------------------------------------

struct GroupCase {
  const char* name;
  char mode;
  char kind;
  char linkMark;
  const char* first;  // field 1
  const char* group;  // field 2
  int resume;
  int stored;  // GroupNo, which starts as 9
};

class Groups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Groups, FourGroupsAccepted) {
  const auto& c = GetParam();
  PrepareForm("{End}", {c.first, c.group});
  // The counter stands three above the last group: 7 leaves groups 1 to 4, so 4 passes and 5
  // fails.
  G.Names.GroupNext = 7;
  G.Record.Kind = c.kind;
  G.Record.LinkMark = c.linkMark;
  G.Record.GroupNo = 9;
  EXPECT_EQ(forms::GroupField(G.Record, 2, c.mode), c.resume);
  EXPECT_EQ(G.Record.GroupNo, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    FieldChecks, Groups,
    ::testing::Values(GroupCase{"LastGroup", 'C', 'C', '*', "", "4", 0, 4},
                      GroupCase{"BeyondLast", 'C', 'C', '*', "", "5", 2, 9},
                      GroupCase{"NoneForCheck", 'C', 'C', '*', "", "0", 2, 9},
                      GroupCase{"NegativeGroup", 'C', 'D', '*', "", "-1", 2, 9},
                      GroupCase{"NoneForInterest", 'C', 'I', '*', "", "0", 0, 9},
                      GroupCase{"BlankForOpening", 'C', 'O', '*', "", "", 0, 9},
                      GroupCase{"NoneForSplitOfInterest", 'C', 'S', 'I', "", "0", 0, 9},
                      GroupCase{"NoneForSplitOfOpening", 'C', 'S', 'O', "", "", 0, 9},
                      GroupCase{"NoneForSplitOfCheck", 'C', 'S', 'C', "", "0", 2, 9},
                      GroupCase{"NoneWhenFieldOneIsAll", 'C', 'C', '*', "All", "0", 0, 0},
                      GroupCase{"InvestmentAccount", 'I', 'P', ' ', "", "3", 0, 3},
                      GroupCase{"NoInvestmentAccount", 'I', 'I', ' ', "", "0", 2, 9},
                      GroupCase{"ReportAll", 'R', ' ', ' ', "all", "0", 0, 0},
                      GroupCase{"ReportNone", 'R', ' ', ' ', "", "0", 2, 9},
                      GroupCase{"ReportBeyondLast", 'R', ' ', ' ', "ALL", "5", 2, 9}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FieldChecks, GroupNumbersStopAt255) {
  PrepareForm("{End}", {"255", "256"});
  // By the counter alone 297 groups would be valid (300 - 3), yet 256 is refused: 255, the largest
  // number a byte holds, is a second limit.
  G.Names.GroupNext = 300;  // a record 1 beyond what a name file can hold
  G.Record.Kind = 'C';
  EXPECT_EQ(forms::GroupField(G.Record, 1, 'C'), 0);
  EXPECT_EQ(G.Record.GroupNo, 255);
  EXPECT_EQ(forms::GroupField(G.Record, 2, 'C'), 2);
}

TEST(FieldChecks, GroupMessagesByMode) {
  struct MessageCase {
    char mode;
    const char* message;
    int pad;
  };
  // The 4 in the report message is worked out from the GroupNext of 7 set below, so the two must
  // change together.
  for (const auto& c : {MessageCase{'C', "BAD GROUP NO.", 2}, MessageCase{'I', "BAD ACC'T NO.", 2},
                        MessageCase{'R', "ALL or 1 to 4", 2}}) {
    PrepareForm("", {"", "9"});
    G.Names.GroupNext = 7;
    G.Record.Kind = 'C';
    EXPECT_EQ(StatusAfter([&] { forms::GroupField(G.Record, 2, c.mode); }),
              Framed(c.message, c.pad))
        << c.mode;
  }
}

// ---- sub-account lists ----------------------------------------------------------

struct SubAccountCase {
  const char* name;
  std::vector<std::string> fields;
  int subAccounts;
  int resume;
  std::string list;  // after the check; it starts as "\x07"
};

class SubAccounts : public ::testing::TestWithParam<SubAccountCase> {};

TEST_P(SubAccounts, CodesInOrderTyped) {
  const auto& c = GetParam();
  PrepareForm("{End}", c.fields);
  G.Names.SubNameNext = static_cast<int16_t>(c.subAccounts + 3);
  std::string list = "\x07";
  // The caller's list is replaced only when the whole scan succeeds: in BeyondLast the valid 2
  // comes first, yet the refused 5 leaves the list at its marker.
  EXPECT_EQ(forms::SubAccountFields(1, static_cast<int>(c.fields.size()), list), c.resume);
  EXPECT_EQ(list, c.list);
}

// ALL drops the codes gathered so far and ends the scan, so the 5 behind it causes no refusal
// although only two accounts exist. Its result is a single zero byte, written std::string(1, '\0')
// because the literal "\0" would make an empty string. Fields that are all blank mean account 1.
INSTANTIATE_TEST_SUITE_P(
    FieldChecks, SubAccounts,
    ::testing::Values(
        SubAccountCase{"RepeatsSkipped", {"3", "3", "1"}, 3, 0, std::string("\x03\x01")},
        SubAccountCase{"AllEndsTheScan", {"2", "aLl", "5"}, 2, 0, std::string(1, '\0')},
        SubAccountCase{"AllBlankIsOne", {"", "", ""}, 2, 0, std::string("\x01")},
        SubAccountCase{"ZeroSkipped", {"0", "2", ""}, 2, 0, std::string("\x02")},
        SubAccountCase{"OneWithoutNames", {"1"}, 0, 0, std::string("\x01")},
        SubAccountCase{"BeyondLast", {"2", "5", ""}, 2, 2, std::string("\x07")},
        SubAccountCase{"Negative", {"-1"}, 2, 1, std::string("\x07")}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FieldChecks, SubAccountMessage) {
  PrepareForm("", {"5"});
  G.Names.SubNameNext = 5;
  EXPECT_EQ(StatusAfter([] {
              std::string list;
              forms::SubAccountFields(1, 1, list);
            }),
            Framed("BAD ACCOUNT #", 2));
}

// ---- type names -------------------------------------------------------------------

struct TypeCase {
  bool investment;
  char kind;
  char linkMark;
  float checkNo;
  const char* name;
};

class TypeNames : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeNames, NameOfKind) {
  const auto& c = GetParam();
  frame::ResetProgram();
  G.Record.Kind = c.kind;
  G.Record.LinkMark = c.linkMark;
  G.Record.CheckNo = c.checkNo;
  EXPECT_EQ(forms::TypeName(c.investment), c.name);
}

// Checking names fill six columns and investment names seven, with trailing blanks where needed. A
// check shows its number with a leading blank, which is given up when six digits need the room. A
// split is named after its link mark, so S with C shows the number and S with D shows DPOSIT,
// while a memo linked to a check stays MEMO.
INSTANTIATE_TEST_SUITE_P(
    FieldChecks, TypeNames,
    ::testing::Values(
        TypeCase{false, 'C', '*', 1041, " 1041"}, TypeCase{false, 'C', '*', 123456, "123456"},
        TypeCase{false, 'S', 'C', 77, " 77"}, TypeCase{false, 'S', 'D', 77, "DPOSIT"},
        TypeCase{false, 'W', '*', 0, "WDRAWL"}, TypeCase{false, 'I', '*', 0, "INTRST"},
        TypeCase{false, 'D', '*', 0, "DPOSIT"}, TypeCase{false, 'P', '*', 0, "CASH P"},
        TypeCase{false, 'Z', '*', 0, "DELETD"}, TypeCase{false, 'R', '*', 0, "CREDIT"},
        TypeCase{false, 'B', '*', 0, "BUDGET"}, TypeCase{false, 'M', 'C', 5, "MEMO  "},
        TypeCase{false, 'O', '*', 0, "OPNBAL"}, TypeCase{false, 'U', '*', 0, "UNKNWN"},
        TypeCase{false, 'x', '*', 0, "UNKNWN"}, TypeCase{true, 'P', ' ', 0, "PURCHAS"},
        TypeCase{true, 'S', ' ', 0, "SALE   "}, TypeCase{true, 'C', ' ', 0, "CHG VAL"},
        TypeCase{true, 'F', ' ', 0, "BKR Fee"}, TypeCase{true, 'I', ' ', 0, "INT-rnv"},
        TypeCase{true, 'N', ' ', 0, "INT-pd "}, TypeCase{true, 'D', ' ', 0, "DIV-rnv"},
        TypeCase{true, 'V', ' ', 0, "DIV-pd "}, TypeCase{true, 'Z', ' ', 0, "**DEL**"},
        TypeCase{true, 'E', ' ', 0, "Bkr fEe"}, TypeCase{true, 'W', ' ', 0, "UNKNOWN"}),
    [](const auto& param_info) {
      return testing_support::CaseName(param_info.index, std::string(param_info.param.name));
    });

// ---- small helpers ---------------------------------------------------------------------

TEST(FieldChecks, CollectYesLettersByPlaceInTheRun) {
  PrepareForm("", {"x", "Y", "N", "y", ""});
  EXPECT_EQ(forms::CollectYesLetters("CDWI", 2, 5), "CW");
  EXPECT_EQ(forms::CollectYesLetters("CDWI", 3, 3), "");
}

TEST(FieldChecks, OutOfOrderWarningWaitsThenRestores) {
  StartWithKeys("");
  ui::ClearScreen();
  ui::PrintAt("underneath", 9, 20, ui::kNormalColours);
  // False means the keys ran out before the call returned, so the warning was still waiting and
  // its window can be read from the screen.
  EXPECT_FALSE(RunUntilKeysEnd([] { forms::OutOfOrderWarning(); }));
  EXPECT_EQ(ScreenText(9, 17, 47), "RECORDS ARE OUT OF ORDER. SORT!");
  EXPECT_EQ(ScreenText(7, 15, 16), "╔═");
  EXPECT_EQ(platform::GetCell(9, 17).attr, ui::SlotAttribute(ui::kMessageColours));

  // Here one key is queued, so the warning returns and must put back the text and blanks it
  // covered.
  StartWithKeys("x");
  ui::ClearScreen();
  ui::PrintAt("underneath", 9, 20, ui::kNormalColours);
  forms::OutOfOrderWarning();
  EXPECT_EQ(ScreenText(9, 17, 30), "   underneath ");
  EXPECT_EQ(ScreenText(7, 15, 16), "  ");
}

}  // namespace
