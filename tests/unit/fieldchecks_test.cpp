#include "checking/fieldchecks.h"

#include <gtest/gtest.h>

#include "forms/ask.h"
#include "forms/checks.h"
#include "forms/kindnames.h"
#include "frame/wiring.h"

#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "reports/macros.h"
#include "tests/support/case_names.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace {

using state::FieldText;
using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

// Starts the headless screen with `keys` and a form of one field per value
// (field i on row 2 + i, columns 10..19), each showing its value on the
// screen and in FieldText as a finished form leaves it.
void PrepareForm(const std::string& keys, const std::vector<std::string>& values) {
  StartWithKeys(keys);
  ui::ClearScreen();
  std::string layout = " " + std::to_string(values.size());
  for (size_t i = 1; i <= values.size(); ++i) layout += "," + std::to_string(2 + i) + ",10,19";
  ui::LoadFieldLayoutLine(layout);
  for (size_t i = 1; i <= values.size(); ++i) {
    std::string text = values[i - 1];
    text.resize(10, ' ');
    ui::PrintAt(text, static_cast<int>(2 + i), 10, ui::kFieldColours);
    FieldText(static_cast<int>(i)) = text;
  }
}

// The status area as a refused check leaves it while the form waits.
template <typename Check>
std::string StatusAfter(Check check) {
  bool returned = RunUntilKeysEnd(check);
  EXPECT_FALSE(returned) << "the check should wait in the form";
  return ScreenText(25, 33, 55);
}

std::string Framed(const std::string& message, int pad) {
  std::string blanks(static_cast<size_t>(pad), ' ');
  return blanks + "█▐│" + message + "│▌█" + blanks;
}

// ---- check numbers ------------------------------------------------------------

struct CheckNumberCase {
  const char* text;
  int resume;
  float stored;
};

class CheckNumbers : public ::testing::TestWithParam<CheckNumberCase> {};

