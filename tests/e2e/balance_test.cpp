// Checkbook balancing typed as a person would: the opening form, the walk
// through the register with its answers and corrections, and the closing
// screen. Files are made by hand and read back by offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/wiring.h"
#include "platform/console.h"
#include "reconcile/balance.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/case_names.h"
#include "tests/support/headless.h"
#include "tests/support/register_files.h"
#include "tests/support/register_fixture.h"
#include "tests/support/typed_amounts.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace {

using state::G;
using namespace testing_support;
using namespace register_files;

// Every check built here carries number 101, so a test that needs another number sets it on the
// returned record.
Seen Chk(double amount, const std::string& remark, int sub, double seqNo) {
  Seen s = Entry('C', amount, remark, 1, sub, seqNo);
  s.checkNo = 101;
  return s;
}

// The record is taken by value, so marking it leaves the caller's own copy uncleared.
Seen Cleared(Seen s) {
  s.clear = 'Y';
  return s;
}

class BalanceTest : public RegisterTest {
 protected:
  // True means the command returned by itself; false means the keys ran out while it was still
  // waiting, which leaves the screen of that moment to be read.
  bool Run(const std::string& keys) { return RunCommand(keys, [] { reconcile::BalanceAccount(); }); }
};

TEST_F(BalanceTest, OpeningFormAsDrawnAndAnythingButYLeaves) {
  // With no keys the command stops at the untouched form, so the checks below see its defaults.
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(ScreenText(2, 28, 54), "CHECKBOOK BALANCING PROGRAM");
  EXPECT_EQ(ScreenText(8, 16, 60), "Date the account was last balanced:   1/ 1/20");
  EXPECT_EQ(ScreenText(11, 19, 57), "interest and service charges? (Y/N) [ ]");
  EXPECT_EQ(ScreenText(13, 16, 58), "Select SubAccounts:" + std::string(21, ' ') + "  1");
  EXPECT_EQ(ScreenText(15, 16, 66), "Enter the statement ending balance:   $[          ]");
  EXPECT_TRUE(Run("N{End}"));
  EXPECT_TRUE(Run("{Esc}"));
}

TEST_F(BalanceTest, EverythingClearedGoesStraightToTheTotals) {
  // The cash record is uncleared but does not stop the walk or enter the total, and the deposit is
  // in sub-account 2, outside the selection: 100 - 25 = 75.
  SetRecords({Cleared(Entry('O', 100, "Opening", 1, 1, 3)), Cleared(Chk(25, "Grocer", 1, 4)),
              Entry('P', 9, "Cash", 1, 1, 5), Cleared(Entry('D', 40, "Pay", 1, 2, 6))});
  // Y moves on without Enter; the five Enters then pass the sub-account selection and reach the
  // statement balance.
  Run("Y{Enter}{Enter}{Enter}{Enter}{Enter}80{End}");
  EXPECT_EQ(ScreenText(11, 26, 55), "CHECKBOOK BALANCE= $     75.00");
  // The opening balance is cleared; nothing is outstanding.
  EXPECT_EQ(ScreenText(13, 26, 55), "STATEMENT BALANCE= $     80.00");
  EXPECT_EQ(ScreenText(18, 27, 58), "1. Consider the account balanced");
}

TEST_F(BalanceTest, ChoosingOneRecordsTodayOtherwiseNothing) {
  SetRecords({Cleared(Entry('D', 10, "Pay", 1, 1, 3))});
  Run("Y{End}2{Enter}");
  // Eight blanks stand for an account with no balancing date; choosing 2 must leave them alone.
  EXPECT_EQ(BalanceDate(1), "        ");
  Run("Y{End}1{Enter}");
  EXPECT_EQ(BalanceDate(1), "01-05-03");
  EXPECT_DOUBLE_EQ(Balance(1), 100);
}

// The checkbook total is summed from the selected entries, not read from the stored balance: 40 -
// 25 = 15. The statement balance was left at 0, and the deposit answered N is outstanding and
// added to it: 0 + 40 = 40. The check answered Y no longer affects that side.
TEST_F(BalanceTest, AnsweringStoresTheFlagAndCountsInBothTotals) {
  SetRecords({Chk(25, "Grocer", 1, 3), Entry('D', 40, "Pay", 1, 1, 4)});
  Run("Y{End}Y{End}N{End}");
  EXPECT_EQ(Rec(1).clear, 'Y');
  EXPECT_EQ(Rec(2).clear, 'N');
  EXPECT_EQ(ScreenText(11, 26, 55), "CHECKBOOK BALANCE= $     15.00");
  EXPECT_EQ(ScreenText(13, 26, 55), "STATEMENT BALANCE= $     40.00");
  EXPECT_DOUBLE_EQ(Balance(1), 100);  // unchanged amounts post nothing
}

