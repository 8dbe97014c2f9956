// Sorting data files from the organize menus, driven by keys: the files are
// hand-made byte by byte and the results read back the same way.
#include "names/sort.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/rewrite.h"
#include "tests/support/data_dir.h"
#include "tests/support/entry_bytes.h"
#include "tests/support/headless.h"
#include "tests/support/store_fixture.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {

using state::G;
using namespace testing_support;
using testdata::EntryFile;
using testdata::EntryDraft;
using testdata::Remarks;

EntryDraft Rec(const std::string& remark, int day, double seq, char kind = 'D') {
  EntryDraft s;
  s.kind = kind;
  s.day = day;
  s.remark = remark;
  s.seq = seq;
  return s;
}

// A state record holding a balance, a warning level or nothing at all.
std::string StateRecord(double balance, int16_t warnLevel = 0) {
  std::string r(64, '\0');
  r[0] = 26;
  testdata::PutLittleEndian(r, 2, static_cast<uint16_t>(warnLevel), 2);
  testdata::PutLittleEndian(r, 11, std::bit_cast<uint64_t>(balance), 8);
  r.replace(19, 25, std::string(25, ' '));
  return r;
}

class SortTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();

  void TearDown() override {
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();
  }

  // Runs a sort command with `keys`; true when it returned by itself.
  bool Run(const std::string& keys, void (*command)() = names::SortChecking) {
    StartWithKeys(keys);
    G.DataPath = dir;
    return RunUntilKeysEnd([&] {
      try {
        command();
      } catch (const ui::AbandonCommand&) {
      }
    });
  }
  std::string File(const std::string& name) const { return ReadFileBytes(dir + name); }
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(dir + name, bytes);
  }
};

TEST_F(SortTest, FileInOrderIsNotRewritten) {
  std::string file = EntryFile({Rec("a", 1, 3), Rec("b", 2, 4), Rec("c", 2, 5)});
  Write("7CHECK1.DAT", file);
  EXPECT_FALSE(Run("1{Enter}"));  // stops at the pause after the file

  EXPECT_EQ(ScreenText(3, 12, 31), "SORT SPACE REMAINING");
  EXPECT_EQ(ScreenText(3, 39, 64), "│ READING FILE 7CHECK1.DAT");
  EXPECT_EQ(ScreenText(4, 12, 32), "─────────────────────");
  EXPECT_EQ(ScreenText(5, 12, 33), "FILE RECORDS:   32694 ");  // 32,700 - next free record 6
  EXPECT_EQ(ScreenText(6, 12, 21), "BYTES RAM:");
  EXPECT_EQ(ScreenText(7, 12, 22), "DISK SPACE:");
  EXPECT_EQ(ScreenText(4, 39, 47), "│ SORTING");
  EXPECT_EQ(ScreenText(5, 39, 57), "│ NO SORT NECESSARY");
  EXPECT_EQ(ScreenText(6, 39, 50), "│ FINISHED  ");
  EXPECT_EQ(platform::AttributeAt(6, 41), ui::SlotAttribute(ui::kMessageColours));
  EXPECT_EQ(ScreenText(25, 1, 15), "PRESS SOMETHING");
  const auto& tones = platform::ToneLog();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones[tones.size() - 2].frequency, 1000);
  EXPECT_EQ(tones.back().frequency, 2000);
  EXPECT_EQ(File("7CHECK1.DAT"), file);
  EXPECT_EQ(testdata::FileNames(dir), std::vector<std::string>{"7CHECK1.DAT"});  // reading made no state file
}

