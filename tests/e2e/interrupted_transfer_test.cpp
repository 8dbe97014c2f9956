// Transfers killed at each of their file operations in turn: money moved
// between two sub-accounts of one account, between two accounts, and a
// period copied to another account. Each run is a child process that kills
// itself at file operation n; then the next start's recovery runs. After it
// the checking files are both as they were or both as a whole run leaves
// them, and every stored balance is what its records give. It checks the
// invariants of store/rewrite.h and store/changes.h: the records of both
// accounts go in one rewrite (R3, R4: both sides or neither), the inner
// scope adds the second account to the marker (C1), and the next start
// repairs the balances of both (C3).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/rewrite.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/dates.h"
#include "utilities/transfer.h"

namespace {

using state::G;
using namespace testing_support;

struct TransferCase {
  const char* name;
  std::function<void()> run;
};

const TransferCase kTransfers[] = {
    {"MoveBetweenSubAccounts",
     [] {
       utilities::MoveMoney({1, 1}, {1, 2}, {2003, 2, 1}, "Transfer", 25.0);
     }},
    {"MoveBetweenAccounts",
     [] {
       utilities::MoveMoney({1, 1}, {2, 1}, {2003, 2, 1}, "Transfer", 25.0);
     }},
    {"CopyAPeriod",
     [] {
       bool complete = false;
       utilities::CopyEntries({1, 1}, {2, 2}, {2003, 1, 1}, {2003, 1, 31}, complete);
     }},
};

constexpr int kSubAccounts = 2;

class InterruptedTransferTest : public ::testing::TestWithParam<TransferCase> {
 protected:
  std::string dir = TempDirectory();

  void SetUp() override { frame::ResetProgram(); }
  void TearDown() override { store::CloseAllFiles(); }

  // Two accounts of two sub-accounts each, whose balances match their
  // records: account 1 with an opening balance, a check and a deposit in
  // sub-account 1 and an opening balance in 2, account 2 with one deposit.
  void WriteFiles() const {
    using testdata::EntryRecordBytes;
    WriteFileBytes(dir + "7CHECK1.DAT", std::string(128, '\0') +
                                            EntryRecordBytes('O', 1000.00, 1, '*', 3) +
                                            EntryRecordBytes('C', 300.00, 1, '*', 4) +
                                            EntryRecordBytes('D', 200.00, 1, '*', 5) +
                                            EntryRecordBytes('O', 250.00, 2, '*', 6));
    WriteFileBytes(dir + "7SUBNM1.DAT", testdata::NameFile({"Joint", "Savings"}));
    WriteFileBytes(dir + "7INITC1.DAT",
                   testdata::StateRecord(900.00, 101) + testdata::StateRecord(250.00));
    WriteFileBytes(dir + "7CHECK2.DAT",
                   std::string(128, '\0') + testdata::EntryRecordBytes('D', 100.00, 1, '*', 3));
    WriteFileBytes(dir + "7SUBNM2.DAT", testdata::NameFile({"Main", "Other"}));
    WriteFileBytes(dir + "7INITC2.DAT", testdata::StateRecord(100.00) + testdata::StateRecord(0));
    std::remove((dir + store::kChangeMarker).c_str());
  }

  // Runs the transfer in a child process that kills itself at file
  // operation `crashAt` (never when negative); true when it was killed.
  bool RunKilledAt(int crashAt) const {
    WriteFiles();
    pid_t pid = fork();
    if (pid == 0) {
      StartWithKeys("");
      G.DataPath = dir;
      ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
      platform::CrashAtFileOperation(crashAt);
      RunUntilKeysEnd([] { GetParam().run(); });
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // What the next start does before the data is read; a key for the
  // message of corrected balances, if one is shown.
  void StartAgain() const {
    StartWithKeys("{Enter}");
    G.DataPath = dir;
    EXPECT_TRUE(store::RecoverRewrites(dir));
    store::RepairInterruptedChange();
    store::CloseAllFiles();
  }

  std::string CheckingFiles() const {
    return ReadFileBytes(dir + "7CHECK1.DAT") + "|" + ReadFileBytes(dir + "7CHECK2.DAT");
  }

  // Every sub-account's stored balance against its records, decoded here
  // from the bytes by hand: D, I, O add, C, W subtract.
  std::string BalancesOffTheirRecords(int account) const {
    const std::string file = ReadFileBytes(dir + "7CHECK" + std::to_string(account) + ".DAT");
    const std::string states = ReadFileBytes(dir + "7INITC" + std::to_string(account) + ".DAT");
    std::vector<double> records(kSubAccounts + 1, 0.0);
    for (size_t at = 128; at + 64 <= file.size(); at += 64) {
      const char kind = file[at];
      const double amount = testdata::DoubleAt(file, at + 11);
      const auto sub = static_cast<uint8_t>(file[at + 62]);
      if (sub < 1 || sub > kSubAccounts) continue;
      if (kind == 'D' || kind == 'I' || kind == 'O') records[sub] += amount;
      if (kind == 'C' || kind == 'W') records[sub] -= amount;
    }
    std::string off;
    for (int sub = 1; sub <= kSubAccounts; ++sub) {
      const double stored =
          testdata::BalanceIn(states.substr(static_cast<size_t>(sub - 1) * 64, 64));
      if (std::fabs(stored - records[sub]) >= 0.005)
        off += "account " + std::to_string(account) + " sub-account " + std::to_string(sub) +
               " stored " + std::to_string(stored) + ", records " + std::to_string(records[sub]) +
               "; ";
    }
    return off;
  }
};

TEST_P(InterruptedTransferTest, KilledAtEveryFileOperationBothSidesOrNeither) {
  WriteFiles();
  const std::string before = CheckingFiles();
  ASSERT_FALSE(RunKilledAt(-1));
  const std::string after = CheckingFiles();
  ASSERT_NE(after, before);
  EXPECT_EQ(BalancesOffTheirRecords(1) + BalancesOffTheirRecords(2), "");

  int kills = 0, oldOutcomes = 0, newOutcomes = 0;
  for (int n = 0; n < 2000 && RunKilledAt(n); ++n) {
    ++kills;
    StartAgain();
    const std::string now = CheckingFiles();
    EXPECT_TRUE(now == before || now == after)
        << "killed at file operation " << n << ": one side only";
    EXPECT_EQ(BalancesOffTheirRecords(1) + BalancesOffTheirRecords(2), "")
        << "killed at file operation " << n;
    EXPECT_FALSE(FileExists(dir + store::kChangeMarker)) << n;
    oldOutcomes += now == before;
    newOutcomes += now == after;
    if (HasFailure()) return;
  }
  EXPECT_GT(kills, 5);
  EXPECT_GT(oldOutcomes, 0);
  EXPECT_GT(newOutcomes, 0);
}

INSTANTIATE_TEST_SUITE_P(Transfers, InterruptedTransferTest, ::testing::ValuesIn(kTransfers),
                         [](const ::testing::TestParamInfo<TransferCase>& param) {
                           return param.param.name;
                         });

}  // namespace
