// Investment data entry typed as a person would: the entry box, the kinds
// and their shares, the automatic change-of-value record, duplicates, the
// refusals, file failures and the F6 review list. The results are read back
// as the bytes of 7INVEST.DAT, decoded by offset (tests/support/invest_fixture.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checking/entry.h"
#include "invest/entry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/invest_fixture.h"
#include "tests/support/no_file_growth.h"
#include "tests/support/record_bytes.h"
#include "tests/support/typed_amounts.h"
#include "ui/dates.h"
#include "ui/windows.h"

namespace {

using state::G;
using namespace testing_support;
using namespace testdata;

Inv AutoReset(double value, int account) {
  return Made('C', value, "Auto. share value reset", account, 1);
}

// The keys of one entry from the kind letter on: today's date kept, then
// memo, value, shares (kinds with shares only), account and the duplicate
// answer ("" keeps N); End finishes the form.
std::string EntryKeys(const std::string& kind, const std::string& memo, const std::string& value,
                      const std::string& shares, const std::string& account,
                      const std::string& duplicate = "") {
  std::string keys = kind + "{Enter}{Enter}{Enter}{Enter}" + memo + "{Enter}" + value + "{Enter}";
  if (!shares.empty()) keys += shares + "{Enter}";
  keys += account + "{Enter}" + duplicate + "{End}";
  return keys;
}

class InvestEntryTest : public testdata::InvestFileTest {
 protected:
  bool Run(const std::string& keys) { return RunCommand(keys, invest::AddInvestmentData); }
};

// ---- the screen -----------------------------------------------------------------

TEST_F(InvestEntryTest, ScreenShowsTheEntryBoxTheRecordNumberAndTheAccounts) {
  EXPECT_FALSE(Run(""));

  EXPECT_EQ(ScreenText(2, 28, 60), "INVESTMENT DATA ADD, RECORD:    1");
  const char* rows[] = {
      "╠══════════════════════════════════════╦═══════════════════════════════════════╣",
      "║                                      ║                                       ║",
      "║ Entry Type:                          ║     Date:  [MM/DD/YY]        1/ 5/03  ║",
      "║                    │ Change value    ║     Memo:                             ║",
      "║ Purchase (deposit) │ Fee (paid)      ║     Value per Share:    $             ║",
      "║ Sale  (withdrawal) │ fEe (from acct) ║     Number of Shares:    0            ║",
      "║ Interest (reinvst) │ iNterest (paid) ║     For Account Number:               ║",
      "║ Dividend (reinvst) │ diVidend (paid) ║     Duplicate? (Y or N)            N  ║",
      "╚══════════════════════════════════════╩═══════════════════════════════════════╝",
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(platform::ScreenLine(3 + i), rows[i]) << "row " << 3 + i;

  // The selecting letters in the field colours, the text around them not.
  struct Letter {
    int row, col;
  };
  for (Letter l : {Letter{7, 3}, Letter{8, 3}, Letter{9, 3}, Letter{10, 3}, Letter{6, 24},
                   Letter{7, 24}, Letter{8, 25}, Letter{9, 25}, Letter{10, 26}})
    EXPECT_EQ(platform::AttributeAt(l.row, l.col), ui::SlotAttribute(ui::kFieldColours)) << l.row << "," << l.col;
  EXPECT_EQ(platform::AttributeAt(7, 4), ui::SlotAttribute(ui::kNormalColours));

  EXPECT_EQ(ScreenText(12, 31, 47), "INVESTMENT ACC'TS");
  EXPECT_EQ(ScreenText(13, 5, 14), "  1 Broker");
  EXPECT_EQ(ScreenText(14, 5, 12), "  2 Fund");
  EXPECT_EQ(platform::GetCursor().row, 5);
  EXPECT_EQ(platform::GetCursor().col, 17);
}

TEST_F(InvestEntryTest, EscInTheKindFieldLeavesWithNothingWritten) {
  EXPECT_TRUE(Run("{Esc}"));
  EXPECT_EQ(G.NameListKind, state::kSubAccountNames);
  EXPECT_EQ(RecordCount(), 0);
}

TEST_F(InvestEntryTest, EscInTheFormDropsTheEntryAndAsksForTheKindAgain) {
  EXPECT_FALSE(Run("P{Enter}{Enter}{Enter}{Enter}Lost{Esc}"));
  EXPECT_EQ(ScreenText(6, 53, 56), "Lost");  // the screen stays as it was
  EXPECT_EQ(platform::GetCursor().row, 5);
  EXPECT_EQ(platform::GetCursor().col, 17);
  EXPECT_TRUE(Run("P{Enter}{Enter}{Enter}{Enter}Lost{Esc}{Esc}"));
  EXPECT_EQ(RecordCount(), 0);
}

// ---- what each kind writes ----------------------------------------------------------

TEST_F(InvestEntryTest, PurchaseWithSharesIsPrecededByAnAutomaticChangeOfValue) {
  EXPECT_FALSE(Run(EntryKeys("p", "Buy fund", "25.00", "10", "2")));

  ASSERT_EQ(RecordCount(), 4);
  Inv purchase = Made('P', 25, "Buy fund", 2, 10);
  EXPECT_EQ(Record(2), purchase);  // the scratch copy of the last trade
  EXPECT_EQ(Record(3), AutoReset(25, 2));
  EXPECT_EQ(Record(4), purchase);
  // The next fresh form shows the number the next record gets.
  EXPECT_EQ(ScreenText(2, 56, 60), "    3");
  EXPECT_EQ(ScreenText(6, 53, 77), std::string(25, ' '));
}

TEST_F(InvestEntryTest, RecordTwoHoldsTheLastTradeThatMadeAnAutomaticRecord) {
  EXPECT_FALSE(Run(EntryKeys("S", "Sell", "30", "4", "1") + EntryKeys("D", "Div", "31", "0.5", "1") +
                   EntryKeys("V", "Paid", "2", "7", "1")));
  ASSERT_EQ(RecordCount(), 7);
  EXPECT_EQ(Record(3), AutoReset(30, 1));
  EXPECT_EQ(Record(4), Made('S', 30, "Sell", 1, 4));
  EXPECT_EQ(Record(5), AutoReset(31, 1));
  EXPECT_EQ(Record(6), Made('D', 31, "Div", 1, 0.5));
  EXPECT_EQ(Record(7), Made('V', 2, "Paid", 1, 7));  // a dividend paid has no automatic record
  EXPECT_EQ(Record(2), Made('D', 31, "Div", 1, 0.5));
}

struct OneRecordCase {
  const char* kind;
  const char* shares;  // typed into the shares field; "" for kinds without it
  char stored;
  double storedShares;
};

class KindsWithOneRecord : public InvestEntryTest,
                           public ::testing::WithParamInterface<OneRecordCase> {};

TEST_P(KindsWithOneRecord, WriteOnlyTheEntryWithItsShares) {
  const auto& c = GetParam();
  EXPECT_FALSE(Run(EntryKeys(c.kind, "Note", "12.5", c.shares, "1")));
  ASSERT_EQ(RecordCount(), 3);
  EXPECT_EQ(Record(3), Made(c.stored, 12.5, "Note", 1, c.storedShares));
}

INSTANTIATE_TEST_SUITE_P(InvestEntry, KindsWithOneRecord,
                         ::testing::Values(OneRecordCase{"P", "0", 'P', 0},  // money only
                                           OneRecordCase{"V", "5", 'V', 5},
                                           OneRecordCase{"c", "", 'C', 1},
                                           OneRecordCase{"E", "", 'E', 0},
                                           OneRecordCase{"f", "", 'F', 0},
                                           OneRecordCase{"I", "", 'I', 0},
                                           OneRecordCase{"n", "", 'N', 0}));

TEST_F(InvestEntryTest, ChangeOfValueShowsAllSharesAndTheLimitOfSharesIsAccepted) {
  EXPECT_FALSE(Run("C{Enter}"));
  EXPECT_EQ(ScreenText(8, 67, 77), "All shares ");

  // The shares fill their field, which moves on by itself.
  EXPECT_FALSE(Run("V{Enter}{Enter}{Enter}{Enter}Top{Enter}1{Enter}9999999.9991{End}"));
  ASSERT_EQ(RecordCount(), 3);
  EXPECT_DOUBLE_EQ(Record(3).shares, 9999999.999);
}

// ---- duplicates -------------------------------------------------------------------------

TEST_F(InvestEntryTest, DuplicateKeepsEveryFieldForTheNextEntry) {
  std::string first = "P{Enter}0210{Enter}Monthly{Enter}25.5{Enter}3{Enter}2{Enter}Y{End}";
  EXPECT_FALSE(Run(first));
  EXPECT_EQ(ScreenText(5, 17, 17), "P");
  EXPECT_EQ(ScreenText(5, 70, 77), "02/10/03");
  EXPECT_EQ(ScreenText(6, 53, 59), "Monthly");
  EXPECT_EQ(ScreenText(7, 68, 71), "25.5");
  EXPECT_EQ(ScreenText(8, 67, 67), "3");
  EXPECT_EQ(ScreenText(9, 75, 75), "2");
  EXPECT_EQ(ScreenText(2, 56, 60), "    3");
  EXPECT_EQ(platform::GetCursor().row, 5);

  // The kind letter typed again and the form finished as it stands.
  EXPECT_FALSE(Run(first + "P{Enter}{End}"));
  ASSERT_EQ(RecordCount(), 6);
  Inv purchase = Made('P', 25.5, "Monthly", 2, 3);
  purchase.month = 2;
  purchase.day = 10;
  Inv reset = AutoReset(25.5, 2);
  reset.month = 2;
  reset.day = 10;
  EXPECT_EQ(Record(5), reset);
  EXPECT_EQ(Record(6), purchase);
}

TEST_F(InvestEntryTest, AKindWithSharesAfterAChangeOfValueStartsFromNoShares) {
  std::string change = EntryKeys("C", "New price", "40", "", "1", "Y");
  EXPECT_FALSE(Run(change + "P{Enter}"));
  EXPECT_EQ(ScreenText(8, 67, 77), "0          ");

  EXPECT_FALSE(Run(change + "P{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}6{End}"));
  ASSERT_EQ(RecordCount(), 5);
  EXPECT_EQ(Record(3), Made('C', 40, "New price", 1, 1));
  EXPECT_EQ(Record(4), AutoReset(40, 1));
  EXPECT_EQ(Record(5), Made('P', 40, "New price", 1, 6));
}

// ---- refusals ---------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  const char* keys;
  const char* message;
  int row, col;  // where the cursor waits for the correction
};

class RefusedEntries : public InvestEntryTest,
                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedEntries, ShowTheMessageOnTheFieldAndWriteNothing) {
  const auto& c = GetParam();
  EXPECT_FALSE(Run(c.keys));
  EXPECT_NE(Status().find(c.message), std::string::npos) << Status();
  EXPECT_EQ(platform::GetCursor().row, c.row);
  EXPECT_EQ(platform::GetCursor().col, c.col);
  EXPECT_EQ(RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    InvestEntry, RefusedEntries,
    ::testing::Values(
        RefusalCase{"Kind", "x{Enter}", "BAD CHOICE", 5, 17},
        RefusalCase{"BlankKind", "{Enter}", "BAD CHOICE", 5, 17},
        RefusalCase{"Month", "P{Enter}13{End}", "BAD DATE", 5, 70},
        RefusalCase{"Day", "P{Enter}0230{End}", "BAD DATE", 5, 73},
        RefusalCase{"ZeroValue", "P{Enter}{Enter}{Enter}{Enter}{Enter}0{End}", "BAD AMOUNT", 7, 68},
        RefusalCase{"NegativeValue", "I{Enter}{Enter}{Enter}{Enter}{Enter}-5{End}", "BAD AMOUNT", 7,
                    68},
        RefusalCase{"NegativeShares", "S{Enter}{Enter}{Enter}{Enter}{Enter}9{Enter}-1{End}",
                    "BAD SHARES", 8, 67},
        RefusalCase{"TooManyShares", "S{Enter}{Enter}{Enter}{Enter}{Enter}9{Enter}10000000{End}",
                    "BAD SHARES", 8, 67},
        RefusalCase{"NoAccount", "F{Enter}{Enter}{Enter}{Enter}{Enter}9{Enter}{End}",
                    "BAD ACC'T NO.", 9, 75},
        RefusalCase{"AccountPastTheList", "V{Enter}{Enter}{Enter}{Enter}{Enter}9{Enter}1{Enter}3{End}",
                    "BAD ACC'T NO.", 9, 75}),
    [](const auto& param) { return std::string(param.param.name); });

// The value and the shares of a dividend paid, each typed from the table
// while the other is plain.
TEST_F(InvestEntryTest, TypedValuesAndSharesAreStoredAsTypedOrRefused) {
  struct Field {
    bool value;  // else the shares
    const char* message;
  };
  for (const Field f : {Field{true, "BAD AMOUNT"}, Field{false, "BAD SHARES"}}) {
    for (const TypedAmount& c : TypedAmounts()) {
      WriteFileBytes(dir + "7INVEST.DAT", "");
      const std::string keys =
          EntryKeys("V", "Note", f.value ? c.text : "12.5", f.value ? "5" : c.text, "1");
      if (!c.taken) {
        Run(keys);
        EXPECT_NE(Status().find(f.message), std::string::npos) << c.text << " " << Status();
        EXPECT_EQ(RecordCount(), 0) << c.text;
      }
      Run(keys + (c.taken ? "" : std::string(kCorrection) + "{End}"));
      const double typed = c.taken ? c.value : kCorrectionValue;
      ASSERT_EQ(RecordCount(), 3) << c.text;
      EXPECT_EQ(Record(3), Made('V', f.value ? typed : 12.5, "Note", 1, f.value ? 5 : typed))
          << c.text;
    }
  }
}

TEST_F(InvestEntryTest, ACorrectedFieldIsCheckedAgainFromTheTop) {
  // The amount refused, then corrected; the entry is written.
  EXPECT_FALSE(Run("I{Enter}{Enter}{Enter}{Enter}Int{Enter}0{End}7{End}"));
  EXPECT_EQ(RecordCount(), 0);  // the account is still missing
  EXPECT_NE(Status().find("BAD ACC'T NO."), std::string::npos);
  EXPECT_FALSE(Run("I{Enter}{Enter}{Enter}{Enter}Int{Enter}0{End}7{End}1{End}"));
  ASSERT_EQ(RecordCount(), 3);
  EXPECT_EQ(Record(3), Made('I', 7, "Int", 1, 0));
}

TEST_F(InvestEntryTest, WithoutInvestmentAccountsTheListAsksForThemAndNoNumberIsTaken) {
  WriteFileBytes(dir + "7INVCAT.DAT", "");
  EXPECT_FALSE(Run(EntryKeys("N", "Int", "5", "", "1")));
  EXPECT_EQ(ScreenText(12, 20, 65), "Enter INVESTMENT ACC'TS prior to entering data");
  EXPECT_NE(Status().find("BAD ACC'T NO."), std::string::npos);
  EXPECT_EQ(RecordCount(), 0);
}

TEST_F(InvestEntryTest, AnAccountAddedWithF8IsListedUnderTheFormAtOnce) {
  WriteFileBytes(dir + "7INVCAT.DAT", "");
  EXPECT_FALSE(Run("{F8}Savings{Enter}{Esc}"));
  EXPECT_EQ(ScreenText(12, 20, 65), "           INVESTMENT ACC'TS                  ");
  EXPECT_EQ(ScreenText(13, 5, 15), "  1 Savings");
  // The list counts it: an entry for account 1 is taken.
  EXPECT_FALSE(Run("{F8}Savings{Enter}{Esc}" + EntryKeys("N", "Int", "5", "", "1")));
  ASSERT_EQ(RecordCount(), 3);
  EXPECT_EQ(Record(3), Made('N', 5, "Int", 1, 0));
}

TEST_F(InvestEntryTest, AnAccountAddedWithF8InsideTheF4OverviewLeavesTheOverviewAsItWas) {
  WriteFileBytes(dir + "7INVCAT.DAT", "");
  EXPECT_FALSE(Run("{F4}"));
  const std::string overview = platform::ScreenText();
  EXPECT_FALSE(Run("{F4}{F8}Savings{Enter}{Esc}"));
  EXPECT_EQ(platform::ScreenText(), overview);
}

// ---- the proposed date -------------------------------------------------------------------

TEST_F(InvestEntryTest, TheDateOfAnEntryIsProposedNextAlsoByCheckingEntry) {
  EXPECT_FALSE(Run("E{Enter}0317{Enter}Fee{Enter}3{Enter}1{End}"));
  ASSERT_EQ(RecordCount(), 3);
  EXPECT_EQ(Record(3).month, 3);
  EXPECT_EQ(Record(3).day, 17);
  EXPECT_EQ(ScreenText(5, 70, 77), " 3/17/03");  // the fresh form

  // The checking entry screen of the same run proposes it too.
  platform::StartHeadless("", "01-05-2003", "10:30:00");
  RunUntilKeysEnd([] { checking::CheckingEntry(); });
  EXPECT_EQ(ScreenText(6, 51, 58), " 3/17/03");
}

// ---- files that fail -----------------------------------------------------------------------

TEST_F(InvestEntryTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWrittenAnywhere) {
  // A link into a directory that is not there: every open fails, silently
  // for the error handler.
  std::filesystem::create_symlink(dir + "missing/7INVEST.DAT", dir + "7INVEST.DAT");
  startFile.reset();
  // Another file's record count is left over from before.
  WriteFileBytes(dir + "7CHECK1.DAT", std::string(64 * 9, '\0'));
  StartWithKeys(EntryKeys("I", "Int", "5", "", "1"));
  G.DataPath = dir;
  store::OpenEntryFile(1, 1);
  ASSERT_EQ(G.EntryFile.NextRecord, 10);
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  EXPECT_FALSE(RunUntilKeysEnd([] { invest::AddInvestmentData(); }));

  EXPECT_EQ(ScreenText(2, 56, 60), "     ");  // no record number to show
  EXPECT_NE(Status().find("NOT SAVED"), std::string::npos) << Status();
  EXPECT_EQ(platform::GetCursor().row, 5);  // back in the kind field, the form kept
  EXPECT_EQ(platform::GetCursor().col, 17);
  EXPECT_EQ(ScreenText(6, 53, 55), "Int");
  EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), std::string(64 * 9, '\0'));
  EXPECT_FALSE(FileExists(dir + "missing"));
}

