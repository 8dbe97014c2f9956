// Checking edit/delete typed as a person would: finding records by number
// and by search, paging, deleting and changing them. The files are made by
// hand and what the program wrote is read back by offset.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checking/editdelete.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/register_files.h"
#include "tests/support/register_fixture.h"
#include "tests/support/typed_amounts.h"
#include "ui/dates.h"
#include "ui/errors.h"

namespace {

using state::G;
using namespace testing_support;
using namespace register_files;

// A check (number, amount, remark) of 1/5/03 in sub-account 1, group 1.
Seen Check(float number, double amount, const std::string& remark, double seqNo) {
  // Entry takes the group before the sub-account, and here both are 1. Sequence numbers start at 3
  // in these tests because two 64-byte header records precede record 1, so record n carries n + 2.
  Seen s = Entry('C', amount, remark, 1, 1, seqNo);
  s.checkNo = number;
  return s;
}

// Builds a split line as a copy of its main record, so date, sub-account and check number agree.
// The link holds the main record's kind, and the tests place the lines directly before their main
// record.
Seen Line(const Seen& main, double amount, const std::string& remark, double seqNo) {
  Seen s = main;
  s.kind = 'S';
  s.link = main.kind;
  s.amount = amount;
  s.remark = Pad(remark, 25);
  s.seqNo = seqNo;
  return s;
}

// The two memo records of `text` after `main` (at seqNo, seqNo + 1).
std::vector<Seen> Memo(const Seen& main, const std::string& text, double seqNo) {
  // The first remark takes characters 0 to 24 of the text and the second 33 to 57. A test's memo
  // text must therefore fit in 25 characters to be found whole in the first record.
  std::string memo = Pad(text, 65);
  std::vector<Seen> records(2, main);
  for (int i = 0; i < 2; ++i) {
    records[i].kind = 'M';
    records[i].link = main.kind;
    records[i].seqNo = seqNo + i;
  }
  records[0].remark = memo.substr(0, 25);
  records[1].remark = memo.substr(33, 25);
  return records;
}

// Each test writes its files, types keys through the real command, then looks at the screen left
// behind or reads the files back. Amounts already in the records must be reflected in the balances
// a test sets, because the command posts differences.
class EditDeleteTest : public RegisterTest {
 protected:
  // True when the command ended by itself, false when the keys ran out while it was still waiting
  // for one. A test that checks the screen lets the keys run out on purpose.
  bool Run(const std::string& keys) { return RunCommand(keys, [] { checking::EditChecking(); }); }
  // The message area of row 25 is 23 columns wide and is returned with its frame and padding, so
  // an exact comparison has to include the blanks.
  static std::string Status() { return ScreenText(25, 33, 55); }
};

// Selection keys: the kind (its one-column field moves on by itself),
// then the record number ("" for a search).
std::string Select(const std::string& kind, const std::string& number) {
  return kind + number;
}
// From the record number field to field `n` of the selection form.
std::string ToSelectionField(int n) {
  // The cursor starts in field 2, the record number, so reaching field 8 takes six Enters. ToField
  // passes n + 1 because the display starts in field 1, the delete answer: field 6 is then five
  // Enters away.
  std::string keys;
  for (int i = 2; i < n; ++i) keys += "{Enter}";
  return keys;
}
// From the delete answer to field `n` of the record display.
std::string ToField(int n) { return ToSelectionField(n + 1); }

// ---- finding records ------------------------------------------------------------

TEST_F(EditDeleteTest, SelectionFormAsDrawn) {
  // With no keys the command stops at its first field, which leaves the form on the screen
  // untouched.
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(ScreenText(2, 28, 55), "CHECKING EDIT/DELETE PROGRAM");
  EXPECT_EQ(ScreenText(5, 27, 65), "Budget       Interest     Cash Purchase");
  EXPECT_EQ(ScreenText(8, 27, 67), "                          Opening Balance");
  EXPECT_EQ(ScreenText(9, 27, 47), "   Choose record type");
  EXPECT_EQ(ScreenText(11, 27, 73), "Specify Record No. or as much else as possible:");
  EXPECT_EQ(ScreenText(16, 27, 57), "Date: [MM/DD/YY]           /  /");
  EXPECT_EQ(ScreenText(14, 27, 54), "SubAccounts:               1");
  EXPECT_EQ(ScreenText(22, 27, 50), "Use Record Number = B███");
  EXPECT_EQ(ScreenText(23, 27, 48), "for backward searches.");
}

TEST_F(EditDeleteTest, WrongKindIsRefusedAndEscLeaves) {
  // The refusal keeps the form open, so the first run is still waiting; the added Esc is what ends
  // the second.
  EXPECT_FALSE(Run("x{End}"));
  EXPECT_EQ(Status(), "   █▐│WRONG TYPE│▌█    ");
  EXPECT_TRUE(Run("x{End}{Esc}"));
}

TEST_F(EditDeleteTest, DirectRecordShowsEveryField) {
  // The check number, tax mark and group differ from the helper's usual values, so a field shown
  // in the wrong place or left at a default fails the comparison.
  Seen check = Check(1041, 25.5, "Corner Grocery", 3);
  check.tax = 'Y';
  check.group = 2;
  SetRecords({check, Memo(check, "Bread and milk", 4)[0], Memo(check, "Bread and milk", 4)[1]});
  Run(Select("C", "1") + "{End}");
  EXPECT_EQ(ScreenText(2, 56, 57), " 1");
  EXPECT_EQ(ScreenText(5, 5, 80),
            "DELETE THIS ENTRY?            N           Check Number:             1041    ");
  EXPECT_EQ(ScreenText(6, 5, 76),
            "Record Type:                  C           SubAccount:                  1");
  EXPECT_EQ(ScreenText(7, 5, 76),
            "Date:  [MM/DD/YY]       1/ 5/03           Tax Deduction:               Y");
  EXPECT_EQ(ScreenText(8, 1, 76),
            "    Amount of money:   $      25.50           Purchase Group:              2");
  EXPECT_EQ(ScreenText(9, 1, 76),
            "    To:   Corner Grocery                      Reconciled on Statement:     N");
  EXPECT_EQ(ScreenText(10, 5, 26), "Memo:  Bread and milk ");
  EXPECT_EQ(ScreenText(25, 4, 30), "Press PgDn/PgUp to continue");
}

TEST_F(EditDeleteTest, RecordNumbersOutsideTheFileAreNotFound) {
  SetRecords({Check(1, 5, "A", 3)});
  // The file has one record: 2 lies just past its end, and -5 tests that a negative number is not
  // used as a position.
  for (const char* number : {"2", "-5"}) {
    Run(Select("C", number) + "{End}");
    EXPECT_NE(ScreenText(6, 29, 50).find("Record Not Found"), std::string::npos) << number;
  }
  // Paging before the first record is not found either (it starts no search).
  Run(Select("C", "1") + "{End}{PgUp}");
  EXPECT_NE(ScreenText(6, 29, 50).find("Record Not Found"), std::string::npos);
}

TEST_F(EditDeleteTest, BackwardSearchFindsTheCheckNearestTheEnd) {
  // Check 1041 is both record 1 and record 3, so the record found tells which way the search ran.
  SetRecords({Check(1041, 10, "First", 3), Check(1042, 20, "Other", 4),
              Check(1041, 30, "Second", 5), Check(1043, 40, "Last", 6)});
  // The B in the record number field starts the search at the end of the file, and field 8 is the
  // check number. Record 4 does not match, so record 3 comes up first.
  Run(Select("C", "B") + ToSelectionField(8) + "1041{End}");
  EXPECT_EQ(ScreenText(2, 56, 57), " 3");
  EXPECT_EQ(ScreenText(9, 11, 16), "Second");
  // Forwards it is the first one; PgDn goes on to the next match.
  Run(Select("C", "") + ToSelectionField(8) + "1041{End}{PgDn}");
  EXPECT_EQ(ScreenText(9, 11, 16), "Second");
  // The first PgDn reaches record 3, the last match; the second has nothing left to find and must
  // not wrap round to record 1.
  Run(Select("C", "") + ToSelectionField(8) + "1041{End}{PgDn}{PgDn}");
  EXPECT_NE(ScreenText(6, 29, 50).find("Record Not Found"), std::string::npos);
}

TEST_F(EditDeleteTest, SearchCriteria) {
  Seen dep = Entry('D', 100, "Payroll ACME Corp", 3, 1, 3);
  Seen y2k = Check(7, 12, "New year", 4);
  y2k.month = 1;
  y2k.day = 15;
  y2k.year = 0;  // 2000
  Seen other = Check(8, 12, "Same amount", 5);
  SetRecords({dep, y2k, other});
  struct Case {
    std::string keys;
    std::string remark;  // of the record found, "" for none
  };
  // Field 14 is the remark, matched anywhere in the text and without regard to case; field 9 is
  // the date and field 12 the amount. Typing 12.005 still finds a check of 12, so amounts match
  // within a small tolerance. Both checks are of 12: forwards finds "New year", backwards "Same
  // amount". A 2 in field 3 finds nothing, as both checks have sub-account 1 and group 1.
  const Case cases[] = {
      {Select("D", "") + ToSelectionField(14) + "acme{End}", "Payroll ACME Corp"},
      {Select("D", "") + ToSelectionField(14) + "bank{End}", ""},
      {Select("C", "") + ToSelectionField(9) + "011500{End}", "New year"},
      {Select("C", "") + ToSelectionField(9) + "011600{End}", ""},
      {Select("C", "") + ToSelectionField(12) + "12.005{End}", "New year"},
      {Select("C", "B") + ToSelectionField(12) + "12{End}", "Same amount"},
      {Select("C", "") + ToSelectionField(3) + "2{End}", ""},
  };
  for (const Case& c : cases) {
    Run(c.keys);
    if (c.remark.empty())
      EXPECT_NE(ScreenText(6, 29, 50).find("Record Not Found"), std::string::npos)
          << c.keys << "\n" << platform::ScreenText();
    else
      EXPECT_EQ(ScreenText(9, 11, 10 + static_cast<int>(c.remark.size())), c.remark) << c.keys;
  }
}

TEST_F(EditDeleteTest, PagingSkipsMemoRecordsAndATypedMemoShowsItsMain) {
  // The link of a main record tells what belongs to it: M for a memo, S for split lines, B for
  // both.
  Seen check = Check(5, 10, "With memo", 3);
  check.link = 'M';
  std::vector<Seen> memo = Memo(check, "a note", 4);
  SetRecords({check, memo[0], memo[1], Entry('D', 7, "After", 1, 1, 6)});
  // Records 2 and 3 are the memo, so paging goes from 1 to 4 and back. A record chosen by number
  // is paged without regard to the kind typed: the C does not keep the deposit from showing.
  Run(Select("C", "1") + "{End}{PgDn}");
  EXPECT_EQ(ScreenText(2, 56, 57), " 4");
  EXPECT_EQ(ScreenText(9, 11, 15), "After");
  Run(Select("C", "4") + "{End}{PgUp}");
  EXPECT_EQ(ScreenText(2, 56, 57), " 1");
  Run(Select("C", "2") + "{End}");
  EXPECT_EQ(ScreenText(2, 56, 57), " 1");
}

TEST_F(EditDeleteTest, BillsAndBudgetsAndDeletedRecordsShowTheirOwnLabels) {
  // A bill uses the byte that marks a reconciled entry for its frequency, and the display changes
  // the label to suit.
  Seen bill = Entry('U', 80, "Phone company", 1, 1, 3);
  bill.clear = 'M';  // monthly
  bill.writeCheck = 'Y';
  // Bills have a file of their own, which kind U selects. Its records also start after 128 bytes
  // of header.
  std::string bills(128, '\0');
  bills += RecordBytes(bill);
  WriteFileBytes(dir + "7UNPDB1.DAT", bills);
  Run(Select("U", "1") + "{End}");
  EXPECT_EQ(ScreenText(5, 47, 76), "Write check (Y or N):        Y");
  EXPECT_EQ(ScreenText(9, 47, 76), "Frequency: DWBMQSYN or #     M");
  EXPECT_EQ(ScreenText(9, 11, 23), "Phone company");

  Seen budget = Entry('B', 300, "Food budget", 1, 1, 3);
  // For a budget the tax byte holds monthly or yearly instead.
  budget.tax = 'Y';
  Seen deleted = Entry('Z', 0, "", 0, 1, 4);
  SetRecords({budget, deleted});
  Run(Select("B", "1") + "{End}");
  EXPECT_EQ(ScreenText(7, 47, 76), "Monthly or Yearly:           Y");
  Run(Select("Z", "2") + "{End}");
  EXPECT_EQ(ScreenText(6, 24, 35), "Deleted    Z");
  EXPECT_EQ(ScreenText(7, 28, 35), " 0/ 0/ 0");  // blanked
}

TEST_F(EditDeleteTest, AllInTheSubAccountFieldMeansSubAccountOne) {
  Seen check = Check(1041, 25, "Grocer", 3);
  check.sub = 3;
  SetRecords({check});
  // The check is already counted in sub-account 3, which stands at 25. Moving it to sub-account 1
  // gives 25 back there, making 50, and takes it from 100 here, leaving 75.
  SetBalances({100, 0, 25});
  Run(Select("C", "1") + "{End}" + ToField(10) + "all{End}");
  EXPECT_EQ(Rec(1).sub, 1);
  EXPECT_DOUBLE_EQ(Balance(1), 75);
  EXPECT_DOUBLE_EQ(Balance(3), 50);
}

TEST_F(EditDeleteTest, ADeletedRecordBroughtBackTakesWhatTheFormShows) {
  Seen slot = Check(1041, 25, "Moved away", 3);  // an old slot keeps its fields
  slot.kind = 'Z';
  SetRecords({slot});
  // Enter passes the delete answer, D fills the kind and moves on, and the date fills three
  // fields. Six Enters from the amount then lead to field 12, the group, leaving the amount blank.
  Run(Select("Z", "1") + "{End}{Enter}D010503" + ToSelectionField(8) + "1{End}");  // and group 1
  EXPECT_EQ(Rec(1).kind, 'D');
  EXPECT_EQ(Rec(1).amount, 0);  // blank on the screen, so nothing posted
  EXPECT_DOUBLE_EQ(Balance(1), 100);
}

// ---- deleting ---------------------------------------------------------------------

TEST_F(EditDeleteTest, DeletingADepositWithSplitsAndMemo) {
  // The entry takes records 1 to 5: two lines that add up to 100, the main record and two memo
  // records. Record 6 belongs to another entry and shows where the delete must stop.
  Seen dep = Entry('D', 100, "Paycheck", 3, 1, 5);
  dep.link = 'B';
  std::vector<Seen> memo = Memo(dep, "January", 6);
  SetRecords({Line(dep, 60, "Salary", 3), Line(dep, 40, "Bonus", 4), dep, memo[0], memo[1],
              Check(9, 5, "Kept", 8)});
  Run(Select("D", "3") + "{End}Y{End}");
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(Rec(n).kind, 'Z') << n;
    EXPECT_EQ(Rec(n).amount, 0) << n;
  }
  EXPECT_EQ(Rec(6).kind, 'C');
  EXPECT_DOUBLE_EQ(Balance(1), 0);
  // Deleting marks slots as free and does not shorten the file, so later records keep their
  // numbers.
  EXPECT_EQ(UserRecords(), 6);
}

