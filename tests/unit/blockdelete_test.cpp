// Block delete: a year of entries in two sub-accounts archived under
// ARCHIVE/, the balances and the reports after the cut-off as before, the
// archive's register the removed entries, and a fault at any step leaving
// either the old account or the fully archived one.
#include "checking/blockdelete.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "reports/engine.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/rewrite.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/report_fixture.h"
#include "ui/errors.h"

namespace {

using reportdata::Rec;
using reportdata::RecordBytes;
using state::G;
using testdata::ReadFileText;
using testdata::WriteFileText;

// 2003 in two sub-accounts: opening balances, a monthly paycheck and check
// in sub-account 1, a monthly transfer deposit in sub-account 2, a split
// check with a memo, a deleted record, two grocery budgets (the later one is
// in force at the cut-off); then January and February 2004.
std::string AYearOfEntries() {
  std::string data;
  auto add = [&](Rec r) { data += RecordBytes(r); };
  add({'O', 1, 1, 3, 1000.00, "Opening balance", 0, 0, 1, 'N', 'Y', '*'});
  add({'O', 1, 1, 3, 500.00, "Savings start", 0, 0, 2, 'N', 'Y', '*'});
  add({'B', 1, 1, 3, 300.00, "Grocery budget", 1, 0, 1, 'M', 'N', '*'});
  for (int m = 1; m <= 12; ++m) {
    add({'D', m, 3, 3, 1200.00, "Paycheck", 2, 0, 1, 'N', 'Y', '*'});
    add({'C', m, 10, 3, 45.50 + m, "Corner grocer", 1, static_cast<float>(100 + m), 1, 'Y', 'Y', '*'});
    add({'D', m, 15, 3, 100.00, "Savings", 2, 0, 2, 'N', 'Y', '*'});
  }
  add({'B', 6, 1, 3, 350.00, "Grocery budget", 1, 0, 1, 'M', 'N', '*'});
  // A split check: two lines before the main record, a memo after it.
  add({'S', 7, 8, 3, 60.00, "Paint", 1, 201, 1, 'N', 'Y', 'C'});
  add({'S', 7, 8, 3, 40.00, "Bulbs", 3, 201, 1, 'Y', 'Y', 'C'});
  Rec split{'C', 7, 8, 3, 100.00, "Hardware store", 0, 201, 1, 'N', 'Y', 'B'};
  add(split);
  data += reportdata::MemoBytes(split, "Ladder borrowed from next door");
  add({'Z', 8, 1, 3, 99.00, "Deleted", 0, 0, 1, 'N', 'N', '*'});
  add({'W', 12, 30, 3, 20.00, "ATM", 3, 0, 2, 'N', 'N', '*'});
  // After the cut-off.
  add({'D', 1, 1, 4, 5.00, "Cut-off day", 2, 0, 1, 'N', 'N', '*'});
  add({'D', 1, 3, 4, 1250.00, "Paycheck", 2, 0, 1, 'N', 'N', '*'});
  add({'C', 1, 12, 4, 61.25, "Corner grocer", 1, 113, 1, 'N', 'N', '*'});
  add({'D', 2, 3, 4, 1250.00, "Paycheck", 2, 0, 1, 'N', 'N', '*'});
  add({'W', 2, 4, 4, 40.00, "ATM", 3, 0, 2, 'N', 'N', '*'});
  return reportdata::TransactionFile(data);
}

class BlockDeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::StartWithKeys("");
    G.DataPath = dir_.path();
    WriteFileText(dir_ / "7CHECK1.DAT", AYearOfEntries());
    WriteFileText(dir_ / "7UNPDB1.DAT", reportdata::FixtureBills());
    WriteFileText(dir_ / "7GROUP1.DAT", testdata::NameFile({"Groceries", "^Salary", "Utilities"}));
    WriteFileText(dir_ / "7SUBNM1.DAT", testdata::NameFile({"Household", "Savings"}));
    WriteFileText(dir_ / "ACCOUNT.PW7", "\"Family checking\"\r\n");
    WriteFileText(dir_ / "7INITC1.DAT", testdata::StateRecord(0) + testdata::StateRecord(0));
    G.AccountNames[1] = "Family checking";
    std::vector<int> corrected;
    ASSERT_TRUE(store::CorrectStoredBalances(1, corrected));
    store::CloseAllFiles();
  }

  bool Archive(int month, int day, int year) {
    std::vector<store::EntryRecord> records;
    std::vector<store::RecordBytes> reserved;
    if (!checking::ReadCheckingFile(1, records, reserved)) return false;
    const auto plan = checking::PlanBlockDelete(records, 1, month, day, year);
    return checking::CarryOutBlockDelete(plan, records, reserved);
  }

  std::vector<double> Balances(const std::string& path) {
    const std::string saved = G.DataPath;
    G.DataPath = path;
    std::vector<double> balances;
    EXPECT_TRUE(store::BalancesFromRecords(1, 2, balances));
    G.DataPath = saved;
    return balances;
  }

  // A report of account 1 in `path` from the start date to 12/31/04.
  std::string Report(const std::string& path, const std::string& kind, int16_t m, int16_t d,
                     int16_t y) {
    G.DataPath = path;
    reports::ReportParams p = reportdata::QuarterReport(kind, "OUT");
    p.startMonth = m, p.startDay = d, p.startYear = y;
    p.endMonth = 12, p.endDay = 31, p.endYear = 4;
    platform::StartHeadless(std::string(8, '\r'));  // keys for any message on the way
    try {
      reports::RunReport(p);
    } catch (const ui::AbandonCommand&) {
      ADD_FAILURE() << "report abandoned";
    }
    store::CloseAllFiles();
    std::string text = ReadFileText(path + "OUT.PWP");
    platform::DeleteFile(path + "OUT.PWP");
    G.DataPath = dir_.path();
    return text;
  }

  // The register lines without their REC number (the records move up).
  static std::vector<std::string> RegisterLines(const std::string& report) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < report.size()) {
      size_t eol = report.find('\n', at);
      std::string line = report.substr(at, eol == std::string::npos ? eol : eol - at);
      at = eol == std::string::npos ? report.size() : eol + 1;
      if (line.size() > 8 && line.compare(5, 1, " ") == 0 && line[8] == '/') lines.push_back(line.substr(5));
    }
    return lines;
  }

  // Each line of the summary up to the end of its "Activity to Date" column.
  static std::vector<std::string> PeriodColumn(const std::string& report) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < report.size()) {
      size_t eol = report.find('\n', at);
      if (eol == std::string::npos) eol = report.size();
      lines.push_back(report.substr(at, std::min<size_t>(eol - at, 51)));
      at = eol + 1;
    }
    return lines;
  }

  testdata::DataDir dir_;
};

