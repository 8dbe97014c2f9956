/*
 * Checks how typed form answers become the amount, tax flag and clear flag of a checking record,
 * and how a deleted record is blanked. PrepareForm puts the texts into fields numbered from 1; a
 * test then sets the kind in the global G.Record, calls the check with field numbers and reads the
 * record back. The kind must be set before the call, because it selects the rule.
 */
#include "checking/fieldchecks.h"

#include <gtest/gtest.h>

#include "frame/wiring.h"

#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "tests/support/case_names.h"
#include "tests/support/form_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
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

// ---- amounts -------------------------------------------------------------------

struct AmountCase {
  const char* name;
  char kind;
  const char* amount;
  const char* split;
  // Field number of the split answer; 0 means there is none, and the amount is judged as not
  // split.
  int splitField;
  // Field to go back to: 1 when the amount is refused, 0 when it is accepted.
  int resume;
  double stored;
};

class Amounts : public ::testing::TestWithParam<AmountCase> {};

// The amount is stored even when refused, so a check of -5 leaves -5 in the record and returns 1.
// Budget and opening entries, and a split answered y, may be negative; the limit of 10000000 holds
// even for a budget, while 9999999.99 passes.
TEST_P(Amounts, RefusesNegativeUnlessAllowedAndTenMillion) {
  const auto& c = GetParam();
  PrepareForm("{End}", {c.amount, c.split});
  G.Record.Kind = c.kind;
  EXPECT_EQ(checking::AmountField(G.Record, 1, c.splitField), c.resume);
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
  G.Config.CurrencySymbol = "£"_cp;
  std::string status = StatusAfter([] { checking::AmountField(G.Record, 1); });
  EXPECT_EQ(ui::Trim(status), "█▐│INVALID £ AMOUNT│▌█");
}

// ---- tax flags and clear flags -------------------------------------------------

struct FlagCase {
  char kind;
  const char* answer;
  char flag;
};

class TaxFlags : public ::testing::TestWithParam<FlagCase> {};

// A budget turns x and a blank into M, where a check turns x and even M into N. A lower-case y
// counts as Y.
TEST_P(TaxFlags, BudgetTakesYOrMOthersYOrN) {
  const auto& c = GetParam();
  PrepareForm("", {c.answer});
  G.Record.Kind = c.kind;
  checking::TaxFlagField(G.Record, 1);
  EXPECT_EQ(G.Record.TaxFlag, c.flag);
}

INSTANTIATE_TEST_SUITE_P(FieldChecks, TaxFlags,
                         ::testing::Values(FlagCase{'B', "y", 'Y'}, FlagCase{'B', "m", 'M'},
                                           FlagCase{'B', "x", 'M'}, FlagCase{'B', "", 'M'},
                                           FlagCase{'C', "Y", 'Y'}, FlagCase{'C', "x", 'N'},
                                           FlagCase{'C', "M", 'N'}, FlagCase{'S', "y", 'Y'}),
                         [](const auto& param_info) {
                           // gtest needs a distinct name for each case; kind and answer, such as
                           // Cx, make a failure recognisable.
                           return testing_support::CaseName(
                               param_info.index,
                               std::string(1, param_info.param.kind) + param_info.param.answer);
                         });

struct ClearCase {
  char kind;
  const char* field;
  // Field number of the cleared answer; with 0 it is not read, so a check with Y in field 1 still
  // gets N.
  int answerField;
  char flag;
};

class ClearFlags : public ::testing::TestWithParam<ClearCase> {};

// Kind P is Y even when N is answered. Kind U keeps its frequency from field 1, m as M and 7 as 7,
// but turns x into N.
TEST_P(ClearFlags, ByKindFrequencyOrAnswer) {
  const auto& c = GetParam();
  PrepareForm("", {c.field});
  G.Record.Kind = c.kind;
  checking::SetClearFlag(G.Record, 1, c.answerField);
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

// ---- small helpers ---------------------------------------------------------------------

TEST(FieldChecks, BlankDeletedRecordKeepsKindAndLinks) {
  // G outlives each test, so start from a reset state.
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
  // Mark and sub-account get values of their own so that the checks below can tell kept from
  // blanked.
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
  // A blank remark is 25 spaces, not an empty string.
  EXPECT_EQ(r.Remark, std::string(25, ' '));
  EXPECT_EQ(r.LinkMark, 'M');
  EXPECT_EQ(r.SubAcct, 2);
}

}  // namespace