TEST_F(InvestEntryTest, AFullDiskIsReportedAndTheEntryCanBeTriedAgain) {
  // No file may grow, as on a full disk (a device such as /dev/full is no
  // data file: it is refused when opened).
  bool ended = false;
  {
    testing_support::NoFileGrowth full;
    // The disk-full box takes a key; the form stays for another try.
    ended = Run(EntryKeys("P", "Buy", "25", "10", "1") + " ");
  }
  EXPECT_FALSE(ended);
  EXPECT_NE(Status().find("NOT SAVED"), std::string::npos) << Status();
  EXPECT_EQ(ScreenText(2, 28, 60),
            "INVESTMENT DATA ADD, RECORD:    1");  // still the number it would get
  EXPECT_EQ(ScreenText(6, 53, 55), "Buy");
  EXPECT_EQ(platform::GetCursor().col, 17);
}

// Whichever single file operation fails, a trade is in the file either
// with its automatic record directly before it or not at all: an automatic
// record whose trade could not follow is marked deleted.
TEST_F(InvestEntryTest, AFailedWriteNeverLeavesHalfATrade) {
  bool sawWithdrawn = false, sawWritten = false;
  for (int skip = 0; skip < 40; ++skip) {
    WriteFileBytes(dir + "7INVEST.DAT", "");
    StartWithKeys(EntryKeys("P", "Buy", "25", "10", "1") + "  ");
    G.DataPath = dir;
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
    platform::InjectFileFault(61, skip, 1);
    RunUntilKeysEnd([] { invest::AddInvestmentData(); });
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();

    std::vector<Inv> live;
    for (int n = 3; n <= RecordCount(); ++n) {
      Inv r = Record(n);
      if (r.kind == 'Z') sawWithdrawn = true;
      else live.push_back(r);
    }
    if (live.empty()) continue;
    ASSERT_EQ(live.size(), 2u) << "skip " << skip;
    EXPECT_EQ(live[0], AutoReset(25, 1)) << "skip " << skip;
    EXPECT_EQ(live[1], Made('P', 25, "Buy", 1, 10)) << "skip " << skip;
    EXPECT_EQ(RecordCount(), 4) << "skip " << skip;
    sawWritten = true;
  }
  EXPECT_TRUE(sawWithdrawn);
  EXPECT_TRUE(sawWritten);
}