TEST_F(BalanceTest, AnswersOtherThanYOrNAskAgain) {
  SetRecords({Chk(25, "Grocer", 1, 3)});
  Run("Y{End}x{End}");
  // The record number is still on show after End, so the walk has not moved on and the stored flag
  // stays N.
  EXPECT_EQ(ScreenText(17, 1, 5), "    1");
  EXPECT_EQ(Rec(1).clear, 'N');
}

// The walk first passes the cleared deposit and stops at the check. PgUp does stop at cleared
// entries, so it takes two to reach the top, where the two tones sound. The space answers that
// stop, and the walk runs forward again to the check for the last Y.
TEST_F(BalanceTest, PgUpWalksBackToTheTopAndTheTotalsComeBack) {
  SetRecords({Cleared(Entry('D', 50, "Cleared pay", 1, 1, 3)), Chk(25, "Grocer", 1, 4)});
  // PgUp on the check, PgUp on the cleared deposit: the top of the file.
  Run("Y{End}{PgUp}{PgUp} Y{End}");
  const auto& tones = platform::ToneLog();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones[tones.size() - 2].frequency, 1000);
  EXPECT_EQ(tones.back().frequency, 2000);
  // The deposit is passed twice but must count once: 50 - 25 = 25. Counted on both passes it would
  // give 75.
  EXPECT_EQ(ScreenText(11, 26, 55), "CHECKBOOK BALANCE= $     25.00");
  EXPECT_EQ(ScreenText(13, 26, 55), "STATEMENT BALANCE= $      0.00");
}

TEST_F(BalanceTest, AllInAnySlotSelectsEverySubAccount) {
  SetRecords({Chk(25, "Grocer", 3, 3)});
  // The word goes in the second slot, after a 1 in the first, and in mixed case: neither its place
  // nor its case matters. The run ends with the check unanswered, so it is still uncleared for the
  // next run.
  Run("Y1{Enter}aLl{End}");
  EXPECT_EQ(ScreenText(17, 1, 5), "    1");
  // Only sub-account 1: the check of sub-account 3 is not shown.
  Run("Y{End}");
  EXPECT_EQ(ScreenText(11, 26, 55), "CHECKBOOK BALANCE= $      0.00");
}

TEST_F(BalanceTest, MovingAnEntryToAnotherSubAccountMovesItsAmount) {
  SetRecords({Chk(25, "Grocer", 1, 3)});
  // Answer Y, then the sub-account field (field 6) becomes 3.
  Run("Y{End}Y{Enter}{Enter}{Enter}{Enter}3{End}");
  EXPECT_EQ(Rec(1).sub, 3);
  // The check is given back to its old sub-account, 100 + 25 = 125, and charged to the new one
  // instead.
  EXPECT_DOUBLE_EQ(Balance(1), 125);
  EXPECT_DOUBLE_EQ(Balance(3), 25);
  // Out of the selection, it is not counted.
  EXPECT_EQ(ScreenText(11, 26, 55), "CHECKBOOK BALANCE= $      0.00");
}

// Split lines stand before their main record in the file, so the check is record 3. They share its
// sequence number, and their link holds the main record's kind. The two amounts add up to the
// check: 10 + 15.5 = 25.5.
TEST_F(BalanceTest, ASplitEntryKeepsItsAmountAndItsLinesFollow) {
  Seen check = Chk(25.5, "Shop", 1, 5);
  check.link = 'S';
  Seen line1 = check, line2 = check;
  line1.kind = line2.kind = 'S';
  line1.link = line2.link = 'C';
  line1.amount = 10;
  line2.amount = 15.5;
  line2.kind = 'Z';  // a deleted line among them
  SetRecords({line1, line2, check});
  // Answer Y and change the amount (field 8): refused with the warning.
  Run("Y{End}Y{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}99{End} ");
  // The refusal drops the whole form, so the Y typed before the amount is lost along with it.
  EXPECT_EQ(Rec(3).clear, 'N');  // written back unchanged
  EXPECT_DOUBLE_EQ(Rec(3).amount, 25.5);
  EXPECT_DOUBLE_EQ(Balance(1), 100);
  Run("Y{End}Y{End}");
  EXPECT_EQ(Rec(3).clear, 'Y');
  EXPECT_EQ(Rec(1).clear, 'Y');  // the line past the deleted one follows
  // The deleted line lies between the check and the first line: the update has to step over it
  // without reviving it or stopping there.
  EXPECT_EQ(Rec(2).kind, 'Z');
}