TEST_F(EditDeleteTest, DeletingOneSplitLine) {
  Seen check = Check(12, 25.5, "Shop", 5);
  check.link = 'S';
  SetRecords({Line(check, 10, "Food", 3), Line(check, 15.5, "Wine", 4), check});
  SetBalances({74.5, 0, 50});
  // Removing the line of 15.50 lowers the main record from 25.50 to 10, which keeps it the sum of
  // its lines, and gives 15.50 back to the balance: 74.50 becomes 90.
  Run(Select("S", "2") + "{End}Y{End}");
  EXPECT_EQ(Rec(2).kind, 'Z');
  EXPECT_DOUBLE_EQ(Rec(3).amount, 10);
  EXPECT_DOUBLE_EQ(Balance(1), 90);
}

TEST_F(EditDeleteTest, AStraySplitLineIsDeletedWithoutTouchingAnyOtherRecord) {
  // The orphan is followed by a check that has no split lines. That check must not be taken for
  // its main record, or 5 would come off its amount of 20.
  SetRecords({Line(Check(3, 5, "x", 3), 5, "Orphan", 3), Check(4, 20, "Plain", 4)});
  Run(Select("S", "1") + "{End}Y{End}");
  EXPECT_EQ(Rec(1).kind, 'Z');
  EXPECT_DOUBLE_EQ(Rec(2).amount, 20);
  EXPECT_DOUBLE_EQ(Balance(1), 100);
  EXPECT_EQ(UserRecords(), 2);
}