// ---- the review list --------------------------------------------------------------------------

TEST_F(InvestEntryTest, ReviewListShowsTheLatestRecordsAndTheEntryGoesOnIntoTheFile) {
  Inv deleted = Made('Z', 1, "Gone", 1, 0);
  StartWithRecords({Made('P', 20, "First", 1, 2), deleted, Made('V', 1.25, "Paid", 2, 3.5)});
  EXPECT_FALSE(Run("{F6}"));
  EXPECT_EQ(ScreenText(12, 4, 79),
            "Rec # Type      Date   Act        Remark (For:)           Amount      Shares");
  EXPECT_EQ(ScreenText(13, 4, 79),
            "    3 DIV-pd   1/ 5/03   2 Paid                             1.25       3.500");
  EXPECT_EQ(ScreenText(14, 4, 79),
            "    1 PURCHAS  1/ 5/03   1 First                           20.00       2.000");
  EXPECT_EQ(ScreenText(15, 4, 79), std::string(76, ' '));
  EXPECT_EQ(ScreenText(25, 1, 15), "Press Something");

  // After the key the form is back and the entry goes to the investment file.
  EXPECT_FALSE(Run("{F6} " + EntryKeys("E", "Fee", "2", "", "2")));
  EXPECT_EQ(ScreenText(12, 31, 47), "INVESTMENT ACC'TS");
  ASSERT_EQ(RecordCount(), 6);
  EXPECT_EQ(Record(6), Made('E', 2, "Fee", 2, 0));
}

}  // namespace