TEST_P(CheckNumbers, AcceptsOneToNineHundredNinetyNineThousand) {
  const auto& c = GetParam();
  PrepareForm("{End}", {"x", c.text});
  G.Record.CheckNo = 4.0f;
  EXPECT_EQ(forms::CheckNumberField(2), c.resume);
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

TEST(FieldChecks, RefusalShowsMessageWithCursorOnTheField) {
  PrepareForm("", {"x", "0"});
  std::string status = StatusAfter([] { forms::CheckNumberField(2); });
  EXPECT_EQ(status, Framed("BAD CHECK NO.", 2));
  EXPECT_EQ(platform::GetCursor().row, 4);
  EXPECT_EQ(platform::GetCursor().col, 10);
}

TEST(FieldChecks, CorrectedFieldPassesTheNextValidation) {
  // The caller's loop: refused, the user types a new number, validated again.
  PrepareForm("1042{End}", {"0"});
  ASSERT_EQ(forms::CheckNumberField(1), 1);
  EXPECT_EQ(ui::Trim(FieldText(1)), "1042");
  EXPECT_EQ(forms::CheckNumberField(1), 0);
  EXPECT_EQ(G.Record.CheckNo, 1042.0f);
}

// ---- amounts -------------------------------------------------------------------

struct AmountCase {
  const char* name;
  char kind;
  const char* amount;
  const char* split;
  int splitField;
  int resume;
  double stored;
};

class Amounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(Amounts, RefusesNegativeUnlessAllowedAndTenMillion) {
  const auto& c = GetParam();
  PrepareForm("{End}", {c.amount, c.split});
  G.Record.Kind = c.kind;
  EXPECT_EQ(checking::AmountField(1, c.splitField), c.resume);
  EXPECT_DOUBLE_EQ(G.Record.Amount, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    FieldChecks, Amounts,
    ::testing::Values(AmountCase{"NegativeCheck", 'C', "-5", "N", 2, 1, -5},
                      AmountCase{"NegativeBudget", 'B', "-5", "N", 2, 0, -5},
                      AmountCase{"NegativeOpening", 'O', "-5", "N", 0, 0, -5},
                      AmountCase{"NegativeSplit", 'C', "-5", "y", 2, 0, -5},
                      AmountCase{"SplitAnswerIgnoredWithoutSplitField", 'C', "-5", "Y", 0, 1, -5},
                      AmountCase{"TenMillion", 'D', "10000000", "N", 2, 1, 10000000},
                      AmountCase{"TenMillionForBudget", 'B', "10000000", "N", 2, 1, 10000000},
                      AmountCase{"JustBelowTenMillion", 'D', "9999999.99", "N", 2, 0, 9999999.99},
                      AmountCase{"Blank", 'W', "", "N", 2, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FieldChecks, AmountMessageCarriesTheCurrencySymbol) {
  PrepareForm("", {"-1"});
  G.Record.Kind = 'C';
  G.CurrencySymbol = "£"_cp;
  std::string status = StatusAfter([] { checking::AmountField(1); });
  EXPECT_EQ(ui::Trim(status), "█▐│INVALID £ AMOUNT│▌█");
}

// ---- tax flags and clear flags -------------------------------------------------

struct FlagCase {
  char kind;
  const char* answer;
  char flag;
};

class TaxFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(TaxFlags, BudgetTakesYOrMOthersYOrN) {
  const auto& c = GetParam();
  PrepareForm("", {c.answer});
  G.Record.Kind = c.kind;
  checking::TaxFlagField(1);
  EXPECT_EQ(G.Record.TaxFlag, c.flag);
}

INSTANTIATE_TEST_SUITE_P(FieldChecks, TaxFlags,
                         ::testing::Values(FlagCase{'B', "y", 'Y'}, FlagCase{'B', "m", 'M'},
                                           FlagCase{'B', "x", 'M'}, FlagCase{'B', "", 'M'},
                                           FlagCase{'C', "Y", 'Y'}, FlagCase{'C', "x", 'N'},
                                           FlagCase{'C', "M", 'N'}, FlagCase{'S', "y", 'Y'}),
                         [](const auto& param_info) {
                           return testing_support::CaseName(
                               param_info.index,
                               std::string(1, param_info.param.kind) + param_info.param.answer);
                         });

struct ClearCase {
  char kind;
  const char* field;
  int answerField;
  char flag;
};

class ClearFlags : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearFlags, ByKindFrequencyOrAnswer) {
  const auto& c = GetParam();
  PrepareForm("", {c.field});
  G.Record.Kind = c.kind;
  checking::SetClearFlag(1, c.answerField);
  EXPECT_EQ(G.Record.ClearFlag, c.flag);
}

INSTANTIATE_TEST_SUITE_P(FieldChecks, ClearFlags,
                         ::testing::Values(ClearCase{'P', "N", 1, 'Y'}, ClearCase{'B', "", 0, 'Y'},
                                           ClearCase{'R', "", 0, 'Y'}, ClearCase{'O', "", 0, 'Y'},
                                           ClearCase{'U', "m", 0, 'M'}, ClearCase{'U', "7", 0, '7'},
                                           ClearCase{'U', "x", 0, 'N'}, ClearCase{'C', "y", 1, 'Y'},
                                           ClearCase{'C', "Y", 0, 'N'},
                                           ClearCase{'D', "n", 1, 'N'}),
                         [](const auto& param_info) {
                           return testing_support::CaseName(
                               param_info.index,
                               std::string(1, param_info.param.kind) + param_info.param.field);
                         });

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
  G.GroupNext = 7;
  G.Record.Kind = c.kind;
  G.Record.LinkMark = c.linkMark;
  G.Record.GroupNo = 9;
  EXPECT_EQ(forms::GroupField(2, c.mode), c.resume);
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
  G.GroupNext = 300;  // a record 1 beyond what a name file can hold
  G.Record.Kind = 'C';
  EXPECT_EQ(forms::GroupField(1, 'C'), 0);
  EXPECT_EQ(G.Record.GroupNo, 255);
  EXPECT_EQ(forms::GroupField(2, 'C'), 2);
}

TEST(FieldChecks, GroupMessagesByMode) {
  struct MessageCase {
    char mode;
    const char* message;
    int pad;
  };
  for (const auto& c : {MessageCase{'C', "BAD GROUP NO.", 2}, MessageCase{'I', "BAD ACC'T NO.", 2},
                        MessageCase{'R', "ALL or 1 to 4", 2}}) {
    PrepareForm("", {"", "9"});
    G.GroupNext = 7;
    G.Record.Kind = 'C';
    EXPECT_EQ(StatusAfter([&] { forms::GroupField(2, c.mode); }), Framed(c.message, c.pad))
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
  G.SubNameNext = static_cast<int16_t>(c.subAccounts + 3);
  std::string list = "\x07";
  EXPECT_EQ(forms::SubAccountFields(1, static_cast<int>(c.fields.size()), list), c.resume);
  EXPECT_EQ(list, c.list);
}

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
  G.SubNameNext = 5;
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

TEST(FieldChecks, CleanMacroName) {
  frame::ResetProgram();
  struct Case {
    std::string name;
    bool empty;
    std::string cleaned;
  };
  for (const auto& c : {Case{"", true, ""}, Case{"        ", true, "        "},
                        Case{"my-rep 1", false, "MYREP1"}, Case{"a_b[c]^~", false, "A_BC"},
                        Case{"caf\x82" "9", false, "CAF9"}, Case{"@`{", false, ""}}) {
    std::string name = c.name;
    EXPECT_EQ(reports::CleanMacroName(name), c.empty) << c.name;
    EXPECT_EQ(name, c.cleaned) << c.name;
  }
}

TEST(FieldChecks, BlankDeletedRecordKeepsKindAndLinks) {
  frame::ResetProgram();
  auto& r = G.Record;
  r.Kind = 'Z';
  r.Month = 5;
  r.Day = 17;
  r.Year = 99;
  r.TaxFlag = 'Y';
  r.ClearFlag = 'Y';
  r.CheckNo = 1041;
  r.GroupNo = 3;
  r.Amount = 25.5;
  r.SetRemark("Grocer");
  r.LinkMark = 'M';
  r.SubAcct = 2;
  checking::BlankDeletedRecord();
  EXPECT_EQ(r.Kind, 'Z');
  EXPECT_EQ(r.Month + r.Day + r.Year, 0);
  EXPECT_EQ(r.TaxFlag, 'N');
  EXPECT_EQ(r.ClearFlag, 'N');
  EXPECT_EQ(r.CheckNo, 0.0f);
  EXPECT_EQ(r.GroupNo, 0);
  EXPECT_EQ(r.Amount, 0.0);
  EXPECT_EQ(r.Remark, std::string(25, ' '));
  EXPECT_EQ(r.LinkMark, 'M');
  EXPECT_EQ(r.SubAcct, 2);
}

TEST(FieldChecks, OutOfOrderWarningWaitsThenRestores) {
  StartWithKeys("");
  ui::ClearScreen();
  ui::PrintAt("underneath", 9, 20, ui::kNormalColours);
  EXPECT_FALSE(RunUntilKeysEnd([] { forms::OutOfOrderWarning(); }));
  EXPECT_EQ(ScreenText(9, 17, 47), "RECORDS ARE OUT OF ORDER. SORT!");
  EXPECT_EQ(ScreenText(7, 15, 16), "╔═");
  EXPECT_EQ(platform::GetCell(9, 17).attr, ui::SlotAttribute(ui::kMessageColours));

  StartWithKeys("x");
  ui::ClearScreen();
  ui::PrintAt("underneath", 9, 20, ui::kNormalColours);
  forms::OutOfOrderWarning();
  EXPECT_EQ(ScreenText(9, 17, 30), "   underneath ");
  EXPECT_EQ(ScreenText(7, 15, 16), "  ");
}

}  // namespace