std::vector<std::string> Records(const std::string& file) {
  std::vector<std::string> records;
  for (size_t at = 128; at + 64 <= file.size(); at += 64) records.push_back(file.substr(at, 64));
  return records;
}

TEST_F(BlockDeleteTest, PlanCountsWhatGoesAndWhatIsCarried) {
  std::vector<store::EntryRecord> records;
  std::vector<store::RecordBytes> reserved;
  ASSERT_TRUE(checking::ReadCheckingFile(1, records, reserved));
  const auto plan = checking::PlanBlockDelete(records, 1, 1, 1, 4);
  EXPECT_EQ(plan.SubAccountsCarried(), (std::vector<int>{1, 2}));
  // Sub-account 1: opening, first budget, 12 paychecks, 12 checks, the split check.
  EXPECT_EQ(plan.entriesGoing[1], 27);
  EXPECT_EQ(plan.entriesGoing[2], 14);  // opening, 12 deposits, the withdrawal
  double checks = 0;
  for (int m = 1; m <= 12; ++m) checks += 45.50 + m;
  EXPECT_NEAR(plan.openingBalance[1], 1000 + 12 * 1200.0 - checks - 100, 1e-6);
  EXPECT_NEAR(plan.openingBalance[2], 500 + 1200 - 20, 1e-6);
  // The 1 June budget is in force at the cut-off and stays; everything of
  // 2004 stays.
  for (size_t i = 0; i < records.size(); ++i) {
    const bool budgetInForce = records[i].Kind == 'B' && records[i].Month == 6;
    EXPECT_EQ(plan.goes[i], records[i].Year == 3 && !budgetInForce) << i;
  }
}