// ---- changing -----------------------------------------------------------------------

TEST_F(EditDeleteTest, ChangingACheckAmountPostsTheDifference) {
  SetRecords({Check(1041, 25, "Grocer", 3)});
  SetBalances({75, 0, 50}, 1060);
  // The balance of 75 already includes the check of 25, so raising it to 30 takes just 5 more,
  // leaving 70.
  Run(Select("C", "1") + "{End}" + ToField(6) + "30{End}");
  EXPECT_DOUBLE_EQ(Rec(1).amount, 30);
  EXPECT_DOUBLE_EQ(Balance(1), 70);
  // The last check number stays the sub-account's own.
  EXPECT_EQ(LastCheck(1), 1060);
}

TEST_F(EditDeleteTest, TypedAmountsAreStoredAsTypedOrRefused) {
  for (const TypedAmount& c : TypedAmounts()) {
    SetRecords({Check(1041, 25, "Grocer", 3)});
    SetBalances({75, 0, 50}, 1060);
    const std::string before = File("7CHECK1.DAT");
    const std::string keys = Select("C", "1") + "{End}" + ToField(6) + c.text + "{End}";
    // A refused amount is run twice: first to see the message and that the file is unchanged, then
    // with 30 typed after the refusal to show that the field accepts a correction.
    if (!c.taken) {
      Run(keys);
      EXPECT_NE(Status().find("INVALID $ AMOUNT"), std::string::npos) << c.text;
      EXPECT_EQ(File("7CHECK1.DAT"), before) << c.text;
    }
    Run(keys + (c.taken ? "" : "30{End}"));
    const double stored = c.taken ? c.value : 30;
    EXPECT_EQ(Rec(1).amount, stored) << c.text;
    // The balance without the check is 100, so whatever amount was stored must be missing from it.
    EXPECT_DOUBLE_EQ(Balance(1), 100 - stored) << c.text;
  }
}

