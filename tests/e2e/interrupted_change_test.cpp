// Checking entry killed at random moments: whatever the moment, after the
// next start every sub-account's stored balance equals what its records
// give, and no record is torn. Each run of entries is a child process fed a
// key script through the headless console; the test kills it with SIGKILL
// and then starts the program's repair as a start-up would. It checks the
// invariants of store/changes.h: the marker is there whenever a record may
// be unposted (C1), the next start makes every balance that of the records
// and removes the marker (C3), whatever records the kill left (C4).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "checking/editdelete.h"
#include "checking/entry.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/dates.h"
#include "ui/errors.h"

namespace {

using state::G;
using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr int kSubAccounts = 3;

// A session of entries of every shape that writes more than one record or
// posts more than once: a check copied to a second sub-account, a deposit
// for all sub-accounts, a split check with a memo, a withdrawal, and a
// plain deposit. Each ends on a fresh form.
std::string EntryKeys(int rounds) {
  const std::string check =
      "C{Enter}{Enter}{Enter}{Enter}{Enter}Grocer{Enter}25{Enter}{Enter}2{Enter}1{Enter}3{End}";
  const std::string depositForAll =
      "D{Enter}{Enter}{Enter}{Enter}Pay day{Enter}100{Enter}{Enter}3{Enter}all{End}";
  const std::string splitWithMemo =
      "C{Enter}{Enter}{Enter}{Enter}{Enter}Market{Enter}{Enter}{Enter}1"
      "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}YY{Enter}"
      "Food{Enter}10{Enter}{Enter}1{Enter}{Enter}{Enter}"
      "Soap{Enter}15.50{Enter}y2{Enter}{Enter}N{Enter}"
      "Paid cash!{Enter}";
  const std::string withdrawal =
      "W{Enter}{Enter}{Enter}{Enter}Cash{Enter}40{Enter}{Enter}1{Enter}2{End}";
  const std::string deposit = "D{Enter}{Enter}{Enter}{Enter}Refund{Enter}12.34{Enter}{Enter}3{End}";
  std::string keys;
  for (int round = 0; round < rounds; ++round)
    keys += check + depositForAll + splitWithMemo + withdrawal + deposit;
  return keys + "{Esc}";
}

class InterruptedChangeTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();

  void SetUp() override {
    frame::ResetProgram();
    WriteFiles();
  }
  void TearDown() override { store::CloseAllFiles(); }

  void WriteFiles() const {
    WriteFileBytes(dir + "7GROUP1.DAT", testdata::NameFile({"Food", "Rent", "^Salary"}));
    WriteFileBytes(dir + "7SUBNM1.DAT", testdata::NameFile({"Household", "Savings", "Travel"}));
    std::string states;
    for (int sub = 1; sub <= kSubAccounts; ++sub) states += testdata::StateRecord(0, 1041);
    WriteFileBytes(dir + "7INITC1.DAT", states);
    WriteFileBytes(dir + "7CHECK1.DAT", "");
    std::remove((dir + store::kChangeMarker).c_str());
  }

  // Runs the entries of `rounds` rounds in a child process and kills it
  // `after` its start, or lets it kill itself at file operation
  // `killAtOperation` (neither when negative). Returns how long it ran and
  // whether it was killed.
  Clock::duration RunEntries(int rounds, Clock::duration after, int64_t killAtOperation,
                             bool* killed = nullptr) const {
    const std::string keys = EntryKeys(rounds);
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      StartWithKeys(keys);
      platform::CrashAtFileOperation(static_cast<int>(killAtOperation));
      G.DataPath = dir;
      ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
      RunUntilKeysEnd([] { checking::CheckingEntry(); });
      _exit(0);
    }
    if (after >= Clock::duration::zero()) {
      std::this_thread::sleep_until(start + after);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (killed != nullptr) *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return Clock::now() - start;
  }