TEST_F(BlockDeleteTest, BalancesAndReportsAfterTheCutOffAreUnchanged) {
  const auto balancesBefore = Balances(dir_.path());
  const std::string stateBefore = ReadFileText(dir_ / "7INITC1.DAT");
  const std::string billsBefore = ReadFileText(dir_ / "7UNPDB1.DAT");
  const std::string registerBefore = Report(dir_.path(), "CD", 1, 2, 4);
  const std::string summaryBefore = Report(dir_.path(), "CS", 1, 2, 4);
  const std::string before = ReadFileText(dir_ / "7CHECK1.DAT");

  ASSERT_TRUE(Archive(1, 1, 4));

  const auto after = Balances(dir_.path());
  ASSERT_GE(after.size(), 3u);
  EXPECT_NEAR(after[1], balancesBefore[1], 1e-6);
  EXPECT_NEAR(after[2], balancesBefore[2], 1e-6);
  EXPECT_EQ(ReadFileText(dir_ / "7INITC1.DAT"), stateBefore);
  EXPECT_EQ(ReadFileText(dir_ / "7UNPDB1.DAT"), billsBefore);
  EXPECT_FALSE(RegisterLines(registerBefore).empty());
  EXPECT_EQ(RegisterLines(Report(dir_.path(), "CD", 1, 2, 4)), RegisterLines(registerBefore));
  // The summary's period column and balances; its whole-file column now
  // counts from the opening balances (the closed year is in the archive).
  EXPECT_EQ(PeriodColumn(Report(dir_.path(), "CS", 1, 2, 4)), PeriodColumn(summaryBefore));

  // The new file: the reserved records, the two opening balances dated the
  // cut-off, the budget in force, the five entries of 2004.
  const std::string now = ReadFileText(dir_ / "7CHECK1.DAT");
  EXPECT_EQ(now.substr(0, 128), before.substr(0, 128));
  const auto kept = Records(now);
  ASSERT_EQ(kept.size(), 8u);
  for (int i : {0, 1}) {
    EXPECT_EQ(kept[static_cast<size_t>(i)].substr(0, 4), std::string("O\x01\x01\x04", 4));
    EXPECT_EQ(kept[static_cast<size_t>(i)][62], static_cast<char>(i + 1));
  }
  EXPECT_EQ(kept[2][0], 'B');
  EXPECT_EQ(kept[2][1], 6);
}

