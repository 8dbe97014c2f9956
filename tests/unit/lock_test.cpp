// The data directory's lock: held by one process at a time, naming its
// holder, never following what stands in the lock file's place, and
// handed on through an exec.
#include "platform/lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/system.h"
#include "tests/support/headless.h"
#include "tests/support/store_fixture.h"

namespace {

using platform::LockOutcome;

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::UnlockDirectory(); }
  void TearDown() override {
    platform::UnlockDirectory();
    ::unsetenv(platform::kHandedOnLockVariable);
  }

  // A child process that takes the lock of `dir_` as `program` and holds it
  // until HoldingChildEnds.
  pid_t StartHoldingChild(const std::string& program) {
    int ready[2], done[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(done[1]);
      platform::LockHolder holder;
      const char taken =
          platform::LockDirectory(dir_, program, holder) == LockOutcome::Taken ? 'y' : 'n';
      ssize_t ignored = ::write(ready[1], &taken, 1);
      char c = 0;
      ignored = ::read(done[0], &c, 1);
      (void)ignored;
      ::_exit(0);
    }
    char taken = 0;
    EXPECT_EQ(::read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(done[0]);
    release_ = done[1];
    return pid;
  }
  void HoldingChildEnds(pid_t pid) {
    ::close(release_);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  // What a child process makes of the lock while this one holds it.
  LockOutcome ChildsOutcome(platform::LockHolder& holder) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The copy of this process's descriptor is no lock of the child's own
      // (closing it leaves the parent's lock held).
      platform::UnlockDirectory();
      platform::LockHolder seen;
      const LockOutcome outcome = platform::LockDirectory(dir_, "second", seen);
      const std::string text = std::to_string(static_cast<int>(outcome)) + " " +
                               std::to_string(seen.pid) + " " + seen.program;
      ssize_t ignored = ::write(report[1], text.data(), text.size());
      (void)ignored;
      ::_exit(0);
    }
    ::close(report[1]);
    char text[256] = {};
    const ssize_t got = ::read(report[0], text, sizeof text - 1);
    ::close(report[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_GT(got, 0);
    char* rest = nullptr;
    const auto outcome = static_cast<LockOutcome>(std::strtol(text, &rest, 10));
    holder.pid = std::strtol(rest, &rest, 10);
    holder.program = *rest == ' ' ? rest + 1 : rest;
    return outcome;
  }

  std::string dir_ = testing_support::TempDirectory();
  int release_ = -1;
};

TEST_F(LockTest, OneProcessAtATimeAndTheOthersAreToldWhoHasIt) {
  const pid_t child = StartHoldingChild("UTILPW7.OVL");
  platform::LockHolder holder;
  EXPECT_EQ(platform::LockDirectory(dir_, "Pennwise", holder), LockOutcome::HeldElsewhere);
  EXPECT_EQ(holder.pid, child);
  EXPECT_EQ(holder.program, "UTILPW7.OVL");
  EXPECT_FALSE(platform::HoldsDirectoryLock());

  HoldingChildEnds(child);  // the lock goes with its process
  EXPECT_EQ(platform::LockDirectory(dir_, "Pennwise", holder), LockOutcome::Taken);
  EXPECT_TRUE(platform::HoldsDirectoryLock());
  EXPECT_EQ(platform::LockDirectory(dir_, "SETUPPW7.OVL", holder),
            LockOutcome::Taken);  // held already
  EXPECT_EQ(ChildsOutcome(holder), LockOutcome::HeldElsewhere);
  EXPECT_EQ(holder.pid, ::getpid());
  EXPECT_EQ(holder.program, "SETUPPW7.OVL");

  // Another directory: this one's lock is given up.
  const std::string other = testing_support::TempDirectory();
  EXPECT_EQ(platform::LockDirectory(other, "Pennwise", holder), LockOutcome::Taken);
  EXPECT_EQ(ChildsOutcome(holder), LockOutcome::Taken);
  platform::UnlockDirectory();
  EXPECT_FALSE(platform::HoldsDirectoryLock());
}

TEST_F(LockTest, WhatStandsInTheLockFilesPlaceIsNeverFollowedOrWaitedFor) {
  const std::string outside = testing_support::TempDirectory() + "important";
  testdata::WriteFileText(outside, "keep me");
  ASSERT_EQ(::symlink(outside.c_str(), (dir_ + platform::kLockFileName).c_str()), 0);
  platform::LockHolder holder;
  EXPECT_EQ(platform::LockDirectory(dir_, "Pennwise", holder), LockOutcome::HeldElsewhere);
  EXPECT_EQ(testdata::ReadFileText(outside), "keep me");

  const std::string fifoDir = testing_support::TempDirectory();
  ASSERT_EQ(::mkfifo((fifoDir + platform::kLockFileName).c_str(), 0600), 0);
  EXPECT_EQ(platform::LockDirectory(fifoDir, "Pennwise", holder), LockOutcome::HeldElsewhere);
  EXPECT_FALSE(platform::HoldsDirectoryLock());

  EXPECT_EQ(platform::LockDirectory(dir_ + "missing/", "Pennwise", holder),
            LockOutcome::NoLockFile);
}

// The descriptor goes through the exec of a program that takes this one's
// place, named in the environment; nothing else started inherits it.
TEST_F(LockTest, TheLockIsHandedOnThroughAnExec) {
  platform::LockHolder holder;
  ASSERT_EQ(platform::LockDirectory(dir_, "Pennwise", holder), LockOutcome::Taken);
  const std::string show = "readlink /proc/self/fd/${PENNWISE_DATA_LOCK:-none} || echo none";
  std::string output;
  ASSERT_EQ(platform::CaptureProgram("/bin/sh", {"-c", show}, output), 0);
  EXPECT_EQ(output, "none\n");

  platform::PrepareHandOver();
  ASSERT_EQ(platform::CaptureProgram("/bin/sh", {"-c", show}, output), 0);
  EXPECT_NE(output.find(platform::kLockFileName), std::string::npos) << output;
  platform::UndoHandOver();
  ASSERT_EQ(platform::CaptureProgram("/bin/sh", {"-c", show}, output), 0);
  EXPECT_EQ(output, "none\n");

  // What the new program finds in the variable.
  const struct {
    const char* value;
    platform::HandedOn handedOn;
  } cases[] = {{"-", platform::HandedOn::ReadOnly},
               {"", platform::HandedOn::Nothing},
               {"x7", platform::HandedOn::Nothing},
               {"1", platform::HandedOn::Nothing},
               {"999999", platform::HandedOn::Nothing}};
  for (const auto& c : cases) {
    platform::UnlockDirectory();
    ::setenv(platform::kHandedOnLockVariable, c.value, 1);
    EXPECT_EQ(platform::TakeHandedOnLock(), c.handedOn) << c.value;
    EXPECT_EQ(std::getenv(platform::kHandedOnLockVariable), nullptr) << c.value;
    EXPECT_FALSE(platform::HoldsDirectoryLock()) << c.value;
  }
}

}  // namespace