// The memo records after a main record are copies of it carrying the memo
// text: a change made while balancing reaches them, and their text stays.
struct MemoCase {
  const char* what;
  std::string keys;  // on the check's form, from the date on
  int month, day, year;
  float checkNo;
  double amount;
  // A second memo record pushes the purchase and the deposit one record further down the file.
  bool secondMemoRecord;
};

class BalanceMemoTest : public BalanceTest, public ::testing::WithParamInterface<MemoCase> {
 protected:
  Seen Dated(Seen s, int month, int day, int year) {
    s.month = month;
    s.day = day;
    s.year = year;
    return s;
  }
  // A memo record of `main` at file record `seq`: its remark and the eight
  // bytes of its amount hold the text.
  std::string MemoBytes(Seen main, const std::string& remark, const std::string& amountText,
                        double seq) {
    // Only the kind, link, remark, sequence number and amount bytes differ from the main record.
    // Date, check number, sub-account and cleared flag are therefore expected to match it.
    main.kind = 'M';
    main.link = 'C';
    main.remark = Pad(remark, 25);
    main.seqNo = seq;
    std::string bytes = RecordBytes(main);
    // The text must be exactly eight bytes: any other length would change the size of the 64-byte
    // record and shift those after it.
    bytes.replace(11, 8, amountText);
    return bytes;
  }
};

TEST_P(BalanceMemoTest, MemoRecordsFollowTheChangedCheckAndKeepTheirText) {
  const MemoCase& c = GetParam();
  Seen gas = Dated(Chk(12.5, "Gas", 1, 4), 2, 13, 90);
  gas.checkNo = 201;
  gas.link = 'M';
  const Seen purchase = Dated(Entry('P', 9, "Cash", 1, 1, c.secondMemoRecord ? 7 : 6), 2, 20, 90);
  // Two blank 64-byte records lead the file, so entries start at file record 3, while Rec counts
  // from the first entry: Rec(2) is the gas check at file record 4.
  std::string file(128, '\0');
  file += RecordBytes(Cleared(Dated(Entry('O', 500, "Opening", 1, 1, 3), 2, 3, 90)));
  file += RecordBytes(gas);
  file += MemoBytes(gas, "Gas for the trip to Erie ", "and back", 5);
  if (c.secondMemoRecord) file += MemoBytes(gas, "", std::string(8, ' '), 6);
  file += RecordBytes(purchase);
  file += RecordBytes(Dated(Entry('D', 40, "Pay", 1, 1, c.secondMemoRecord ? 8 : 7), 3, 25, 90));
  testing_support::WriteFileBytes(dir + "7CHECK1.DAT", file);

  // The opening entry is cleared and the purchase is not asked about, so the first answer goes to
  // the check and the last one to the deposit.
  Run("Y{End}Y" + c.keys + "{End}Y{End}");
  Seen changed = gas;
  changed.month = c.month;
  changed.day = c.day;
  changed.year = c.year;
  changed.checkNo = c.checkNo;
  changed.amount = c.amount;
  changed.clear = 'Y';
  ASSERT_EQ(Rec(2), changed) << c.what;
  const std::string bytes = File("7CHECK1.DAT");
  // File record 5, the first memo, starts at byte 4 * 64 = 256. Comparing all 64 bytes shows both
  // that the check's changes arrived and that the text in the amount bytes survived.
  EXPECT_EQ(bytes.substr(4 * 64, 64),
            MemoBytes(changed, "Gas for the trip to Erie ", "and back", 5))
      << c.what;
  if (c.secondMemoRecord) {
    EXPECT_EQ(bytes.substr(5 * 64, 64), MemoBytes(changed, "", std::string(8, ' '), 6)) << c.what;
  }
  // A memo of one record: the record after it is not taken for its second.
  EXPECT_EQ(Rec(c.secondMemoRecord ? 5 : 4), purchase) << c.what;
  // The old amount is given back before the new one is taken: 100 + 12.5 - 15 = 97.5 in the first
  // case, and 100 where the amount stays the same.
  EXPECT_DOUBLE_EQ(Balance(1), 100 + 12.5 - c.amount) << c.what;
}