TEST_F(EditDeleteTest, ASearchAmountIsReadAsTypedOrRefused) {
  Seen big = Check(7, 1200, "Big one", 3);
  Seen small = Check(8, 1, "Small one", 4);
  SetRecords({big, small});
  Run(Select("C", "") + ToSelectionField(12) + "1,200.00{End}");
  EXPECT_EQ(ScreenText(9, 11, 17), "Big one");
  // A misplaced comma must be refused rather than read as some other number, which would search
  // for an amount nobody typed.
  Run(Select("C", "") + ToSelectionField(12) + "1,20{End}");
  EXPECT_NE(Status().find("BAD AMOUNT"), std::string::npos);
  Run(Select("C", "") + ToSelectionField(12) + "1,20{End}1{End}");
  EXPECT_EQ(ScreenText(9, 11, 19), "Small one");
}

TEST_F(EditDeleteTest, MovingAnEntryToAnotherSubAccountMovesItsAmount) {
  SetRecords({Check(1041, 25, "Grocer", 3)});
  SetBalances({75, 0, 50}, 1060);
  std::string state = File("7INITC1.DAT");
  // State records are 64 bytes each, so sub-account 3 starts at byte 128; its last check number is
  // a four-byte float at offset 6. Giving it 300 shows that moving check 1041 in does not raise
  // it.
  PutLittleEndian(state, 64 * 2 + 6, std::bit_cast<uint32_t>(300.0f), 4);  // sub 3: last 300
  WriteFileBytes(dir + "7INITC1.DAT", state);
  Run(Select("C", "1") + "{End}" + ToField(10) + "3{End}");
  EXPECT_EQ(Rec(1).sub, 3);
  EXPECT_DOUBLE_EQ(Balance(1), 100);
  EXPECT_DOUBLE_EQ(Balance(3), 25);
  EXPECT_EQ(LastCheck(1), 1060);
  EXPECT_EQ(LastCheck(3), 300);
}

