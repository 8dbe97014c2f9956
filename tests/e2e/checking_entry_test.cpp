// Checking data entry typed as a person would: the entry screen, split
// entries, memos, duplicates and the F6 review list. The results are read
// back as the bytes of the data files, decoded here by hand.
#include <gtest/gtest.h>

#include <signal.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "checking/entry.h"
#include "frame/startup.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/case_names.h"
#include "tests/support/headless.h"
#include "tests/support/no_file_growth.h"
#include "tests/support/record_bytes.h"
#include "tests/support/register_files.h"
#include "tests/support/typed_amounts.h"
#include "ui/dates.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {

using state::G;
using namespace testing_support;

// ---- hand-made files ----------------------------------------------------------

using namespace testdata;

using namespace register_files;

// ---- the fixture --------------------------------------------------------------

class CheckingEntryTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();

  void SetUp() override {
    frame::ResetProgram();
    WriteFileBytes(dir + "7GROUP1.DAT", NameFile({"Food", "Rent", "^Salary"}));
    WriteFileBytes(dir + "7SUBNM1.DAT", NameFile({"Household", "Savings", "Travel"}));
    SetBalances({100, 0, 50});
  }

  // Back to the files of SetUp, for a second run of the same entry.
  void ResetFiles() {
    store::CloseAllFiles();
    WriteFileBytes(dir + "7CHECK1.DAT", "");
    SetBalances({100, 0, 50});
  }

  void SetBalances(const std::vector<double>& balances, float lastCheckNo = 1041) {
    std::string bytes;
    for (double balance : balances) bytes += StateRecord(balance, lastCheckNo);
    WriteFileBytes(dir + "7INITC1.DAT", bytes);
  }

  // Starts the headless console with `keys` on 01-05-2003, as start-up
  // leaves the run state, and runs the entry screen. True when the screen
  // was left by itself (Esc in the kind field).
  bool Run(const std::string& keys) {
    StartWithKeys(keys);
    G.DataPath = dir;
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
    return RunUntilKeysEnd([] { checking::CheckingEntry(); });
  }

  std::string File(const std::string& name) const { return ReadFileBytes(dir + name); }
  // File record n (1 = the first) of a transaction file.
  Seen Record(const std::string& name, int n) const {
    std::string bytes = File(name);
    size_t at = static_cast<size_t>(n - 1) * 64;
    return bytes.size() >= at + 64 ? Decode(bytes.substr(at, 64)) : Seen{};
  }
  int RecordCount(const std::string& name) const {
    return static_cast<int>(File(name).size() / 64);
  }
  double Balance(int sub) const {
    return DoubleAt(File("7INITC1.DAT"), static_cast<size_t>(sub - 1) * 64 + 11);
  }
  float LastCheck(int sub) const {
    return SingleAt(File("7INITC1.DAT"), static_cast<size_t>(sub - 1) * 64 + 6);
  }
  static std::string Status() { return ScreenText(25, 33, 55); }
};

// Keys of a check after the kind: the proposed number, today's date,
// remark, amount, tax (default), group.
std::string CheckKeys(const std::string& remark, const std::string& amount,
                      const std::string& group) {
  return "C{Enter}{Enter}{Enter}{Enter}{Enter}" + remark + "{Enter}" + amount + "{Enter}{Enter}" +
         group;
}

// ---- the screen -----------------------------------------------------------------

TEST_F(CheckingEntryTest, ScreenShowsTheFormAndTheStateOfTheSubAccount) {
  std::string state = StateRecord(100, 1041, 200);  // below the warning level
  WriteFileBytes(dir + "7INITC1.DAT", state);
  EXPECT_FALSE(Run(""));

  EXPECT_EQ(ScreenText(2, 28, 55), "CHECKING DATA ENTRY, RECORD:");
  EXPECT_EQ(platform::ScreenLine(3),
            "╠═══════════════════════╦══════════════════════════════════╤═══════════════════╣");
  EXPECT_EQ(platform::ScreenLine(4),
            "║                       ║                                  │                   ║");
  // Each row's values at their columns: the proposed check number, today's
  // date, the sub-account on show and its balance.
  EXPECT_EQ(ScreenText(5, 1, 52), "║ Entry Type:           ║ Check Number:" + std::string(13, ' '));
  EXPECT_EQ(ScreenText(5, 53, 58), " 1042 ");
  EXPECT_EQ(ScreenText(5, 59, 80), " │ Duplicate?      N ║");
  EXPECT_EQ(ScreenText(6, 1, 50), "║                       ║ Date:   [MM/DD/YY]      ");
  EXPECT_EQ(ScreenText(6, 51, 58), " 1/ 5/03");
  EXPECT_EQ(ScreenText(6, 59, 80), " │ Enter Memo?     N ║");
  EXPECT_EQ(platform::ScreenLine(7),
            "║ Check         cRedit  ║ To:                              │ Split Entry?    N ║");
  EXPECT_EQ(platform::ScreenLine(8),
            "║ Deposit       Interest║ Amount:             $            │ Write Check?    N ║");
  EXPECT_EQ(platform::ScreenLine(9),
            "║ Withdrawal    Skip    ║ Tax Deduction? (Y/N)           N │    ─── ■ ───      ║");
  EXPECT_EQ(platform::ScreenLine(10),
            "║ Unpaid Bill   Budget  ║ Purchase Group:                  │ Account Balance:  ║");
  EXPECT_EQ(ScreenText(11, 1, 55), "║ cash Purchase Open    ║ SubAccounts:" + std::string(17, ' '));
  EXPECT_EQ(ScreenText(11, 56, 61), "  1 │ ");
  EXPECT_EQ(ScreenText(11, 62, 80), "$      100.00     ║");
  EXPECT_EQ(platform::ScreenLine(12),
            "╚═══════════════════════╩══════════════════════════════════╧═══════════════════╝");
  EXPECT_EQ(ScreenText(23, 60, 79), "F6 to review entries");
  EXPECT_EQ(ScreenText(14, 31, 46), "PURCHASE GROUPS ");
  EXPECT_EQ(ScreenText(15, 5, 12), "  1 Food");
  EXPECT_EQ(ScreenText(17, 5, 14), "  3 Salary");  // a deposit group, without its caret

  EXPECT_EQ(platform::AttributeAt(7, 3), ui::SlotAttribute(ui::kFieldColours));    // C of Check
  EXPECT_EQ(platform::AttributeAt(11, 8), ui::SlotAttribute(ui::kFieldColours));   // P of cash Purchase
  EXPECT_EQ(platform::AttributeAt(11, 62), ui::SlotAttribute(ui::kMessageColours));  // warning colours
  EXPECT_EQ(platform::GetCursor().row, 5);
  EXPECT_EQ(platform::GetCursor().col, 17);

  EXPECT_FALSE(Run("C{Enter}"));  // the full form shows the record it makes
  EXPECT_EQ(ScreenText(2, 57, 58), " 1");
}

