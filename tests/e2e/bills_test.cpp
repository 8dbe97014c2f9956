// Unpaid bills typed as a person would: the bills-due reminder, the
// pay-bills form, paying bills into the register and moving them on. The
// files are hand-made byte by byte and read back the same way.
#include "checking/bills.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/dispatch.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/entry_bytes.h"
#include "tests/support/headless.h"
#include "tests/support/store_fixture.h"
#include "tests/support/unprivileged.h"
#include "ui/dates.h"
#include "ui/errors.h"

namespace {

using state::G;
using namespace testing_support;
using testdata::EntryFile;
using testdata::EntryDraft;
using testdata::RecordAt;

// The text is first cut and then filled with blanks, so the result has exactly `width` bytes
// whatever comes in. "Food" at width 20 becomes 4 letters and 16 blanks, which keeps every later
// record at its proper offset.
std::string Pad(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

// A name file: record 1 the next free record as text, record 2 unused.
std::string NameFile(const std::vector<std::string>& names) {
  // Names start at record 3, so two names fill records 3 and 4 and record 1 reads " 5".
  std::string bytes = Pad(" " + std::to_string(names.size() + 3), 20) + Pad("", 20);
  for (const auto& name : names) bytes += Pad(name, 20);
  return bytes;
}

// Numbers go in as bit patterns: the float check number takes 4 bytes from offset 6, the double
// balance 8 bytes from offset 11. The balance therefore ends at 18, right before the blanks.
std::string StateRecord(double balance, float lastCheckNo) {
  std::string r(64, '\0');
  r[0] = 26;
  testdata::PutLittleEndian(r, 6, std::bit_cast<uint32_t>(lastCheckNo), 4);
  testdata::PutLittleEndian(r, 11, std::bit_cast<uint64_t>(balance), 8);
  // Replaces 25 bytes with 25 blanks, so the record stays 64 bytes long. Another length would
  // shift the second record of the file.
  r.replace(19, 25, std::string(25, ' '));
  return r;
}

// The year is the two-digit one of the file, 3 for 2003 and 99 for 1999. `seq` should be the
// record number the bill will get: the first draft of a file lands in record 3.
EntryDraft Bill(const std::string& payee, int month, int day, int year, char frequency,
               double amount, double seq) {
  EntryDraft s;
  s.kind = 'U';
  s.month = month;
  s.day = day;
  s.year = year;
  // A bill keeps its frequency in the field that holds the cleared flag in the register. The tests
  // below show M moving a bill by a month, W by a week and N deleting it once paid.
  s.clear = frequency;
  s.remark = payee;
  s.amount = amount;
  s.group = 2;
  s.seq = seq;
  return s;
}

// The two memo records after a bill: its copies with the text in the remark.
std::vector<EntryDraft> MemoOf(const EntryDraft& bill, const std::string& text, double seq) {
  // Copying the bill gives the memo records its date and amount as well, so a test can tell
  // whether they moved along with it. The caller has to set the bill's own link to 'M'; it is not
  // done here.
  EntryDraft first = bill, second = bill;
  first.kind = second.kind = 'M';
  first.link = second.link = 'U';
  first.remark = text;
  second.remark = "";
  first.seq = seq;
  second.seq = seq + 1;
  return {first, second};
}

// The cast to unsigned keeps a byte above 127 from turning negative where char is signed.
int DayOf(const std::string& r) { return static_cast<uint8_t>(r[2]); }
int MonthOf(const std::string& r) { return static_cast<uint8_t>(r[1]); }
int YearOf(const std::string& r) { return static_cast<uint8_t>(r[3]); }
// Reads back the bits of the double, so whole amounts such as 40 can be compared exactly.
double AmountOf(const std::string& r) { return std::bit_cast<double>(testdata::GetLittleEndian(r, 11, 8)); }
float CheckNoOf(const std::string& r) {
  return std::bit_cast<float>(static_cast<uint32_t>(testdata::GetLittleEndian(r, 6, 4)));
}

// Each test gets a folder of its own with two groups, two sub-accounts, a balance of 100 and 1041
// as the last check number. Neither a bills file nor a register is made here, so a test can also
// prove that the program created none.
class BillsTest : public ::testing::Test {
 protected:
  // File names are appended directly, so the path has to end in a separator.
  std::string dir = TempDirectory();

  void SetUp() override {
    frame::ResetProgram();
    Write("7GROUP1.DAT", NameFile({"Food", "House"}));
    Write("7SUBNM1.DAT", NameFile({"Household", "Savings"}));
    Write("7INITC1.DAT", StateRecord(100, 1041) + StateRecord(0, 0));
  }
  // Runs after a failed assertion too, so open files don't carry over into the next test.
  void TearDown() override { store::CloseAllFiles(); }

  // The default day is 5 January 2003, and the due dates in the tests are chosen around it.
  void Start(const std::string& keys, const std::string& date = "01-05-2003") {
    StartWithKeys(keys, date);
    G.DataPath = dir;
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  }
  // True means the command came to its own end, false that the keys ran out while it was still
  // waiting, with its screen left to be read. Repeated calls in one test work on the same files,
  // so a later run finds what an earlier one wrote.
  bool PayBills(const std::string& keys) {
    Start(keys);
    return RunUntilKeysEnd([] { checking::PayBills(); });
  }
  std::string File(const std::string& name) const { return ReadFileBytes(dir + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(dir + name, bytes);
  }
  // Offset 11 lies in the first state record, so this is the balance of sub-account 1 only.
  double Balance() const {
    return std::bit_cast<double>(testdata::GetLittleEndian(File("7INITC1.DAT"), 11, 8));
  }
};

TEST_F(BillsTest, ReminderNamesTheAccountsWithBillsDueAndCreatesNoFile) {
  Write("7UNPDB1.DAT",
        EntryFile({Bill("later", 2, 1, 3, 'M', 5, 3), Bill("today", 1, 5, 3, 'M', 5, 4)}));
  Write("7UNPDB2.DAT", EntryFile({Bill("tomorrow", 1, 6, 3, 'M', 5, 3)}));
  Write("7unpdb3.dat", EntryFile({Bill("last year", 12, 31, 2, 'Y', 5, 3)}));
  // Only kind U is a bill: a deleted bill and a split line of one are not.
  EntryDraft deleted = Bill("deleted", 1, 1, 3, 'M', 5, 3);
  deleted.kind = 'Z';
  EntryDraft line = Bill("line", 1, 1, 3, 'M', 5, 4);
  line.kind = 'S';
  Write("7UNPDB4.DAT", EntryFile({deleted, line}));
  const std::vector<std::string> files = testdata::FileNames(dir);

  Start("");
  G.Names.FileNumberText = "2";
  checking::CheckBillsDue();
  EXPECT_EQ(G.BillReminder, "Pay Bills, Account 1, 3");
  EXPECT_EQ(G.BillCheckDue, 0);
  EXPECT_EQ(G.Names.FileNumberText, "2");
  EXPECT_EQ(testdata::FileNames(dir), files);
  EXPECT_EQ(platform::OpenFileCount(), 0);

  // On the last day of April a bill held on the 31st is due.
  Write("7UNPDB1.DAT", EntryFile({Bill("held", 4, 31, 3, 'M', 5, 3)}));
  Start("", "04-30-2003");
  checking::CheckBillsDue();
  EXPECT_EQ(G.BillReminder, "Pay Bills, Account 1, 2, 3");
  Start("", "04-29-2003");
  checking::CheckBillsDue();
  EXPECT_EQ(G.BillReminder, "Pay Bills, Account 2, 3");
}

TEST_F(BillsTest, NoBillFilesNoReminder) {
  Start("");
  // A reminder left from earlier must be cleared even when there is nothing to scan.
  G.BillReminder = "Pay Bills, Account 7";
  checking::CheckBillsDue();
  EXPECT_EQ(G.BillReminder, "");
  EXPECT_EQ(testdata::FileNames(dir),
            (std::vector<std::string>{"7GROUP1.DAT", "7INITC1.DAT", "7SUBNM1.DAT"}));
}

TEST_F(BillsTest, FormShowsCutOffFirstBillAndSubAccounts) {
  Write("7UNPDB1.DAT", EntryFile({Bill("Phone", 1, 1, 3, 'M', 40, 3)}));
  EXPECT_FALSE(PayBills(""));
  EXPECT_EQ(ScreenText(13, 16, 73), "Pay bills falling due on or before: [ 1/ 5/03]  [MM/DD/YY]");
  EXPECT_EQ(ScreenText(14, 16, 61), "Starting with bill number:              [   1]");
  EXPECT_EQ(ScreenText(15, 15, 56), "(Enter PACK to pack the Unpaid Bills file)");
  EXPECT_EQ(ScreenText(16, 16, 27), "SubAccounts:");
  EXPECT_EQ(ScreenText(16, 58, 60), "  1");
  EXPECT_EQ(G.HelpTopics, "55");
}

TEST_F(BillsTest, TwoBillsPaidInARowMoveOnAndTheOnceBillGoesWithItsMemo) {
  EntryDraft phone = Bill("Phone", 1, 1, 3, 'M', 40, 3);
  EntryDraft paper = Bill("Paper", 1, 3, 3, 'N', 15, 4);
  paper.link = 'M';
  std::vector<EntryDraft> bills = {phone, paper};
  for (const EntryDraft& memo : MemoOf(paper, "Account 7781", 5)) bills.push_back(memo);
  bills.push_back(Bill("Rent", 2, 1, 3, 'M', 500, 7));  // not due yet
  Write("7UNPDB1.DAT", EntryFile(bills));

  // The form as it comes; each bill paid as a check with its fields as
  // shown and "Pay Next Bill?" Y; the second one's memo kept.
  EXPECT_TRUE(PayBills("{End}C{Enter}{End}C{Enter}{End}{End}"));

  std::string checking = File("7CHECK1.DAT");
  // Two leading records, the two checks in 3 and 4, and the memo of the second in 5 and 6.
  ASSERT_EQ(checking.size(), 6u * 64);
  EXPECT_EQ(checking[2 * 64], 'C');
  EXPECT_EQ(testdata::RemarkOf(RecordAt(checking, 3)), "Phone");
  EXPECT_EQ(AmountOf(RecordAt(checking, 3)), 40);
  EXPECT_EQ(CheckNoOf(RecordAt(checking, 3)), 1042);
  EXPECT_EQ(static_cast<int>(RecordAt(checking, 3)[10]), 2);  // the bill's group
  EXPECT_EQ(testdata::RemarkOf(RecordAt(checking, 4)), "Paper");
  EXPECT_EQ(CheckNoOf(RecordAt(checking, 4)), 1043);
  EXPECT_EQ(RecordAt(checking, 5)[0], 'M');
  EXPECT_EQ(testdata::RemarkOf(RecordAt(checking, 5)), "Account 7781");
  EXPECT_EQ(MonthOf(RecordAt(checking, 4)), 1);  // paid today
  EXPECT_EQ(DayOf(RecordAt(checking, 4)), 5);
  EXPECT_DOUBLE_EQ(Balance(), 100 - 40 - 15);

  std::string unpaid = File("7UNPDB1.DAT");
  EXPECT_EQ(RecordAt(unpaid, 3)[0], 'U');  // monthly: due a month later
  EXPECT_EQ(MonthOf(RecordAt(unpaid, 3)), 2);
  EXPECT_EQ(DayOf(RecordAt(unpaid, 3)), 1);
  for (int n = 4; n <= 6; ++n) {  // once: deleted with its memo
    EXPECT_EQ(RecordAt(unpaid, n)[0], 'Z') << n;
    EXPECT_EQ(YearOf(RecordAt(unpaid, n)), 99) << n;
    EXPECT_EQ(DayOf(RecordAt(unpaid, n)), 3) << n;
  }
  // Drafts start at record 3, so `bills[4]` is record 7, the rent, which must be unchanged byte
  // for byte.
  EXPECT_EQ(RecordAt(unpaid, 7), testdata::EntryBytes(bills[4]));
  EXPECT_EQ(G.Entry.PayBills.BillRecord, 0);
}

TEST_F(BillsTest, NoNextBillBringsTheFormBackAndSkipOffersTheNextBill) {
  Write("7UNPDB1.DAT",
        EntryFile({Bill("Phone", 1, 1, 3, 'W', 40, 3), Bill("Gas", 1, 2, 3, 'M', 20, 4)}));
  const std::string bills = File("7UNPDB1.DAT");

  // S skips the phone bill: the gas bill is on show.
  EXPECT_FALSE(PayBills("{End}S{Enter}"));
  EXPECT_EQ(ScreenText(7, 34, 36), "Gas");
  EXPECT_EQ(ScreenText(5, 62, 78), "Pay Next Bill?  Y");
  // Skipping writes nothing, so the next run starts with the phone bill again.
  EXPECT_EQ(File("7UNPDB1.DAT"), bills);

  // Paying the phone bill with "Pay Next Bill?" N: back to the form.
  EXPECT_FALSE(PayBills("{End}C{Enter}" + std::string(13, '\r') + "N{End}"));
  EXPECT_EQ(ScreenText(15, 15, 56), "(Enter PACK to pack the Unpaid Bills file)");
  std::string unpaid = File("7UNPDB1.DAT");
  EXPECT_EQ(DayOf(RecordAt(unpaid, 3)), 8);  // weekly
  EXPECT_EQ(RecordAt(unpaid, 4), RecordAt(bills, 4));
  EXPECT_DOUBLE_EQ(Balance(), 60);
}

TEST_F(BillsTest, CutOffOfTheLastOfFebruaryOffersBillsHeldOnTheThirtyFirstOnly) {
  Write("7UNPDB1.DAT",
        EntryFile({Bill("March", 3, 1, 99, 'M', 1, 3), Bill("Feb31", 2, 31, 99, 'M', 2, 4)}));
  // On the last day of a month the cut-off reaches bills held on the 31st. Turning 2/31 into a
  // real date would put it in March and lose it.
  EXPECT_FALSE(PayBills("022899{End}"));
  EXPECT_EQ(ScreenText(7, 34, 38), "Feb31");
}

TEST_F(BillsTest, BillNumberBeyondTheFileOrSubAccountWithoutBillsEndsAtOnce) {
  EntryDraft savings = Bill("Phone", 1, 1, 3, 'M', 40, 3);
  savings.sub = 2;
  Write("7UNPDB1.DAT", EntryFile({savings}));
  // Three Enters pass month, day and year to reach the bill number; a fourth leads to the
  // sub-account.
  EXPECT_TRUE(PayBills("{Enter}{Enter}{Enter}9{End}"));
  EXPECT_TRUE(PayBills("{End}"));  // the bill is for sub-account 2, the form offers 1
  EXPECT_FALSE(FileExists(dir + "7CHECK1.DAT"));

  // A sub-account beyond the names is refused on the form.
  EXPECT_FALSE(PayBills("{Enter}{Enter}{Enter}{Enter}7{End}"));
  EXPECT_NE(ScreenText(25, 33, 55).find("BAD ACCOUNT #"), std::string::npos);
}

TEST_F(BillsTest, PackSortsTheUnpaidBillsFile) {
  EntryDraft gone = Bill("gone", 1, 1, 3, 'M', 5, 4);
  gone.kind = 'Z';
  Write("7UNPDB1.DAT",
        EntryFile({Bill("late", 3, 1, 3, 'M', 5, 3), gone, Bill("early", 2, 1, 3, 'M', 5, 5)}));
  EXPECT_TRUE(PayBills("{Enter}{Enter}{Enter}pack{End} "));
  EXPECT_EQ(testdata::Remarks(File("7UNPDB1.DAT")), (std::vector<std::string>{"early", "late"}));
  // "late" was number 3 and is now 4, as packing renumbers the records in their new order.
  EXPECT_EQ(testdata::SeqOf(RecordAt(File("7UNPDB1.DAT"), 4)), 4);
}

}  // namespace

namespace {

TEST_F(BillsTest, DispatchPassScansTheBillsAndTheMenuShowsTheReminder) {
  Write("7UNPDB3.DAT", EntryFile({Bill("Phone", 1, 1, 3, 'M', 40, 3)}));
  Start("");
  // The dispatch pass scans only on this request and then resets it, so the rest of the test
  // depends on it.
  ASSERT_EQ(G.BillCheckDue, 1);
  EXPECT_FALSE(RunUntilKeysEnd([] { frame::DispatchPass(); }));
  EXPECT_EQ(G.BillReminder, "Pay Bills, Account 3");
  EXPECT_EQ(G.BillCheckDue, 0);
  EXPECT_EQ(ScreenText(18, 59, 78), "Pay Bills, Account 3");
}

}  // namespace

namespace {

TEST_F(BillsTest, AdvancedBillTakesItsMemoRecordsAlongAndStopsAtTheNextBill) {
  EntryDraft rent = Bill("Rent", 12, 15, 99, 'M', 500, 3);
  rent.link = 'M';
  std::vector<EntryDraft> records = {rent};
  for (const EntryDraft& memo : MemoOf(rent, "Flat 2", 4)) records.push_back(memo);
  EntryDraft water = Bill("Water", 12, 15, 99, 'Q', 30, 6);
  records.push_back(water);
  Write("7UNPDB1.DAT", EntryFile(records));
  Start("");
  checking::AdvanceBill(3, 1);
  // Closes the files before they are read back, so that what was written is on disk.
  store::CloseAllFiles();

  std::string unpaid = File("7UNPDB1.DAT");
  const char kinds[] = {'U', 'M', 'M'};
  for (int n = 3; n <= 5; ++n) {
    std::string r = RecordAt(unpaid, n);
    EXPECT_EQ(r[0], kinds[n - 3]) << n;
    EXPECT_EQ(MonthOf(r), 1) << n;  // 12/15/99 monthly: 01/15/00
    EXPECT_EQ(DayOf(r), 15) << n;
    // The year wraps from 99 to 0 and must not become 100.
    EXPECT_EQ(YearOf(r), 0) << n;
  }
  EXPECT_EQ(testdata::RemarkOf(RecordAt(unpaid, 4)), "Flat 2");
  // The water bill has the same due date, so it would show if the advance ran past the memo
  // records.
  EXPECT_EQ(RecordAt(unpaid, 6), testdata::EntryBytes(water));
}

}  // namespace

namespace {

// A paid bill is moved on after its payment is written. When its file
// takes no writes (read-only for the user) nothing is written for the
// bill: a payment for a bill that stays due would be paid again.
TEST_F(BillsTest, ABillWhoseFileTakesNoWritesIsNotPaid) {
  Write("7UNPDB1.DAT", EntryFile({Bill("Phone", 1, 1, 3, 'M', 40, 3)}));
  const std::string bills = File("7UNPDB1.DAT");
  const std::string state = File("7INITC1.DAT");
  namespace fs = std::filesystem;
  MakeReadOnlyForEveryone(dir);
  fs::permissions(dir, fs::perms::all);
  for (const char* name : {"7GROUP1.DAT", "7SUBNM1.DAT", "7INITC1.DAT"})
    fs::permissions(dir + name, fs::perms::all);
  // A key for the read-only notice, End on the form: the bill is not
  // offered, the write-protected error is.
  {
    AsUnprivilegedUser nobody;
    PayBills(" {End}");
    store::CloseAllFiles();
  }
  EXPECT_EQ(ScreenText(9, 28, 45), "Error 54 in line 0");
  // The bill paid as a check with its fields as shown, a key for each box.
  {
    AsUnprivilegedUser nobody;
    PayBills(" {End}C{Enter}{End}" + std::string(4, ' '));
    store::CloseAllFiles();
  }
  EXPECT_FALSE(FileExists(dir + "7CHECK1.DAT"));
  EXPECT_EQ(File("7UNPDB1.DAT"), bills);
  EXPECT_EQ(File("7INITC1.DAT"), state);
}

// The two-digit year ends with 2068: a bill whose next due date would lie
// after it (stored as 69, which reads as 1969) cannot be moved on, so it is
// not paid; it would be due again at once, 99 years back.
TEST_F(BillsTest, ABillThatWouldMovePastTheLastYearIsNotPaid) {
  const EntryDraft cases[] = {Bill("Monthly", 12, 15, 68, 'M', 40, 3),
                              Bill("Yearly", 3, 1, 68, 'Y', 40, 3),
                              Bill("Every 9 years", 6, 1, 60, '9', 40, 3)};
  for (const EntryDraft& bill : cases) {
    Write("7UNPDB1.DAT", EntryFile({bill}));
    const std::string bills = File("7UNPDB1.DAT");
    std::filesystem::remove(dir + "7CHECK1.DAT");
    // The cut-off typed as 12/31/68, End: the bill is refused; then again
    // with the payment as a check, were the bill offered.
    PayBills("123168{End}");
    EXPECT_EQ(ScreenText(25, 1, 73),
              "The bill cannot be moved on: nothing was written for it.  Press Something")
        << bill.remark;
    store::CloseAllFiles();
    PayBills("123168{End}C{Enter}{End}");
    store::CloseAllFiles();
    EXPECT_FALSE(FileExists(dir + "7CHECK1.DAT")) << bill.remark;
    EXPECT_EQ(File("7UNPDB1.DAT"), bills) << bill.remark;
  }
}

// A write of the bill that fails on another disk error is told as well:
// before the payment, nothing is written for the bill; after it (a disk
// that fails in between), the bill still shows as due and the walk stops.
TEST_F(BillsTest, AFailingWriteOfTheBillIsToldWithWhatWasWritten) {
  Write("7UNPDB1.DAT",
        EntryFile({Bill("Phone", 1, 1, 3, 'M', 40, 3), Bill("Gas", 1, 2, 3, 'M', 20, 4)}));
  const std::string bills = File("7UNPDB1.DAT");
  // The bills paid as shown, a key for the error box; the script ends at
  // the box that follows. True when the payment was written.
  auto payWithFault = [&](int skip) {
    Write("7UNPDB1.DAT", bills);
    std::filesystem::remove(dir + "7CHECK1.DAT");
    Write("7INITC1.DAT", StateRecord(100, 1041));
    Start("{End}C{Enter}{End} ");
    platform::InjectFileFault(platform::err::kDeviceIo, skip, 1, platform::FaultOn::Changes);
    try {
      RunUntilKeysEnd([] { checking::PayBills(); });
    } catch (const ui::AbandonCommand&) {  // a failed write of the payment ends the command
    }
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();
    return File("7CHECK1.DAT").size() == 3 * 64 && Balance() == 60;
  };

  // The first write of the walk is the bill's, before it is offered.
  Start("{End} ");
  platform::InjectFileFault(platform::err::kDeviceIo, 0, 1, platform::FaultOn::Changes);
  RunUntilKeysEnd([] { checking::PayBills(); });
  platform::InjectFileFault(0, 0, 0);
  store::CloseAllFiles();
  EXPECT_EQ(ScreenText(25, 1, 73),
            "The bill cannot be moved on: nothing was written for it.  Press Something");
  EXPECT_FALSE(FileExists(dir + "7CHECK1.DAT"));
  EXPECT_EQ(File("7UNPDB1.DAT"), bills);

  bool told = false;
  for (int skip = 1; skip < 100 && !told; ++skip) {
    if (!payWithFault(skip) || File("7UNPDB1.DAT") != bills) continue;
    told = true;
    EXPECT_EQ(ScreenText(25, 1, 75),
              "The bill was paid but not moved on: it still shows as due.  Press Something");
  }
  EXPECT_TRUE(told);
}

}  // namespace