// From the date on, the amount is seven Enters away. Typing 032190 fills month, day and year and
// moves past them, which replaces three of those, so four remain before the 15.
INSTANTIATE_TEST_SUITE_P(
    Changes, BalanceMemoTest,
    ::testing::Values(MemoCase{"date and amount", "032190{Enter}{Enter}{Enter}{Enter}15", 3, 21, 90,
                               201, 15, true},
                      MemoCase{"check number only", "{Enter}{Enter}{Enter}{Enter}{Enter}202", 2, 13,
                               90, 202, 12.5, true},
                      MemoCase{"a memo of one record", "032190", 3, 21, 90, 201, 12.5, false}),
    [](const ::testing::TestParamInfo<MemoCase>& param) {
      return testing_support::CaseName(param.index, param.param.what);
    });

TEST_F(BalanceTest, ANegativeAmountIsRefused) {
  SetRecords({Chk(25, "Grocer", 1, 3)});
  Run("Y{End}Y{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}-5{End}");
  EXPECT_EQ(ScreenText(25, 33, 55), "   █▐│BAD AMOUNT│▌█    ");
  EXPECT_DOUBLE_EQ(Rec(1).amount, 25);
}

TEST_F(BalanceTest, TypedAmountsAreStoredAsTypedOrRefused) {
  for (const TypedAmount& c : TypedAmounts()) {
    SetRecords({Chk(25, "Grocer", 1, 3)});
    // The 25 check is already taken off here, so replacing it gives 75 + 25 - stored, the 100 -
    // stored expected below.
    SetBalances({75, 0, 50});
    const std::string before = File("7CHECK1.DAT");
    const std::string keys =
        "Y{End}Y{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}" + std::string(c.text) + "{End}";
    // A refused text is run twice: once ending at the notice, to show that the file is byte for
    // byte unchanged, and once with a correction added, to show that the form still accepts an
    // amount.
    if (!c.taken) {
      Run(keys);
      EXPECT_EQ(ScreenText(25, 33, 55), "   █▐│BAD AMOUNT│▌█    ") << c.text;
      EXPECT_EQ(File("7CHECK1.DAT"), before) << c.text;
    }
    Run(keys + (c.taken ? "" : std::string(kCorrection) + "{End}"));
    const double stored = c.taken ? c.value : kCorrectionValue;
    // The stored amount must equal the typed value exactly; the balance has been through
    // arithmetic and is compared with rounding tolerance.
    EXPECT_EQ(Rec(1).amount, stored) << c.text;
    EXPECT_DOUBLE_EQ(Balance(1), 100 - stored) << c.text;
  }
}

TEST_F(BalanceTest, TypedStatementBalancesAreTakenAsTypedOrRefused) {
  // A single cleared deposit leaves nothing outstanding, so the statement total is just the typed
  // figure. No run changes the record, so one setup serves the whole loop.
  SetRecords({Cleared(Entry('D', 40, "Pay", 1, 1, 3))});
  for (const TypedAmount& c : TypedAmounts()) {
    const std::string keys = "Y{Enter}{Enter}{Enter}{Enter}{Enter}" + std::string(c.text) + "{End}";
    if (!c.taken) {
      Run(keys);
      EXPECT_EQ(ScreenText(25, 33, 55), "   █▐│BAD BALANCE│▌█   ") << c.text;
      EXPECT_EQ(ScreenText(15, 16, 50), "Enter the statement ending balance:") << c.text;
    }
    Run(keys + (c.taken ? "" : std::string(kCorrection) + "{End}"));
    const double statement = c.taken ? c.value : kCorrectionValue;
    EXPECT_EQ(ScreenText(13, 26, 55), ui::UsingLine("STATEMENT BALANCE= $#######.##", {statement}))
        << c.text;
  }
}

TEST_F(BalanceTest, EscHalfwayKeepsEarlierAnswers) {
  SetRecords({Chk(25, "Grocer", 1, 3), Entry('D', 40, "Pay", 1, 1, 4)});
  // End writes each answer as it is given, so Esc on the second entry loses only that one; the
  // balancing date stays blank because the closing screen was not reached.
  EXPECT_TRUE(Run("Y{End}Y{End}{Esc}"));
  EXPECT_EQ(Rec(1).clear, 'Y');
  EXPECT_EQ(Rec(2).clear, 'N');
  EXPECT_EQ(BalanceDate(1), "        ");
}

}  // namespace