struct LabelCase {
  const char* kind;
  int row, col;
  const char* label;
};

class KindLabels : public CheckingEntryTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(KindLabels, KindSwitchesTheLabels) {
  EXPECT_FALSE(Run(std::string(GetParam().kind) + "{Enter}"));
  std::string label = GetParam().label;
  EXPECT_EQ(ScreenText(GetParam().row, GetParam().col,
                       GetParam().col + static_cast<int>(label.size()) - 1),
            label);
}

INSTANTIATE_TEST_SUITE_P(
    CheckingEntry, KindLabels,
    ::testing::Values(LabelCase{"d", 7, 27, "From:"}, LabelCase{"W", 7, 27, "Note:"},
                      LabelCase{"C", 7, 27, "To:  "},
                      LabelCase{"W", 5, 27, "                                 "},
                      LabelCase{"B", 9, 27, "Yearly or Monthly Budget?      M"},
                      LabelCase{"U", 5, 27, "Frequency: DWBMQSYN or #       N"},
                      LabelCase{"U", 7, 27, "Note:"}),
    [](const auto& param_info) {
      return testing_support::CaseName(param_info.index,
                                       std::string(param_info.param.kind) + param_info.param.label);
    });

TEST_F(CheckingEntryTest, UnknownKindIsAPoorChoiceAndSkipAsksAgain) {
  EXPECT_FALSE(Run("x{Enter}"));
  EXPECT_NE(Status().find("POOR CHOICE"), std::string::npos);

  EXPECT_FALSE(Run("x{Enter}S{Enter}"));
  EXPECT_EQ(Status(), std::string(23, ' '));
  EXPECT_EQ(platform::GetCursor().row, 5);
  EXPECT_EQ(platform::GetCursor().col, 17);

  EXPECT_TRUE(Run("x{Enter}S{Enter}{Esc}"));
  EXPECT_EQ(G.NameListKind, 3);
  EXPECT_EQ(File("7CHECK1.DAT").size(), 0u);
}

// ---- ordinary entries ---------------------------------------------------------

TEST_F(CheckingEntryTest, CheckForTwoSubAccountsIsWrittenTwiceAndLowersBothBalances) {
  // Sub-account fields 1 and 3; the last field still shows the active 1.
  EXPECT_TRUE(Run(CheckKeys("Grocer", "25", "2") + "{Enter}1{Enter}3{End}{Esc}"));

  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 4);
  Seen check = Entry('C', 25, "Grocer", 2, 1, 3);
  check.checkNo = 1042;  // the proposal after 1041
  EXPECT_EQ(Record("7CHECK1.DAT", 3), check);
  Seen copy = check;
  copy.sub = 3;
  copy.seqNo = 4;
  EXPECT_EQ(Record("7CHECK1.DAT", 4), copy);

  EXPECT_DOUBLE_EQ(Balance(1), 75);
  EXPECT_DOUBLE_EQ(Balance(2), 0);
  EXPECT_DOUBLE_EQ(Balance(3), 25);
  EXPECT_EQ(LastCheck(1), 1042);
  EXPECT_EQ(LastCheck(3), 1042);
  // The fresh form shows the balance of the active sub-account, the next
  // check number and the next record number.
  EXPECT_EQ(ScreenText(11, 62, 74), "$       75.00");
  EXPECT_EQ(ScreenText(5, 53, 58), " 1043 ");
  EXPECT_EQ(ScreenText(7, 34, 58), std::string(25, ' '));
  EXPECT_EQ(G.NameListKind, 3);
}

TEST_F(CheckingEntryTest, DepositForAllSubAccountsRaisesEveryBalance) {
  EXPECT_TRUE(
      Run("D{Enter}{Enter}{Enter}{Enter}Pay day{Enter}100{Enter}{Enter}3{Enter}all{End}{Esc}"));

  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 5);
  for (int sub = 1; sub <= 3; ++sub)
    EXPECT_EQ(Record("7CHECK1.DAT", 2 + sub), Entry('D', 100, "Pay day", 3, sub, 2 + sub)) << sub;
  EXPECT_DOUBLE_EQ(Balance(1), 200);
  EXPECT_DOUBLE_EQ(Balance(2), 100);
  EXPECT_DOUBLE_EQ(Balance(3), 150);
}