TEST_F(BlockDeleteTest, TheArchiveHoldsTheRemovedEntriesAndTheNameFiles) {
  const auto oldRecords = Records(ReadFileText(dir_ / "7CHECK1.DAT"));
  // The register lines of 2003 but the budget that stays.
  std::vector<std::string> registerOf2003;
  for (const std::string& line : RegisterLines(Report(dir_.path(), "CD", 1, 1, 3)))
    if (line.compare(6, 3, "/03") == 0 && line.find(" 6/ 1/03 BUDGET") == std::string::npos)
      registerOf2003.push_back(line);
  ASSERT_TRUE(Archive(1, 1, 4));
  const std::string archive = dir_.path() + "ARCHIVE/";

  std::vector<std::string> removed;
  for (const std::string& r : oldRecords)
    if (r[3] == 3 && !(r[0] == 'B' && r[1] == 6)) removed.push_back(r);
  EXPECT_EQ(Records(ReadFileText(archive + "7CHECK1.DAT")), removed);
  for (const char* name : {"7GROUP1.DAT", "7SUBNM1.DAT", "ACCOUNT.PW7"})
    EXPECT_EQ(ReadFileText(archive + name), ReadFileText(dir_ / name)) << name;
  // The archive's own balances are those the opening balances carry.
  const auto archived = Balances(archive);
  const auto kept = Records(ReadFileText(dir_ / "7CHECK1.DAT"));
  EXPECT_DOUBLE_EQ(archived[1], testdata::DoubleAt(kept[0], 11));
  EXPECT_DOUBLE_EQ(archived[2], testdata::DoubleAt(kept[1], 11));
  EXPECT_DOUBLE_EQ(testdata::BalanceIn(ReadFileText(archive + "7INITC1.DAT").substr(0, 64)),
                   archived[1]);

  // The archive's register is the register of the removed entries, running
  // balance and all.
  ASSERT_GT(registerOf2003.size(), 40u);
  EXPECT_EQ(RegisterLines(Report(archive, "CD", 1, 1, 3)), registerOf2003);

  // A second block delete is refused while the archive holds this account.
  EXPECT_NE(checking::BlockDeleteRefusal(1), "");
}

TEST_F(BlockDeleteTest, AFaultAtAnyStepLeavesTheOldOrTheFullyArchivedAccount) {
  const std::string oldFile = ReadFileText(dir_ / "7CHECK1.DAT");
  ASSERT_TRUE(Archive(1, 1, 4));
  const std::string newFile = ReadFileText(dir_ / "7CHECK1.DAT");
  const std::string newArchive = ReadFileText(dir_ / "ARCHIVE/7CHECK1.DAT");

  int steps = 0;
  bool sawOld = false, sawNew = false;
  for (int skip = 0;; ++skip) {
    WriteFileText(dir_ / "7CHECK1.DAT", oldFile);
    platform::DeleteFile(dir_ / "ARCHIVE/7CHECK1.DAT");
    platform::StartHeadless(std::string(50, 'x'));  // keys for the error boxes
    platform::InjectFileFault(platform::err::kDeviceIo, skip, 1000);
    const bool done = Archive(1, 1, 4);
    const bool reached = platform::PendingFileFaults() < 1000;
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();
    if (!reached) {
      EXPECT_TRUE(done);
      break;
    }
    ++steps;
    SCOPED_TRACE("fault after " + std::to_string(skip));
    ASSERT_TRUE(store::RecoverRewrites(dir_.path()));
    const std::string live = ReadFileText(dir_ / "7CHECK1.DAT");
    const bool archived = testing_support::FileExists(dir_ / "ARCHIVE/7CHECK1.DAT");
    if (live == oldFile) {
      EXPECT_FALSE(archived);
      EXPECT_FALSE(done);
      sawOld = true;
    } else {
      EXPECT_EQ(live, newFile);
      ASSERT_TRUE(archived);
      EXPECT_EQ(ReadFileText(dir_ / "ARCHIVE/7CHECK1.DAT"), newArchive);
      sawNew = true;
    }
  }
  EXPECT_GT(steps, 20);
  EXPECT_TRUE(sawOld && sawNew);
}

// The archive folder is the first thing made: a refusal is told (it is an
// error the handler would pass over for a read) and nothing changes.
TEST_F(BlockDeleteTest, AnArchiveFolderThatCannotBeMadeIsToldAndChangesNothing) {
  const std::string oldFile = ReadFileText(dir_ / "7CHECK1.DAT");
  platform::StartHeadless("x");  // the key for the error box
  platform::InjectFileFault(platform::err::kPermission, 0, 1, platform::FaultOn::Changes);
  EXPECT_FALSE(Archive(1, 1, 4));
  EXPECT_EQ(platform::LastFaultedOperation(), "make directory");
  EXPECT_EQ(G.ErrorState, state::kErrorShown);
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_EQ(ReadFileText(dir_ / "7CHECK1.DAT"), oldFile);
}

}  // namespace