TEST_F(EditDeleteTest, EditingOnlyTheRemarkKeepsTheExactAmount) {
  // The amount has more decimals than the form shows. Saving another field must keep the stored
  // value, not read back the rounded one, or the balance would shift by the rounding.
  SetRecords({Check(1041, 12.345, "Grocer", 3)});
  Run(Select("C", "1") + "{End}" + ToField(7) + "Baker{End}");
  EXPECT_EQ(Rec(1).remark, Pad("Baker", 25));
  EXPECT_EQ(Rec(1).amount, 12.345);
  EXPECT_DOUBLE_EQ(Balance(1), 100);
}

TEST_F(EditDeleteTest, ACheckCannotBecomeABill) {
  SetRecords({Check(1041, 25, "Grocer", 3)});
  // Bills are kept in another file, so the change of kind is refused at the form and the record
  // stays a check.
  Run(Select("C", "1") + "{End}{Enter}U{End}");
  EXPECT_EQ(Status(), " █▐│USE F1 FOR HELP│▌█ ");
  EXPECT_EQ(Rec(1).kind, 'C');
}

TEST_F(EditDeleteTest, ASplitMainRecordKeepsItsAmount) {
  Seen check = Check(12, 25.5, "Shop", 5);
  check.link = 'S';
  SetRecords({Line(check, 10, "Food", 3), Line(check, 15.5, "Wine", 4), check});
  // The main record's amount is the sum of its lines, 10 and 15.50, so a typed 40 must not replace
  // it.
  Run(Select("C", "3") + "{End}" + ToField(6) + "40{End}{Enter}");
  EXPECT_DOUBLE_EQ(Rec(3).amount, 25.5);
  EXPECT_DOUBLE_EQ(Balance(1), 100);
}