TEST_F(SortTest, DeletedRecordIsDroppedAndTheRestRenumbered) {
  EntryDraft deleted = Rec("gone", 1, 4, 'Z');
  Write("7CHECK1.DAT", EntryFile({Rec("a", 1, 3), deleted, Rec("b", 2, 5), Rec("c", 3, 6)}));
  EXPECT_TRUE(Run("1{Enter} "));

  std::string expected =
      EntryFile({Rec("a", 1, 3), Rec("b", 2, 4), Rec("c", 3, 5)});  // record 1 copied, 2 empty
  EXPECT_EQ(File("7CHECK1.DAT"), expected);
  EXPECT_EQ(testdata::FileNames(dir), std::vector<std::string>{"7CHECK1.DAT"});  // reading made no state file
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

TEST_F(SortTest, SameDayGoesDepositThenChecksInNumberOrderWithSplitsTogether) {
  EntryDraft check1205 = Rec("1205", 5, 3, 'C');
  check1205.checkNo = 1205;
  EntryDraft check1201 = Rec("1201", 5, 4, 'C');
  check1201.checkNo = 1201;
  // A split check 1203 of the same day: line, main record, memo.
  EntryDraft line = Rec("split line", 5, 6, 'S');
  line.link = 'C';
  line.checkNo = 1203;
  EntryDraft main = Rec("split main", 5, 7, 'C');
  main.link = 'S';
  main.checkNo = 1203;
  EntryDraft memo = Rec("split memo", 5, 8, 'M');
  memo.link = 'C';
  memo.checkNo = 1203;
  Write("7CHECK1.DAT", EntryFile({check1205, check1201, Rec("deposit", 5, 5), line, main, memo,
                                  Rec("earlier", 4, 9, 'W')}));
  EXPECT_TRUE(Run("1{Enter} "));

  std::string file = File("7CHECK1.DAT");
  EXPECT_EQ(Remarks(file), (std::vector<std::string>{"earlier", "deposit", "1201", "split line",
                                                     "split main", "split memo", "1205"}));
  for (int n = 3; n <= 9; ++n) EXPECT_EQ(testdata::SeqOf(testdata::RecordAt(file, n)), n);
}

TEST_F(SortTest, UnknownKindAndMissingDayAreRepairedInPlaceOnly) {
  // Once repaired the records are in order (a deleted record of 1/2, then
  // 2/1), so the repairs are the only bytes that change.
  EntryDraft odd = Rec("odd", 2, 4, 'x');
  EntryDraft noDay = Rec("no day", 0, 5);
  noDay.month = 2;
  Write("7CHECK1.DAT", EntryFile({Rec("a", 1, 3), odd, noDay}));
  EXPECT_TRUE(Run("1{Enter} "));

  EntryDraft repairedOdd = odd;
  repairedOdd.kind = 'Z';
  repairedOdd.remark = "";
  repairedOdd.amount = 0;
  repairedOdd.seq = 2;
  EntryDraft repairedDay = noDay;
  repairedDay.day = 1;
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({Rec("a", 1, 3), repairedOdd, repairedDay}));

  // The next sort drops the record that became deleted.
  EXPECT_TRUE(Run("1{Enter} "));
  EXPECT_EQ(Remarks(File("7CHECK1.DAT")), (std::vector<std::string>{"a", "no day"}));
}