  // The balances the records give, decoded here from the bytes by hand:
  // D, I, O add, C, W subtract, per sub-account.
  std::vector<double> BalancesOfRecords() const {
    std::string file = ReadFileBytes(dir + "7CHECK1.DAT");
    std::vector<double> balances(kSubAccounts + 1, 0.0);
    for (size_t at = 128; at + 64 <= file.size(); at += 64) {
      const char kind = file[at];
      const double amount = testdata::DoubleAt(file, at + 11);
      const auto sub = static_cast<uint8_t>(file[at + 62]);
      if (sub < 1 || sub > kSubAccounts) continue;
      if (kind == 'D' || kind == 'I' || kind == 'O') balances[sub] += amount;
      if (kind == 'C' || kind == 'W') balances[sub] -= amount;
    }
    return balances;
  }

  std::vector<double> StoredBalances() const {
    std::string states = ReadFileBytes(dir + "7INITC1.DAT");
    std::vector<double> balances(kSubAccounts + 1, 0.0);
    for (int sub = 1; sub <= kSubAccounts; ++sub)
      balances[sub] = testdata::BalanceIn(states.substr(static_cast<size_t>(sub - 1) * 64, 64));
    return balances;
  }

  bool BalancesMatchRecords() const {
    std::vector<double> records = BalancesOfRecords();
    std::vector<double> stored = StoredBalances();
    for (int sub = 1; sub <= kSubAccounts; ++sub)
      if (std::fabs(records[sub] - stored[sub]) >= 0.005) return false;
    return true;
  }

  // What the next start does before anything else reads the data; a key
  // for the message, if one is shown.
  void StartAgain() const {
    StartWithKeys("{Enter}");
    G.DataPath = dir;
    store::RepairInterruptedChange();
    store::CloseAllFiles();
  }
};

// The outcome of one kill, checked after the next start.
struct KillCounts {
  int kills = 0, unposted = 0, markers = 0;
};

// Not a timing test: the run time only spreads the kills over the run.
// C1, C3, C4.
TEST_F(InterruptedChangeTest, EveryBalanceEqualsItsRecordsAfterAKillAndTheNextStart) {
  const Clock::duration whole = RunEntries(3, Clock::duration(-1), -1);
  ASSERT_TRUE(BalancesMatchRecords()) << "the finished run itself";
  ASSERT_FALSE(FileExists(dir + store::kChangeMarker));
  const size_t wholeSize = ReadFileBytes(dir + "7CHECK1.DAT").size();
  ASSERT_GT(wholeSize, 128u);

  std::mt19937 random(20261221);
  std::uniform_int_distribution<int64_t> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  int unposted = 0, markers = 0;
  constexpr int kKills = 20;
  for (int kill = 0; kill < kKills; ++kill) {
    WriteFiles();
    RunEntries(3, std::chrono::microseconds(moment(random)), -1);
    const std::string file = ReadFileBytes(dir + "7CHECK1.DAT");
    EXPECT_EQ(file.size() % 64, 0u) << "torn record after kill " << kill;
    if (!BalancesMatchRecords()) ++unposted;
    if (FileExists(dir + store::kChangeMarker)) ++markers;
    StartAgain();
    EXPECT_TRUE(BalancesMatchRecords()) << "kill " << kill;
    EXPECT_FALSE(FileExists(dir + store::kChangeMarker)) << "kill " << kill;
  }
  std::printf("%d kills: %d left records not posted, %d left a marker\n", kKills, unposted,
              markers);
}

// The same at every file operation of a round of the five entries: each
// point between a record and its balance is hit once (C1, C3, C4).
TEST_F(InterruptedChangeTest, KilledAtEveryFileOperationTheNextStartRepairs) {
  int kills = 0, unposted = 0;
  for (int64_t operation = 0;; ++operation) {
    WriteFiles();
    bool killed = false;
    RunEntries(1, Clock::duration(-1), operation, &killed);
    if (!killed) break;  // the round got through: every point has been hit
    ++kills;
    ASSERT_EQ(ReadFileBytes(dir + "7CHECK1.DAT").size() % 64, 0u) << "operation " << operation;
    if (!BalancesMatchRecords()) ++unposted;
    StartAgain();
    EXPECT_TRUE(BalancesMatchRecords()) << "killed at operation " << operation;
    EXPECT_FALSE(FileExists(dir + store::kChangeMarker)) << "operation " << operation;
  }
  EXPECT_GT(kills, 20);
  EXPECT_GT(unposted, 0);  // the points the repair is there for were reached
  std::printf("%d kills, one at each file operation: %d left records not posted\n", kills,
              unposted);
}

