/*
 * Plays scripted keys into the calculator and checks what it draws and the text it returns. The
 * first tests call it directly, reading the total from row 8 of the screen; the paste tests reach
 * it through F2 in a form and check the field's columns and the tone log. Keys are queued before
 * each run, and the run ends when the called code returns or the keys are used up.
 */
#include "ui/calculator.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "tests/support/headless.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/globalkeys.h"
#include "ui/windows.h"

namespace {

using state::G;
using testing_support::RunUntilKeysEnd;
using testing_support::ScreenText;
using testing_support::StartWithKeys;

struct CalcCase {
  const char* name;
  const char* keys;
  const char* total;   // row 8 from column 14, trimmed, before the last X
  const char* result;  // what X hands back
};

class CalculatorCases : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalculatorCases, ShowsTheTotalAndHandsBackItsText) {
  const CalcCase& c = GetParam();
  StartWithKeys(std::string(c.keys) + "X");
  std::string result;
  // True means the calculator returned by itself rather than running out of keys. Without this
  // check an unfinished run would leave result empty and pass the out-of-range case.
  ASSERT_TRUE(RunUntilKeysEnd([&] { result = ui::Calculator(); }));
  EXPECT_EQ(result, c.result);
  // The same keys without X: the screen as the calculator shows it.
  StartWithKeys(c.keys);
  // With no X the keys run out while the calculator is still open, so the return value is ignored
  // and the last screen stays to be read.
  RunUntilKeysEnd([] { ui::Calculator(); });
  EXPECT_EQ(ui::Trim(ScreenText(8, 14, 31)), c.total);
}

// Power takes the total as base and the typed number as exponent: 2{Enter}3E gives 8, while 2E
// raises a total still at 0.
INSTANTIATE_TEST_SUITE_P(
    Calculator, CalculatorCases,
    ::testing::Values(
        CalcCase{"AddThenEquals", "12+30=", "42.00", "42.00"},
        CalcCase{"ChainGoesOn", "12+30=*2{Enter}", "84.00", "84.00"},
        CalcCase{"DivisionByZeroLeavesTheTotal", "5/0=", "5.00", "5.00"},
        CalcCase{"DecimalsShrinkForLargeTotals", "4D123456{Enter}", "123456.000", "123456.000"},
        CalcCase{"Power", "2{Enter}3E", "8.00", "8.00"},
        CalcCase{"SquareRoot", "81Q", "9.00", "9.00"},
        CalcCase{"ZeroToAPowerStaysZero", "2E", "0.00", "0.00"},
        CalcCase{"NegativeToAFractionKeepsTheTotal", "8C{Enter}1.5E", "-8.00", "-8.00"},
        CalcCase{"ChangeSignOfARecalledMemory", "5{Enter}SRC{Enter}", "-5.00", "-5.00"},
        CalcCase{"OperatorOnEmptyInputKeepsTheTotal", "7{Enter}+=", "7.00", "7.00"},
        CalcCase{"OutOfRangeHandsBackNothing", "10{Enter}101E", "Out of Range", ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Calculator, ExponentFormReadsBackAsTheSameNumber) {
  StartWithKeys("10{Enter}12E");
  RunUntilKeysEnd([] { ui::Calculator(); });
  std::string shown = ui::Trim(ScreenText(8, 14, 31));
  // A plain 1000000000000 would also pass the number check below, so the E is looked for first.
  EXPECT_NE(shown.find('E'), std::string::npos) << shown;
  EXPECT_DOUBLE_EQ(ui::Val(shown), 1e12);
}

TEST(Calculator, DecimalsOutsideZeroToNineAreRefused) {
  StartWithKeys("12D");
  RunUntilKeysEnd([] { ui::Calculator(); });
  EXPECT_EQ(ScreenText(19, 5, 18), "Must be 0 to 9");
}

TEST(Calculator, EscLeavesTheScreenAndTopicsAsTheyWere) {
  StartWithKeys("12+C{Esc}");
  ui::ClearScreen();
  G.HelpTopics = "030405";
  std::string before = platform::ScreenText();
  // A starting text that is not empty proves that the empty result came from Esc.
  std::string result = "unchanged";
  ASSERT_TRUE(RunUntilKeysEnd([&] { result = ui::Calculator(); }));
  EXPECT_EQ(result, "");
  EXPECT_EQ(platform::ScreenText(), before);
  EXPECT_EQ(G.HelpTopics, "030405");
}

// F2 in a form: the result goes into the field when it fits.
struct PasteCase {
  const char* name;
  int lastCol;  // the field starts at column 10 of row 5
  const char* keys;
  const char* field;
  // A tone of 1000 is expected when a result is refused, but not for Esc or the one-column field.
  bool tone;
};

class CalculatorPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(CalculatorPaste, PastesOnlyWhatFits) {
  const PasteCase& c = GetParam();
  // The last Enter is left for the form after the calculator has closed.
  StartWithKeys(std::string("{F2}") + c.keys + "{Enter}");
  ui::ClearScreen();
  ui::SetSingleField(5, 10, c.lastCol);
  ui::PrintAt("old", 5, 10, ui::kFieldColours);
  platform::ClearToneLog();
  int field = 1;
  RunUntilKeysEnd([&] { ui::EditForm(std::string(23, ' '), field); });
  EXPECT_EQ(ScreenText(5, 10, c.lastCol), c.field);
  bool toned = false;
  for (const auto& tone : platform::ToneLog()) toned = toned || tone.frequency == 1000;
  EXPECT_EQ(toned, c.tone);
}

// The width is lastCol - 9: 19 gives ten columns, so 84.00 gets five blanks, and 14 gives five,
// too few for 123456. The exponent form has eight characters and would fit in ten, so width is not
// why it is refused.
INSTANTIATE_TEST_SUITE_P(
    Calculator, CalculatorPaste,
    ::testing::Values(PasteCase{"FitsAndIsPadded", 19, "84{Enter}X", "84.00     ", false},
                      PasteCase{"TooWideIsNotCut", 14, "123456{Enter}X", "old  ", true},
                      PasteCase{"OneColumnFieldIsLeftAlone", 10, "84{Enter}X", "o", false},
                      PasteCase{"EscPastesNothing", 19, "84{Esc}", "old       ", false},
                      // "2.00E+09" is no amount a field takes.
                      PasteCase{"ExponentFormIsNotPasted", 19, "2000000000{Enter}X", "old       ",
                                true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