// A duplicate of an ALL entry goes to every sub-account again: the form
// keeps the sub-account fields as typed, so "all" is read back as typed.
// After a split entry the subtotal row is cleared and the typed sub-accounts
// come back in their fields.
TEST_F(CheckingEntryTest, DuplicateOfAnAllEntryGoesToEverySubAccountAgain) {
  const std::string deposit =
      "D{Enter}{Enter}{Enter}{Enter}Pay{Enter}100{Enter}{Enter}3{Enter}all"
      "{Enter}{Enter}{Enter}{Enter}Y{End}";
  EXPECT_FALSE(Run(deposit));
  EXPECT_EQ(ScreenText(11, 40, 58), "all               1");  // as typed over the fresh form

  ResetFiles();
  EXPECT_TRUE(Run(deposit + "{Enter}{End}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 8);
  EXPECT_DOUBLE_EQ(Balance(1), 300);
  EXPECT_DOUBLE_EQ(Balance(2), 200);
  EXPECT_DOUBLE_EQ(Balance(3), 250);

  // Split deposit for sub-accounts 1 and 3, duplicated.
  ResetFiles();
  const std::string split =
      "D{Enter}{Enter}{Enter}{Enter}Pay{Enter}{Enter}{Enter}3{Enter}1{Enter}3{Enter}"
      "{Enter}{Enter}{Enter}Y{Enter}Y{Enter}"
      "Job{Enter}60{Enter}{Enter}3{Enter}{Enter}N";
  EXPECT_FALSE(Run(split + "{Enter}"));
  EXPECT_EQ(ScreenText(11, 27, 39), "SubAccounts: ");
  EXPECT_EQ(ScreenText(11, 40, 58), "1   3             1");
  ResetFiles();
  EXPECT_TRUE(Run(split + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
                          "{Enter}{Enter}{Enter}{Enter}{Enter}N{Enter}Job{Enter}60{Enter}{Enter}"
                          "3{Enter}{Enter}N{Enter}{Esc}"));
  EXPECT_DOUBLE_EQ(Balance(1), 220);
  EXPECT_DOUBLE_EQ(Balance(2), 0);
  EXPECT_DOUBLE_EQ(Balance(3), 170);
}

struct NoBalanceCase {
  const char* kind;
  const char* tax;  // keys of the tax field (a typed letter moves on by itself)
  char taxFlag;
};

class KindsWithoutBalance : public CheckingEntryTest,
                            public ::testing::WithParamInterface<NoBalanceCase> {};

TEST_P(KindsWithoutBalance, AreWrittenClearedAndLeaveTheStateFileAlone) {
  const auto& c = GetParam();
  std::string before = File("7INITC1.DAT");
  EXPECT_TRUE(Run(std::string(c.kind) + "{Enter}{Enter}{Enter}{Enter}Shop{Enter}12.50{Enter}" +
                  c.tax + "1{End}{Esc}"));

  Seen expected = Entry(static_cast<char>(std::toupper(c.kind[0])), 12.5, "Shop", 1, 1, 3);
  expected.tax = c.taxFlag;
  expected.clear = 'Y';
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 3);
  EXPECT_EQ(Record("7CHECK1.DAT", 3), expected);
  EXPECT_EQ(File("7INITC1.DAT"), before);  // neither balance nor last check number
}

INSTANTIATE_TEST_SUITE_P(
    CheckingEntry, KindsWithoutBalance,
    ::testing::Values(NoBalanceCase{"P", "{Enter}", 'N'}, NoBalanceCase{"r", "y", 'Y'},
                      NoBalanceCase{"B", "y", 'Y'}, NoBalanceCase{"B", "x", 'M'},
                      NoBalanceCase{"B", "{Enter}", 'M'}),
    [](const auto& param_info) {
      return testing_support::CaseName(param_info.index,
                                       std::string(param_info.param.kind) + param_info.param.tax);
    });

TEST_F(CheckingEntryTest, DuplicateAnswerKeepsTheFormForTheNextEntry) {
  std::string first =
      CheckKeys("Grocer", "25", "2") + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{End}";
  EXPECT_FALSE(Run(first));
  // The saved entry's fields stay; only the check number moves on.
  EXPECT_EQ(ScreenText(5, 17, 17), "C");
  EXPECT_EQ(ScreenText(5, 53, 58), " 1043 ");
  EXPECT_EQ(ScreenText(7, 34, 39), "Grocer");
  EXPECT_EQ(ScreenText(8, 49, 50), "25");
  EXPECT_EQ(ScreenText(10, 56, 56), "2");
  EXPECT_EQ(ScreenText(11, 62, 74), "$       75.00");
  EXPECT_EQ(platform::GetCursor().row, 5);  // the kind field is edited first
  EXPECT_EQ(platform::GetCursor().col, 17);

  ResetFiles();
  EXPECT_TRUE(Run(first + "{Enter}{End}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 4);
  Seen check = Entry('C', 25, "Grocer", 2, 1, 3);
  check.checkNo = 1042;
  EXPECT_EQ(Record("7CHECK1.DAT", 3), check);
  check.checkNo = 1043;
  check.seqNo = 4;
  EXPECT_EQ(Record("7CHECK1.DAT", 4), check);
  EXPECT_DOUBLE_EQ(Balance(1), 50);
}

// ---- bills and post-dated entries -----------------------------------------------

// The record number shown is the one the entry gets in the file it goes to:
// a bill starts the unpaid-bills file's numbering, and no digit of the
// checking file's longer number stays behind.
TEST_F(CheckingEntryTest, BillFormShowsTheBillsOwnRecordNumber) {
  WriteFileBytes(dir + "7CHECK1.DAT", std::string(12 * 64, '\0'));
  const std::string deposit = "D{Enter}{Enter}{Enter}{Enter}Pay{Enter}5{Enter}{Enter}3{End}";
  EXPECT_FALSE(Run(deposit));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 13);  // the deposit became entry 11
  WriteFileBytes(dir + "7CHECK1.DAT", std::string(12 * 64, '\0'));
  EXPECT_FALSE(Run(deposit + "U{Enter}"));
  EXPECT_EQ(ScreenText(2, 57, 63), " 1     ");
}

TEST_F(CheckingEntryTest, PayeeWithCodePageLettersIsStoredAsTyped) {
  EXPECT_TRUE(Run(CheckKeys("Caf{#130} M{#129}ller", "4", "1") + "{End}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 3);
  EXPECT_EQ(Record("7CHECK1.DAT", 3).remark, Pad("Caf\x82 M\x81ller", 25));
}

// Numbers too wide for their masks never run past column 80 into the next
// row: the balance keeps the box border, a damaged record's review line
// stays on its row.
TEST_F(CheckingEntryTest, WideNumbersStayInsideTheirRows) {
  SetBalances({-12345678.5, 0, 50});
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(ScreenText(11, 62, 80), "$ %-12345678.50   ║");
  EXPECT_EQ(platform::ScreenLine(12),
            "╚═══════════════════════╩══════════════════════════════════╧═══════════════════╝");

  Seen damaged = Entry('D', 123456789012.0, "Damaged", 1, 1, 3);
  damaged.month = 255;
  WriteFileBytes(dir + "7CHECK1.DAT", std::string(128, '\0') + RecordBytes(damaged));
  EXPECT_FALSE(Run("{F6}"));
  EXPECT_NE(ScreenText(13, 4, 80).find("Damaged"), std::string::npos);
  EXPECT_EQ(ScreenText(14, 3, 80), "║" + std::string(76, ' ') + "║");  // nothing ran over
}

TEST_F(CheckingEntryTest, PostDatedCheckWarnsAndIsSavedAfterTheKey) {
  std::string keys = "C{Enter}{Enter}0201{Enter}Rent{Enter}500{Enter}{Enter}2{End}";
  EXPECT_FALSE(Run(keys));
  EXPECT_EQ(ScreenText(7, 29, 57), "■ ■ ■  Warning Message  ■ ■ ■");
  EXPECT_EQ(ScreenText(11, 28, 56), "Transaction is post-dated and");
  EXPECT_EQ(ScreenText(12, 28, 57), "may not print on some reports.");
  EXPECT_EQ(File("7CHECK1.DAT").size(), 0u);

  EXPECT_TRUE(Run(keys + " {Esc}"));
  Seen check = Entry('C', 500, "Rent", 2, 1, 3);
  check.checkNo = 1042;
  check.month = 2;
  check.day = 1;
  EXPECT_EQ(Record("7CHECK1.DAT", 3), check);
  EXPECT_DOUBLE_EQ(Balance(1), -400);
  EXPECT_EQ(G.EntryMonth, 2);  // the next form proposes the date just used
  EXPECT_EQ(ScreenText(6, 51, 58), " 2/ 1/03");
}

TEST_F(CheckingEntryTest, UnpaidBillGoesToTheBillsFileWithoutWarning) {
  // The frequency field fills and moves on to the date.
  EXPECT_TRUE(Run("U{Enter}m0201{Enter}Rent{Enter}500{Enter}{Enter}2{End}{Esc}"));

  Seen bill = Entry('U', 500, "Rent", 2, 1, 3);
  bill.month = 2;
  bill.day = 1;
  bill.clear = 'M';
  ASSERT_EQ(RecordCount("7UNPDB1.DAT"), 3);
  EXPECT_EQ(Record("7UNPDB1.DAT", 3), bill);
  EXPECT_EQ(File("7CHECK1.DAT").size(), 0u);
  EXPECT_DOUBLE_EQ(Balance(1), 100);
}

// ---- refused fields and Esc -------------------------------------------------------

struct RefusalCase {
  const char* name;
  const char* keys;  // after "C{Enter}"
  const char* message;
  int row, col;
};

class RefusedFields : public CheckingEntryTest,
                      public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFields, ShowTheMessageAndPutTheCursorBackWithoutWriting) {
  const auto& c = GetParam();
  EXPECT_FALSE(Run(std::string("C{Enter}") + c.keys));
  EXPECT_NE(Status().find(c.message), std::string::npos) << Status();
  EXPECT_EQ(platform::GetCursor().row, c.row);
  EXPECT_EQ(platform::GetCursor().col, c.col);
  EXPECT_EQ(File("7CHECK1.DAT").size(), 0u);
}

// Fields: check number, date, remark, amount, tax, group, sub-accounts.
INSTANTIATE_TEST_SUITE_P(
    CheckingEntry, RefusedFields,
    ::testing::Values(
        RefusalCase{"CheckNumber", "0{End}", "BAD CHECK NO.", 5, 53},
        RefusalCase{"Month", "{Enter}13{End}", "BAD DATE", 6, 51},
        RefusalCase{"Amount", "{Enter}{Enter}{Enter}{Enter}Shop{Enter}-5{End}", "INVALID $ AMOUNT",
                    8, 49},
        RefusalCase{"TooMuch", "{Enter}{Enter}{Enter}{Enter}Shop{Enter}10000000{End}",
                    "INVALID $ AMOUNT", 8, 49},
        RefusalCase{"NoGroup", "{Enter}{Enter}{Enter}{Enter}Shop{Enter}5{End}", "BAD GROUP NO.", 10,
                    56},
        RefusalCase{"Group", "{Enter}{Enter}{Enter}{Enter}Shop{Enter}5{Enter}{Enter}4{End}",
                    "BAD GROUP NO.", 10, 56},
        RefusalCase{"SubAccount",
                    "{Enter}{Enter}{Enter}{Enter}Shop{Enter}5{Enter}{Enter}1{Enter}7{End}",
                    "BAD ACCOUNT #", 11, 40}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CheckingEntryTest, CorrectedAmountIsSavedOnceEveryFieldPassed) {
  // The amount is refused before the group is looked at; the corrected
  // form is checked again from the top.
  EXPECT_TRUE(Run(CheckKeys("Shop", "-5", "1") + "{End}25{End}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 3);
  EXPECT_EQ(Record("7CHECK1.DAT", 3).amount, 25);
  EXPECT_DOUBLE_EQ(Balance(1), 75);
}

// Each typed amount is stored as the number it says, or refused with the
// field's message and nothing written; the corrected entry is then saved.
TEST_F(CheckingEntryTest, TypedAmountsAreStoredAsTypedOrRefused) {
  for (const TypedAmount& c : TypedAmounts()) {
    ResetFiles();
    const std::string keys = CheckKeys("Shop", c.text, "1") + "{End}";
    if (!c.taken) {
      EXPECT_FALSE(Run(keys)) << c.text;
      EXPECT_NE(Status().find("INVALID $ AMOUNT"), std::string::npos) << c.text;
      EXPECT_EQ(RecordCount("7CHECK1.DAT"), 0) << c.text;
    }
    EXPECT_TRUE(Run(keys + (c.taken ? "" : std::string(kCorrection) + "{End}") + "{Esc}"))
        << c.text;
    ASSERT_EQ(RecordCount("7CHECK1.DAT"), 3) << c.text;
    const double stored = c.taken ? c.value : kCorrectionValue;
    EXPECT_EQ(Record("7CHECK1.DAT", 3).amount, stored) << c.text;
    EXPECT_DOUBLE_EQ(Balance(1), 100 - stored) << c.text;
  }
}

TEST_F(CheckingEntryTest, TypedSplitLineAmountsAreStoredAsTypedOrRefused) {
  for (const TypedAmount& c : TypedAmounts()) {
    ResetFiles();
    // A split check: one line of the typed amount, then the main record.
    const std::string keys =
        CheckKeys("Market", "", "1") +
        "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{Enter}Food{Enter}" + c.text +
        "{Enter}{Enter}1{Enter}{Enter}N{Enter}";
    if (!c.taken) {
      EXPECT_FALSE(Run(keys)) << c.text;
      EXPECT_NE(Status().find("INVALID $ AMOUNT"), std::string::npos) << c.text;
      EXPECT_EQ(RecordCount("7CHECK1.DAT"), 0) << c.text;
    }
    const std::string correction = c.taken ? "" : std::string(kCorrection) + "{End}";
    EXPECT_TRUE(Run(keys + correction + "{Esc}")) << c.text;
    ASSERT_EQ(RecordCount("7CHECK1.DAT"), 4) << c.text;
    const double stored = c.taken ? c.value : kCorrectionValue;
    EXPECT_EQ(Record("7CHECK1.DAT", 3).amount, stored) << c.text;  // the line
    EXPECT_EQ(Record("7CHECK1.DAT", 4).amount, stored) << c.text;  // the main record, their sum
  }
}

TEST_F(CheckingEntryTest, EscInTheFormWritesNothing) {
  std::string before = File("7INITC1.DAT");
  struct {
    const char* keys;
  } cases[] = {
      {"C{Enter}{Enter}{Enter}{Enter}{Enter}Shop{Enter}25{Esc}{Esc}"},
      // Esc while correcting a refused amount.
      {"C{Enter}{Enter}{Enter}{Enter}{Enter}Shop{Enter}-5{Enter}{Enter}1{End}{Esc}{Esc}"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Run(c.keys)) << c.keys;
    EXPECT_EQ(File("7CHECK1.DAT").size(), 0u) << c.keys;
    EXPECT_EQ(File("7INITC1.DAT"), before) << c.keys;
  }
}

TEST_F(CheckingEntryTest, FailedWriteIsReportedAndLeavesNothingBehind) {
  std::string before = File("7INITC1.DAT");
  std::string keys = CheckKeys("Grocer", "25", "2") + "{End}";
  bool ended = false, abandoned = false;
  std::string line;
  {
    // No file may grow: the record's write fails as on a full disk.
    testing_support::NoFileGrowth full;
    ended = Run(keys);
    line = ScreenText(11, 28, 53);
    try {
      Run(keys + " ");
    } catch (const ui::AbandonCommand&) {
      abandoned = true;
    }
  }

  EXPECT_FALSE(ended);
  EXPECT_EQ(line, "DISK FULL.  START NEW DISK");
  EXPECT_TRUE(abandoned);  // back to the menu, once the key was pressed
  EXPECT_EQ(G.NameListKind, 3);
  EXPECT_EQ(File("7CHECK1.DAT").size(), 0u);
  EXPECT_EQ(File("7INITC1.DAT"), before);
}

// ---- split entries and memos ------------------------------------------------------

TEST_F(CheckingEntryTest, SplitCheckWithMemoWritesLinesMainAndMemoPostedOnce) {
  // Main form: memo "Y" and split "Y"; then two lines and the memo.
  std::string keys = CheckKeys("Market", "", "1") +
                     "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}YY{Enter}"
                     "Food{Enter}10{Enter}{Enter}1{Enter}{Enter}{Enter}"
                     "Soap{Enter}15.50{Enter}y2{Enter}{Enter}N{Enter}"
                     "Paid cash!{Enter}{Esc}";
  EXPECT_TRUE(Run(keys));

  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 7);
  Seen line1 = Entry('S', 10, "Food", 1, 1, 3);
  line1.checkNo = 1042;
  line1.link = 'C';
  Seen line2 = line1;
  line2.amount = 15.5;
  line2.remark = Pad("Soap", 25);
  line2.tax = 'Y';
  line2.group = 2;
  line2.seqNo = 4;
  Seen main = Entry('C', 25.5, "Market", 1, 1, 5);
  main.checkNo = 1042;
  main.link = 'B';
  EXPECT_EQ(Record("7CHECK1.DAT", 3), line1);
  EXPECT_EQ(Record("7CHECK1.DAT", 4), line2);
  EXPECT_EQ(Record("7CHECK1.DAT", 5), main);

  std::string file = File("7CHECK1.DAT");
  std::string memo1 = file.substr(5 * 64, 64), memo2 = file.substr(6 * 64, 64);
  EXPECT_EQ(memo1[0], 'M');
  EXPECT_EQ(memo1[44], 'C');
  EXPECT_EQ(DoubleAt(memo1, 45), 6);
  EXPECT_EQ(memo2[0], 'M');
  EXPECT_EQ(DoubleAt(memo2, 45), 7);
  EXPECT_EQ(memo1.substr(19, 25) + memo1.substr(11, 8) + memo2.substr(19, 25) + memo2.substr(11, 7),
            Pad("Paid cash!", 65));

  EXPECT_DOUBLE_EQ(Balance(1), 74.5);  // the sum, once
  EXPECT_EQ(platform::ScreenLine(12),  // the box's border is back after the memo
            "╚═══════════════════════╩══════════════════════════════════╧═══════════════════╝");
}

TEST_F(CheckingEntryTest, SplitLineShowsTheSubtotalAndMayBeNegative) {
  std::string keys = CheckKeys("Market", "", "1") +
                     "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{Enter}" +
                     "Food{Enter}30{Enter}{Enter}1{Enter}{Enter}{Enter}"
                     "Refund{Enter}-4.25{Enter}{Enter}1{Enter}{Enter}N";
  EXPECT_FALSE(Run(keys));
  EXPECT_EQ(ScreenText(11, 27, 58), "Split Subtotal:      $     30.00");
  EXPECT_EQ(ScreenText(7, 78, 78), "N");  // typed over the "Y" shown for another line
  EXPECT_EQ(ScreenText(5, 62, 78), "Duplicate?      N");

  ResetFiles();
  EXPECT_TRUE(Run(keys + "{Enter}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 5);
  EXPECT_EQ(Record("7CHECK1.DAT", 4).amount, -4.25);
  EXPECT_EQ(Record("7CHECK1.DAT", 5).amount, 25.75);
  EXPECT_EQ(Record("7CHECK1.DAT", 5).link, 'S');
  EXPECT_DOUBLE_EQ(Balance(1), 74.25);
}

TEST_F(CheckingEntryTest, EscInTheFirstSplitLineKeepsTheMainRecordWithoutAmount) {
  std::string before = File("7INITC1.DAT");
  EXPECT_TRUE(Run(CheckKeys("Market", "", "1") +
                  "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{Enter}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 3);
  Seen main = Entry('C', 0, "Market", 1, 1, 3);
  main.checkNo = 1042;
  EXPECT_EQ(Record("7CHECK1.DAT", 3), main);
  EXPECT_EQ(File("7INITC1.DAT"), before);  // nothing posted
}

TEST_F(CheckingEntryTest, SplitDepositIsCopiedToTheSecondSubAccountInTheSameOrder) {
  // Deposit form (no check number): sub-accounts 1 and 2, memo and split.
  std::string keys =
      "D{Enter}{Enter}{Enter}{Enter}Salary{Enter}{Enter}{Enter}3{Enter}1{Enter}2{Enter}"
      "{Enter}{Enter}{Enter}{Enter}YY{Enter}"
      "Job{Enter}60{Enter}{Enter}3{Enter}{Enter}{Enter}"
      "Bonus{Enter}40{Enter}{Enter}3{Enter}{Enter}N{Enter}"
      "Thanks{Enter}{Esc}";
  EXPECT_TRUE(Run(keys));

  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 12);
  std::string file = File("7CHECK1.DAT");
  for (int n = 3; n <= 7; ++n) {
    SCOPED_TRACE(n);
    std::string original = file.substr(static_cast<size_t>(n - 1) * 64, 64);
    std::string copy = file.substr(static_cast<size_t>(n + 4) * 64, 64);
    EXPECT_EQ(original[62], 1);
    EXPECT_EQ(copy[62], 2);
    EXPECT_EQ(DoubleAt(original, 45), n);
    EXPECT_EQ(DoubleAt(copy, 45), n + 5);
    // Everything else is the same record.
    EXPECT_EQ(copy.substr(0, 45), original.substr(0, 45));
  }
  EXPECT_EQ(
      std::string(1, file[2 * 64]) + file[3 * 64] + file[4 * 64] + file[5 * 64] + file[6 * 64],
      "SSDMM");
  EXPECT_EQ(Record("7CHECK1.DAT", 5).link, 'B');
  EXPECT_EQ(Record("7CHECK1.DAT", 5).amount, 100);
  EXPECT_DOUBLE_EQ(Balance(1), 200);
  EXPECT_DOUBLE_EQ(Balance(2), 100);
  EXPECT_DOUBLE_EQ(Balance(3), 50);
}

TEST_F(CheckingEntryTest, MemoOfSixtyFiveCharactersIsStoredWhole) {
  std::string memo;
  for (int i = 0; i < 65; ++i) memo += i % 9 == 8 ? ' ' : static_cast<char>('a' + i % 26);
  memo.back() = 'Z';
  EXPECT_TRUE(Run(CheckKeys("Books", "30", "1") +
                  "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y{End}" + memo +
                  "{Enter}{Esc}"));

  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 5);
  Seen main = Entry('C', 30, "Books", 1, 1, 3);
  main.checkNo = 1042;
  main.link = 'M';
  EXPECT_EQ(Record("7CHECK1.DAT", 3), main);
  std::string file = File("7CHECK1.DAT");
  std::string memo1 = file.substr(3 * 64, 64), memo2 = file.substr(4 * 64, 64);
  EXPECT_EQ(memo1.substr(19, 25) + memo1.substr(11, 8) + memo2.substr(19, 25) + memo2.substr(11, 8),
            memo + " ");
  // The memo records are copies of their main record.
  EXPECT_EQ(memo1.substr(1, 10), file.substr(2 * 64 + 1, 10));
  EXPECT_EQ(memo2[62], 1);
  EXPECT_DOUBLE_EQ(Balance(1), 70);
}

// ---- the review list -------------------------------------------------------------

class ReviewList : public CheckingEntryTest {
 protected:
  void SetUp() override {
    CheckingEntryTest::SetUp();
    Seen check = Entry('C', 25, "Grocer", 1, 1, 3);
    check.month = 1;
    check.day = 2;
    check.checkNo = 101;
    Seen line = Entry('S', 10, "Part one", 2, 1, 4);
    line.link = 'D';
    line.tax = 'Y';
    Seen deleted = Entry('Z', 5, "Gone", 1, 1, 5);
    Seen deposit = Entry('D', 10, "Salary", 3, 2, 6);
    deposit.link = 'M';
    deposit.writeCheck = 'Y';
    Seen memo = deposit;
    memo.kind = 'M';
    memo.link = 'D';
    WriteFileBytes(dir + "7CHECK1.DAT", std::string(128, '\0') + RecordBytes(check) +
                                            RecordBytes(line) + RecordBytes(deleted) +
                                            RecordBytes(deposit) + RecordBytes(memo));
  }
  // Up to the remark of a check.
  const std::string before = "C{Enter}{Enter}{Enter}{Enter}{Enter}Gas";
};

TEST_F(ReviewList, ShowsTheLatestEntriesNewestFirstWithoutDeletedOrMemoRecords) {
  EXPECT_FALSE(Run(before + "{F6}"));
  EXPECT_EQ(ScreenText(12, 4, 79),
            "Rec #   Date    Check  Gp Sub        Remark (To:)            Amount  Tx Prnt");
  // Record, date, type (a check shows its number), group, sub-account,
  // remark, amount, tax and print flags; the split line shows its main kind.
  EXPECT_EQ(ScreenText(13, 4, 77),
            "    4  1/ 5/03 DPOSIT   3   2 " + Pad("Salary", 26) + "      10.00  N   Y");
  EXPECT_EQ(ScreenText(14, 4, 77),
            "    2  1/ 5/03 DPOSIT   2   1 " + Pad("Part one", 26) + "      10.00  Y   N");
  EXPECT_EQ(ScreenText(15, 4, 77),
            "    1  1/ 2/03  101     1   1 " + Pad("Grocer", 26) + "      25.00  N   N");
  for (int row = 16; row <= 22; ++row)
    EXPECT_EQ(ScreenText(row, 4, 79), std::string(76, ' ')) << row;
  EXPECT_EQ(ScreenText(25, 1, 15), "Press Something");
}

TEST_F(CheckingEntryTest, ReviewListStopsAfterTenLines) {
  std::string file(128, '\0');
  for (int n = 1; n <= 12; ++n)
    file += RecordBytes(Entry('D', n, "Deposit " + std::to_string(n), 3, 1, n + 2));
  WriteFileBytes(dir + "7CHECK1.DAT", file);
  EXPECT_FALSE(Run("{F6}"));  // in the kind field already
  EXPECT_EQ(ScreenText(13, 4, 8), "   12");
  EXPECT_EQ(ScreenText(22, 4, 8), "    3");
  EXPECT_EQ(ScreenText(23, 3, 5), "╚══");  // the window's border, not an eleventh line
}

TEST_F(ReviewList, LeavesTheFormAsItWasAndTheEntryGoesOn) {
  EXPECT_FALSE(Run(before));
  std::string screen = platform::ScreenText();
  EXPECT_FALSE(Run(before + "{F6} "));
  EXPECT_EQ(platform::ScreenText(), screen);

  EXPECT_TRUE(Run(before + "{F6} {Enter}25{Enter}{Enter}1{End}{Esc}"));
  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 8);
  Seen check = Entry('C', 25, "Gas", 1, 1, 8);
  check.checkNo = 1042;
  EXPECT_EQ(Record("7CHECK1.DAT", 8), check);
  EXPECT_DOUBLE_EQ(Balance(1), 75);
}

TEST_F(ReviewList, BillEnteredAroundTheListStillGoesToTheBillsFile) {
  std::string checking = File("7CHECK1.DAT");
  EXPECT_TRUE(Run("U{Enter}N{Enter}{Enter}{Enter}Tax{F6} {Enter}80{Enter}{Enter}1{End}{Esc}"));
  EXPECT_EQ(File("7CHECK1.DAT"), checking);
  ASSERT_EQ(RecordCount("7UNPDB1.DAT"), 3);
  EXPECT_EQ(Record("7UNPDB1.DAT", 3).kind, 'U');  // the record in progress came back too
  EXPECT_EQ(Record("7UNPDB1.DAT", 3).remark, Pad("Tax", 25));
  EXPECT_EQ(Record("7UNPDB1.DAT", 3).clear, 'N');
}

// ---- pay-bills mode ------------------------------------------------------------------

TEST_F(CheckingEntryTest, BillBeingPaidFillsTheFormAndHandsBackAfterSaving) {
  Seen bill = Entry('U', 42.5, "Phone", 2, 3, 3);
  bill.clear = 'M';
  bill.link = 'M';
  bill.tax = 'Y';
  bill.writeCheck = 'Y';
  Seen memo1 = bill, memo2 = bill;
  memo1.kind = memo2.kind = 'M';
  memo1.link = memo2.link = 'U';
  memo1.remark = Pad("Account 77-12", 25);
  memo2.remark = Pad("", 25);
  memo1.amount = std::bit_cast<double>(uint64_t{0x2020202020202020});
  memo2.amount = memo1.amount;
  WriteFileBytes(dir + "7UNPDB1.DAT", std::string(128, '\0') + RecordBytes(bill) +
                                          RecordBytes(memo1) + RecordBytes(memo2));

  // The screen is up (left at once with Esc); the walk through the bills
  // then opens the bills file, reads the bill and starts a fresh form.
  StartWithKeys("{Esc}C{Enter}{End}{Enter}");
  G.DataPath = dir;
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  bool billRead = false;
  EXPECT_TRUE(RunUntilKeysEnd([&] {
    checking::CheckingEntry();
    store::OpenEntryFile(-1, 1);
    const std::optional<store::EntryRecord> stored = store::ReadEntry(3);
    billRead = stored.has_value();
    if (stored) G.Record = *stored;
    G.Entry.PayBills.BillRecord = 3;
    checking::ContinueEntry();
  }));
  ASSERT_TRUE(billRead);

  ASSERT_EQ(RecordCount("7CHECK1.DAT"), 5);  // for the bill's sub-account only
  Seen paid = Entry('C', 42.5, "Phone", 2, 3, 3);
  paid.checkNo = 1042;
  paid.tax = 'Y';
  paid.writeCheck = 'Y';
  paid.link = 'M';
  EXPECT_EQ(Record("7CHECK1.DAT", 3), paid);
  EXPECT_EQ(Record("7CHECK1.DAT", 4).remark, Pad("Account 77-12", 25));  // the bill's memo
  EXPECT_DOUBLE_EQ(Balance(3), 50 - 42.5);
  EXPECT_EQ(ScreenText(5, 62, 78), "Pay Next Bill?  Y");
  EXPECT_EQ(G.NameListKind, 3);
}

// ---- through the menu ------------------------------------------------------------------

TEST(CheckingEntryMenu, CheckEnteredFromTheMenuBarIsInTheFile) {
  frame::ResetProgram();
  std::string dir = TempDirectory();
  ScopedDirectory here(dir);  // no configuration: the data live where the program starts
  WriteFileBytes(dir + "7GROUP1.DAT", NameFile({"Food"}));
  // The menu opens on the Checking pull-down: "a" is Add account data.
  StartWithKeys("a" + CheckKeys("Grocer", "19.99", "1") + "{End}{Esc}q{Enter}");
  EXPECT_TRUE(RunUntilKeysEnd([] { frame::RunSession("Q"); }));  // ended by Quit

  std::string file = ReadFileBytes(dir + "7CHECK1.DAT");
  ASSERT_EQ(file.size(), 3u * 64);
  Seen check = Entry('C', 19.99, "Grocer", 1, 1, 3);
  check.checkNo = 1;  // a new account proposes check number 1
  EXPECT_EQ(Decode(file.substr(128, 64)), check);
  EXPECT_DOUBLE_EQ(DoubleAt(ReadFileBytes(dir + "7INITC1.DAT"), 11), -19.99);
  EXPECT_EQ(G.NameListKind, 3);
  store::CloseAllFiles();
}

}  // namespace