TEST_F(EditDeleteTest, ChangingASplitLineCarriesTheDifferenceToItsMain) {
  Seen check = Check(12, 25.5, "Shop", 5);
  check.link = 'S';
  SetRecords({Line(check, 10, "Food", 3), Line(check, 15.5, "Wine", 4), check});
  SetBalances({74.5, 0, 50});
  // A split line has a shorter display, with the amount right after the delete answer. Going from
  // 10 to 12 adds 2 to the main record, making 27.50, and takes 2 from the balance, leaving 72.50.
  Run(Select("S", "1") + "{End}{Enter}12{End}");
  EXPECT_DOUBLE_EQ(Rec(1).amount, 12);
  EXPECT_EQ(Rec(1).link, 'C');
  EXPECT_EQ(Rec(1).kind, 'S');
  EXPECT_DOUBLE_EQ(Rec(3).amount, 27.5);
  EXPECT_EQ(Rec(3).kind, 'C');
  EXPECT_DOUBLE_EQ(Balance(1), 72.5);
}

TEST_F(EditDeleteTest, ANegativeSplitLineCanBeSavedAgain) {
  // The main amount of 50 is 60 less 10, so a negative line is valid and must pass the amount
  // check when just its remark, field 3, is edited.
  Seen dep = Entry('D', 50, "Refund", 1, 1, 5);
  dep.link = 'S';
  SetRecords({Line(dep, 60, "Back", 3), Line(dep, -10, "Fee", 4), dep});
  Run(Select("S", "2") + "{End}" + ToField(3) + "Charge{End}");
  EXPECT_EQ(Rec(2).remark, Pad("Charge", 25));
  EXPECT_DOUBLE_EQ(Rec(2).amount, -10);
}

TEST_F(EditDeleteTest, AddingAMemoMovesTheEntryToTheEnd) {
  Seen check = Check(12, 25.5, "Shop", 5);
  check.link = 'S';
  SetRecords({Line(check, 10, "Food", 3), Line(check, 15.5, "Wine", 4), check,
              Entry('D', 5, "Later", 1, 1, 6)});
  SetBalances({74.5, 0, 50});
  // The memo needs two records right after the main one, but record 4 is taken. The whole entry is
  // therefore written again as records 5 to 9 and its old slots are freed.
  Run(Select("C", "3") + "{End}" + ToField(8) + "Receipt in the drawer{End}");
  ASSERT_EQ(UserRecords(), 9);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(Rec(n).kind, 'Z') << n;
  EXPECT_EQ(Rec(1).remark, Pad("Food", 25));  // an old slot keeps its other fields
  EXPECT_EQ(Rec(4).kind, 'D');
  EXPECT_EQ(Rec(5).remark, Pad("Food", 25));  // the lines keep their order
  EXPECT_EQ(Rec(5).seqNo, 7);
  EXPECT_EQ(Rec(6).remark, Pad("Wine", 25));
  EXPECT_EQ(Rec(7).kind, 'C');
  // The link goes from S to B, since the entry now has both lines and a memo. The balance stays at
  // 74.50 because a move posts nothing.
  EXPECT_EQ(Rec(7).link, 'B');
  EXPECT_EQ(Rec(7).seqNo, 9);
  EXPECT_DOUBLE_EQ(Rec(7).amount, 25.5);
  EXPECT_EQ(Rec(8).kind, 'M');
  EXPECT_EQ(Rec(8).remark, Pad("Receipt in the drawer", 25));
  EXPECT_EQ(Rec(9).kind, 'M');
  EXPECT_DOUBLE_EQ(Balance(1), 74.5);
}