TEST_F(SortTest, AllAccountsRemoveUnusedFilesButKeepAStateFileHoldingASetting) {
  Write("7CHECK1.DAT", EntryFile({Rec("b", 2, 3), Rec("a", 1, 4)}));
  Write("7INITC1.DAT", StateRecord(100));
  Write("7check2.dat", EntryFile({Rec("d", 2, 3), Rec("c", 1, 4)}));
  Write("7INITC2.DAT", StateRecord(0));
  Write("7CHECK3.DAT", "");
  Write("7initc3.dat", StateRecord(0) + std::string(64, '\0'));  // nothing in it
  Write("7CHECK4.DAT", "");
  Write("7INITC4.DAT", StateRecord(0) + StateRecord(0, 200));  // a warning level set

  // Sorting from the unused account 3: it comes back as it was, and its
  // state file is not made again.
  StartWithKeys("17{Enter}  ");  // one key for each file that was sorted
  G.DataPath = dir;
  G.ActiveAccount = 3;
  G.Names.FileNumberText = "3";
  G.SubState.Balance = 12.5;
  ASSERT_TRUE(RunUntilKeysEnd([] { names::SortChecking(); }));

  EXPECT_EQ(testdata::FileNames(dir),
            (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT", "7INITC2.DAT", "7INITC4.DAT",
                                      "7check2.dat"}));
  EXPECT_EQ(Remarks(File("7CHECK1.DAT")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Remarks(File("7check2.dat")), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(G.ActiveAccount, 3);
  EXPECT_EQ(G.Names.FileNumberText, "3");
  EXPECT_EQ(G.SubState.Balance, 12.5);
}

TEST_F(SortTest, UnpaidBillsOfAnAccountWithNoneLeaveTheStateFileAlone) {
  Write("7UNPDB1.DAT", "");
  Write("7INITC1.DAT", StateRecord(0));
  EXPECT_TRUE(Run("1{Enter}", names::SortUnpaid));
  EXPECT_EQ(testdata::FileNames(dir), (std::vector<std::string>{"7INITC1.DAT"}));
}

TEST_F(SortTest, AccountOutsideTheRangeIsAskedAgainAndEscLeaves) {
  Write("7CHECK1.DAT", EntryFile({Rec("b", 2, 3), Rec("a", 1, 4)}));
  EXPECT_FALSE(Run("18{Enter}"));
  EXPECT_EQ(ScreenText(12, 35, 51), "Account to sort: ");
  EXPECT_EQ(ScreenText(13, 35, 53), "1-16 or 17 for ALL.");
  EXPECT_NE(ScreenText(25, 33, 55).find("1 TO 17"), std::string::npos);
  EXPECT_TRUE(Run("0{Enter}{Esc}"));
  EXPECT_EQ(Remarks(File("7CHECK1.DAT")), (std::vector<std::string>{"b", "a"}));
}

TEST_F(SortTest, InvestmentFileKeepsItsShares) {
  EntryDraft sale = Rec("sale", 9, 12.5, 'S');
  EntryDraft buy = Rec("buy", 2, 40, 'P');
  Write("7INVEST.DAT", EntryFile({sale, buy}));
  EXPECT_TRUE(Run(" ", names::SortInvestments));
  EXPECT_EQ(File("7INVEST.DAT"), EntryFile({buy, sale}));
}

TEST_F(SortTest, FileTooLargeIsRefusedBeforeAnythingChanges) {
  std::vector<EntryDraft> records(names::kMostRecordsToSort + 1, Rec("r", 2, 3));
  records.front().day = 0;             // would be repaired
  records.back() = Rec("last", 1, 3);  // and moved
  std::string file = EntryFile(records);
  Write("7CHECK1.DAT", file);
  EXPECT_FALSE(Run("1{Enter}"));
  EXPECT_EQ(ScreenText(4, 12, 52), "7CHECK1.DAT HAS TOO MANY RECORDS TO SORT:");
  EXPECT_EQ(File("7CHECK1.DAT"), file);
  EXPECT_EQ(testdata::FileNames(dir), std::vector<std::string>{"7CHECK1.DAT"});  // reading made no state file

  // One record fewer is sorted: the repaired first record and the last one
  // (both of 1/1 now) lead, in their old order.
  records.erase(records.end() - 2);
  Write("7CHECK1.DAT", EntryFile(records));
  EXPECT_TRUE(Run("1{Enter} "));
  std::string sorted = File("7CHECK1.DAT");
  EXPECT_EQ(sorted.size(), file.size() - 64);
  EXPECT_EQ(static_cast<int>(testdata::RecordAt(sorted, 3)[2]), 1);
  EXPECT_EQ(testdata::RemarkOf(testdata::RecordAt(sorted, 4)), "last");
}

// A fault at any one step of the sort leaves the old file or the new one,
// no work file and no handle open.
TEST_F(SortTest, FailureAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const std::string before = EntryFile({Rec("c", 3, 3), Rec("b", 2, 4), Rec("a", 1, 5)});
  const std::string after = EntryFile({Rec("a", 1, 3), Rec("b", 2, 4), Rec("c", 3, 5)});
  Write("7INITC1.DAT", StateRecord(5));
  bool sawOld = false, sawNew = false;
  for (int skip = 0; skip < 60; ++skip) {
    for (int error : {platform::err::kDiskFull, platform::err::kPermission}) {
      Write("7CHECK1.DAT", before);
      StartWithKeys("1{Enter}" + std::string(20, ' '));
      G.DataPath = dir;
      platform::InjectFileFault(error, skip, 1);
      RunUntilKeysEnd([] {
        try {
          names::SortChecking();
        } catch (const ui::AbandonCommand&) {
        }
      });
      platform::InjectFileFault(0, 0, 0);
      store::CloseAllFiles();
      std::string now = File("7CHECK1.DAT");
      EXPECT_TRUE(now == before || now == after) << "error " << error << " after " << skip;
      sawOld = sawOld || now == before;
      sawNew = sawNew || now == after;
      EXPECT_EQ(testdata::FileNames(dir), (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT"}))
          << "error " << error << " after " << skip;
      EXPECT_EQ(platform::OpenFileCount(), 0) << skip;
    }
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// The sort killed at random moments leaves the checking file whole: the
// old one or the sorted one.
TEST_F(SortTest, KilledSortLeavesTheOldFileOrTheNewOne) {
  std::vector<EntryDraft> reversed, sorted;
  const int count = 5000;
  for (int i = 0; i < count; ++i) {
    EntryDraft check = Rec("check", 5, i + 3, 'C');
    check.checkNo = static_cast<float>(count - i);
    reversed.push_back(check);
  }
  for (int i = 0; i < count; ++i) {
    EntryDraft check = reversed[static_cast<size_t>(count - 1 - i)];
    check.seq = i + 3;
    sorted.push_back(check);
  }
  const std::string before = EntryFile(reversed), after = EntryFile(sorted);
  Write("7INITC1.DAT", StateRecord(5));

  std::mt19937 random(20261221);
  // First a run to the end, to know how long a sort takes here.
  auto sortInChild = [&] {
    pid_t child = fork();
    if (child == 0) {
      StartWithKeys("1{Enter} ");
      G.DataPath = dir;
      RunUntilKeysEnd([] { names::SortChecking(); });
      _exit(0);
    }
    return child;
  };
  Write("7CHECK1.DAT", before);
  auto start = std::chrono::steady_clock::now();
  pid_t child = sortInChild();
  int status = 0;
  waitpid(child, &status, 0);
  auto full = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(File("7CHECK1.DAT"), after);

  for (int round = 0; round < 25; ++round) {
    Write("7CHECK1.DAT", before);
    std::uniform_int_distribution<long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(full).count());
    child = sortInChild();
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    std::string now = File("7CHECK1.DAT");
    ASSERT_TRUE(now == before || now == after) << "round " << round;
    // What the killed sort left beside the file goes at the next start.
    StartWithKeys("");
    EXPECT_TRUE(store::RecoverRewrites(dir));
    EXPECT_EQ(File("7CHECK1.DAT"), now);
    EXPECT_EQ(testdata::FileNames(dir), (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT"}));
  }
}

}  // namespace