// Edit/delete: a split deposit with a memo, two checks and an opening
// balance, the balances matching; then one change or delete, killed at each
// of its file operations in turn (C1, C3).
class InterruptedEditTest : public InterruptedChangeTest {
 protected:
  void WriteRegister() const {
    std::string memo = testdata::EntryRecordBytes('M', 0, 1, 'D', 6);
    memo.replace(11, 8, "January ");
    const std::string records[] = {
        testdata::EntryRecordBytes('S', 60, 1, 'D', 3), testdata::EntryRecordBytes('S', 40, 1, 'D', 4),
        testdata::EntryRecordBytes('D', 100, 1, 'B', 5), memo, memo,
        testdata::EntryRecordBytes('C', 25, 1, '*', 8), testdata::EntryRecordBytes('C', 10, 3, '*', 9),
        testdata::EntryRecordBytes('O', 500, 1, '*', 10)};
    std::string file(128, '\0');
    for (const auto& r : records) file += r;
    // Every record is in purchase group 1; the checks carry their numbers
    // (a single at offset 6).
    for (size_t at = 128 + 10; at < file.size(); at += 64) file[at] = 1;
    for (size_t check : {5u, 6u})
      testdata::PutLittleEndian(file, 128 + check * 64 + 6, std::bit_cast<uint32_t>(1040.0f + static_cast<float>(check)), 4);
    WriteFileBytes(dir + "7CHECK1.DAT", file);
    WriteFileBytes(dir + "7INITC1.DAT", testdata::StateRecord(575, 1041) +
                                            testdata::StateRecord(0, 1041) +
                                            testdata::StateRecord(-10, 1041));
  }

  // Runs the edit/delete screen on `keys` in a child that kills itself at
  // file operation `operation`; true when it was killed.
  bool EditKilledAt(const std::string& keys, int operation) const {
    pid_t pid = fork();
    if (pid == 0) {
      StartWithKeys(keys);
      platform::CrashAtFileOperation(operation);
      G.DataPath = dir;
      ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
      try {
        RunUntilKeysEnd([] { checking::EditChecking(); });
      } catch (const ui::AbandonCommand&) {
      }
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

TEST_F(InterruptedEditTest, KilledAtEveryFileOperationOfAnEditOrDeleteTheNextStartRepairs) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"delete split deposit with memo", "D3{End}Y{End}"},
      {"delete one split line", "S2{End}Y{End}"},
      {"change check amount", "C6{End}{Enter}{Enter}{Enter}{Enter}{Enter}30{End}"},
  };
  for (const Case& c : cases) {
    WriteRegister();
    ASSERT_TRUE(BalancesMatchRecords()) << c.name;
    const std::string original = ReadFileBytes(dir + "7CHECK1.DAT");
    int kills = 0, unposted = 0;
    for (int operation = 0;; ++operation) {
      WriteRegister();
      std::remove((dir + store::kChangeMarker).c_str());
      if (!EditKilledAt(c.keys, operation)) break;
      ++kills;
      ASSERT_EQ(ReadFileBytes(dir + "7CHECK1.DAT").size() % 64, 0u) << c.name << " " << operation;
      if (!BalancesMatchRecords()) ++unposted;
      StartAgain();
      EXPECT_TRUE(BalancesMatchRecords()) << c.name << ": killed at operation " << operation;
    }
    // The finished change itself keeps balances and records together.
    EXPECT_TRUE(BalancesMatchRecords()) << c.name;
    EXPECT_NE(ReadFileBytes(dir + "7CHECK1.DAT"), original) << c.name;  // it was made
    EXPECT_GT(unposted, 0) << c.name;  // points between a record and its balance were hit
    std::printf("%s: %d kills, %d left records not posted\n", c.name, kills, unposted);
  }
}

}  // namespace
