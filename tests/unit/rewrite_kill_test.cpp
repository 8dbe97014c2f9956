// The crash-safe rewrite under SIGKILL: a child process makes a change of
// three files and is killed part-way; what the next start finds, after its
// recovery, is every old file or every new one. It checks the invariants
// of store/rewrite.h: R1..R5 at every file operation of the change, R4 for
// a recovery that is itself cut short, R2 and R4 for kills inside a system
// call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/files.h"
#include "store/rewrite.h"
#include "tests/support/rewrite_fixture.h"
#include "tests/support/store_fixture.h"

namespace {

using namespace testdata::rewrite;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kOnDisk = {"7CHECK1.DAT", "7GROUP1.DAT", "7unpdb1.dat"};

class RewriteKillTest : public testdata::StoreTest {
 protected:
  // Starts a child that makes the change (killing itself before file
  // operation `crashAt` when that is 0 or more) and exits 0 when it
  // committed.
  pid_t StartChange(int crashAt = -1) {
    WriteFixtures(DataPath());
    pid_t pid = ::fork();
    if (pid == 0) {
      int status = 1;
      try {
        platform::CrashAtFileOperation(crashAt);
        status = RunChange(DataPath()) ? 0 : 1;
      } catch (...) {
        status = 2;
      }
      ::_exit(status);
    }
    return pid;
  }

  // Whether a journal or a temporary file is in the data directory.
  bool ChangeLeftSomething() const {
    for (const auto& name : testdata::FileNames(DataPath()))
      if (name == store::kRewriteJournal || name.rfind(store::kRewriteTempPrefix, 0) == 0)
        return true;
    return false;
  }

  // Runs the recovery as a start would; the files must be all old ('o') or
  // all new ('n'), with nothing else left in the directory.
  char RecoverAndClassify() {
    EXPECT_TRUE(store::RecoverRewrites(DataPath()));
    std::string after = ClassifyFiles(DataPath());
    EXPECT_TRUE(after == "ooo" || after == "nnn") << after;
    EXPECT_EQ(testdata::FileNames(DataPath()), kOnDisk);
    return after == "nnn" ? 'n' : 'o';
  }
};

int WaitFor(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return status;
}

bool Committed(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// A crash just before the first, second, ... file operation of the change,
// until the change gets through all of them (R1..R5).
TEST_F(RewriteKillTest, ACrashBeforeAnyFileOperation) {
  int crashes = 0;
  std::string outcomes;
  for (int crashAt = 0;; ++crashAt) {
    pid_t pid = StartChange(crashAt);
    ASSERT_GT(pid, 0);
    int status = WaitFor(pid);
    if (Committed(status)) break;
    ASSERT_TRUE(Killed(status)) << status;
    ++crashes;
    SCOPED_TRACE("crash before operation " + std::to_string(crashAt));
    outcomes += RecoverAndClassify();
    if (HasFailure()) return;
  }
  EXPECT_GT(crashes, 20);
  // Old up to the journal, new from there on: one change of sides only.
  std::string sorted = outcomes;
  std::sort(sorted.begin(), sorted.end(), [](char a, char b) { return a == 'o' && b == 'n'; });
  EXPECT_EQ(outcomes, sorted);
  EXPECT_NE(outcomes.find('o'), std::string::npos);
  EXPECT_NE(outcomes.find('n'), std::string::npos);
}

// A start that crashes while it completes an interrupted change: the next
// start completes it (R4).
TEST_F(RewriteKillTest, ACrashWhileRecovering) {
  int crashes = 0;
  for (int crashAt = 0;; ++crashAt) {
    WriteFixtures(DataPath());
    WriteInterruptedChange(DataPath());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      platform::CrashAtFileOperation(crashAt);
      bool recovered = false;
      try {
        recovered = store::RecoverRewrites(DataPath());
      } catch (...) {
      }
      ::_exit(recovered ? 0 : 1);
    }
    int status = WaitFor(pid);
    SCOPED_TRACE("crash before operation " + std::to_string(crashAt));
    EXPECT_EQ(RecoverAndClassify(), 'n');
    if (Committed(status) || HasFailure()) break;
    ASSERT_TRUE(Killed(status)) << status;
    ++crashes;
  }
  EXPECT_GT(crashes, 5);  // listing, reading the journal, renames, removals
}

// Kills after a random delay, which also falls inside a file operation
// (R2, R4).
TEST_F(RewriteKillTest, AKillAtARandomMoment) {
  // How long a change takes from fork to exit; the kills fall anywhere in
  // that time and a little after it.
  Clock::duration changeTime{};
  for (int i = 0; i < 3; ++i) {
    auto start = Clock::now();
    pid_t pid = StartChange();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Committed(WaitFor(pid)));
    changeTime = std::max(changeTime, Clock::now() - start);
    ASSERT_EQ(ClassifyFiles(DataPath()), "nnn");
  }

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto longest = std::chrono::duration_cast<std::chrono::microseconds>(changeTime) * 6 / 5;

  int runs = 0, interrupted = 0;
  std::string outcomes;
  // Kills land at random, so on a busy machine it may take more runs before
  // they have fallen before, inside and after the change: go on until they
  // have, within a bound.
  auto allSeen = [&] {
    return outcomes.find('o') != std::string::npos && outcomes.find('n') != std::string::npos &&
           interrupted > 0;
  };
  // A machine that grows busier after the timing above makes the change
  // outlast every delay: when a round of kills saw no change complete, the
  // delays reach twice as far.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (runs < 30 || (runs < 400 && !allSeen() && Clock::now() < deadline)) {
    ++runs;
    if (runs % 20 == 0 && outcomes.find('n') == std::string::npos) longest *= 2;
    std::uniform_int_distribution<long> delay(0, static_cast<long>(longest.count()));
    pid_t pid = StartChange();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = WaitFor(pid);
    ASSERT_TRUE(Killed(status) || Committed(status)) << status;
    if (ChangeLeftSomething()) ++interrupted;
    SCOPED_TRACE("run " + std::to_string(runs));
    outcomes += RecoverAndClassify();
    if (HasFailure()) return;
  }
  // The kills must have fallen before, inside and after the change.
  EXPECT_NE(outcomes.find('o'), std::string::npos);
  EXPECT_NE(outcomes.find('n'), std::string::npos);
  EXPECT_GT(interrupted, 0);
}

}  // namespace