TEST_F(EditDeleteTest, AMemoIsRewrittenInPlaceOrRemoved) {
  Seen check = Check(5, 10, "With memo", 3);
  check.link = 'M';
  std::vector<Seen> memo = Memo(check, "old note", 4);
  SetRecords({check, memo[0], memo[1]});
  // Both memo records exist already, so the new text fits in their place and the file keeps its
  // three records.
  Run(Select("C", "1") + "{End}" + ToField(8) + "new note{End}");
  EXPECT_EQ(UserRecords(), 3);
  EXPECT_EQ(Rec(2).remark, Pad("new note", 25));
  // Typing a blank at the start of the memo field clears it.
  Run(Select("C", "1") + "{End}" + ToField(8) + " {End}");
  EXPECT_EQ(Rec(2).kind, 'Z');
  EXPECT_EQ(Rec(3).kind, 'Z');
  EXPECT_EQ(UserRecords(), 3);
}

TEST_F(EditDeleteTest, AMemoOfOneRecordMovesTheEntryRatherThanOverwriteAnother) {
  Seen check = Check(5, 10, "Short memo", 3);
  check.link = 'M';
  Seen next = Entry('D', 7, "Neighbour", 1, 1, 5);
  // The memo has one record where a memo needs two. Writing the second in place would overwrite
  // the neighbour in record 3, so the entry moves to records 4 to 6.
  SetRecords({check, Memo(check, "cut", 4)[0], next});
  Run(Select("C", "1") + "{End}" + ToField(8) + "longer note{End}");
  EXPECT_EQ(Rec(3), next);
  EXPECT_EQ(Rec(1).kind, 'Z');
  EXPECT_EQ(Rec(2).kind, 'Z');
  EXPECT_EQ(Rec(4).kind, 'C');
  EXPECT_EQ(Rec(5).kind, 'M');
  EXPECT_EQ(Rec(6).kind, 'M');
}

TEST_F(EditDeleteTest, AMoveThatCannotBeWrittenEndsTheCommandAndPostsNothing) {
  Seen check = Check(12, 25, "Shop", 3);
  SetRecords({check, Entry('D', 5, "Later", 1, 1, 4)});
  SetBalances({75, 0, 50});
  std::string before = File("7CHECK1.DAT");
  std::string state = File("7INITC1.DAT");
  // Files may not grow: the copy at the end fails as on a full disk.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit full = saved;
  // The limit is the present size of the checking file: overwriting within it still works, while
  // appending fails.
  full.rlim_cur = before.size();
  // Going over the limit raises SIGXFSZ, which would end the test program. With the signal
  // ignored, the write returns an error that the command can handle.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &full);
  // From the amount, two Enters lead to field 8, the memo. The changed amount would post 5 and the
  // new memo forces the move, so both are at stake when the copy fails.
  const std::string keys = Select("C", "1") + "{End}" + ToField(6) + "30" + ToField(3) + "note{End}";
  // These keys run out at the error box, so its text is read before the second run redraws the
  // screen. The extra blank there answers the box, and the command is then abandoned by an
  // exception.
  bool ended = Run(keys);
  std::string shown = ScreenText(11, 28, 53);
  bool abandoned = false;
  try {
    Run(keys + " ");
  } catch (const ui::AbandonCommand&) {
    abandoned = true;
  }
  // The limit and the signal apply to the whole process, so they are put back before the first
  // expectation can fail and before other tests write files.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_FALSE(ended);
  EXPECT_EQ(shown, "DISK FULL.  START NEW DISK");
  EXPECT_TRUE(abandoned);
  EXPECT_EQ(File("7CHECK1.DAT"), before);
  EXPECT_EQ(File("7INITC1.DAT"), state);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".TMP"), std::string::npos) << entry.path();  // no half-made copy left
}

}  // namespace
