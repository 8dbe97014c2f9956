// A data directory whose lock another program holds: Pennwise says who
// holds it and offers read-only or quit; read-only repairs nothing at
// start and refuses every command that writes; a write that gets past the
// commands is refused too; the command line refuses with exit status 1.
// The other program is stood in for by a lock taken here on the lock file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/config.h"
#include "frame/startup.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "tests/support/command_lines.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/errors.h"
#include "utilities/companion.h"

namespace {

using state::G;
using namespace testing_support;

class DataLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sub-account 1 holds a deposit of 100, but its stored balance says 0
    // and a change marker names the account: a start that repairs
    // corrects it.
    WriteFileBytes(dir_ + "7CHECK1.DAT",
                   std::string(128, '\0') + testdata::EntryRecordBytes('D', 100, 1, '*', 3));
    WriteFileBytes(dir_ + "7INITC1.DAT", testdata::StateRecord(0, 1041));
    WriteFileBytes(dir_ + store::kChangeMarker, "1\r\n");
    holder_ = ::open((dir_ + platform::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder_, 0);
    ASSERT_EQ(::flock(holder_, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(holder_, "4711 UTILPW7.OVL\n", 17), 17);
    before_ = Files();
  }
  void TearDown() override {
    if (holder_ >= 0) ::close(holder_);
    store::CloseAllFiles();
  }

  std::string Files() const {
    return ReadFileBytes(dir_ + "7CHECK1.DAT") + ReadFileBytes(dir_ + "7INITC1.DAT") +
           ReadFileBytes(dir_ + store::kChangeMarker);
  }
  bool Run(const std::string& keys) {
    StartWithKeys(keys);
    return RunUntilKeysEnd([] { frame::RunSession("Q"); });
  }

  std::string dir_ = TempDirectory();
  ScopedDirectory here_{dir_};
  int holder_ = -1;
  std::string before_;
};

TEST_F(DataLockTest, TheStartSaysWhoHoldsTheDataAndQuitTouchesNothing) {
  EXPECT_FALSE(Run(""));
  const std::string screen = platform::ScreenText();
  EXPECT_NE(screen.find("is in use:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("UTILPW7.OVL (process 4711) is changing it."), std::string::npos) << screen;
  EXPECT_NE(screen.find("R  Open it read-only"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Q  Quit"), std::string::npos) << screen;

  EXPECT_TRUE(Run("q"));
  EXPECT_EQ(Files(), before_);
  EXPECT_FALSE(platform::HoldsDirectoryLock());

  // Once the other program has ended, the start takes the lock and repairs.
  ::close(holder_);
  holder_ = -1;
  EXPECT_FALSE(Run("x"));
  EXPECT_TRUE(platform::HoldsDirectoryLock());
  EXPECT_FALSE(FileExists(dir_ + store::kChangeMarker));
  EXPECT_NEAR(testdata::BalanceIn(ReadFileBytes(dir_ + "7INITC1.DAT")), 100, 0.001);
}

TEST_F(DataLockTest, ReadOnlyRefusesEveryCommandThatWrites) {
  // Entry, edit, balancing, bills, sorting, warning level, investments, a
  // name list, the accounts (their names are saved), the owner's name,
  // transfer and import, check printing and repair: each is refused with
  // the same message before it starts.
  // (The Checking menu is open at start: its items go by their letter.)
  for (const char* command : {"a", "e", "b", "p", "oc", "w", "ia", "ie", "ga", "nsa", "nm", "sn",
                              "ut", "um", "cb", "sr"}) {
    EXPECT_FALSE(Run("r" + std::string(command))) << command;
    const std::string screen = platform::ScreenText();
    EXPECT_NE(screen.find("The data is open read-only"), std::string::npos) << command << "\n"
                                                                            << screen;
    EXPECT_NE(screen.find("READ-ONLY: PRESS ANY KEY"), std::string::npos) << command;
    EXPECT_TRUE(G.DataReadOnly);
  }
  // Back at the menu after the message; a report is not refused.
  EXPECT_FALSE(Run("rax"));
  EXPECT_EQ(platform::ScreenText().find("The data is open read-only"), std::string::npos);
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
  EXPECT_FALSE(Run("rr"));
  EXPECT_EQ(platform::ScreenText().find("The data is open read-only"), std::string::npos);
  EXPECT_TRUE(Run("rq{Enter}"));
  EXPECT_EQ(Files(), before_);  // nor was the interrupted change repaired
}

// Read-only writes no CONFIG.PW7 either (the program holding the data may
// be using it): not on quitting, not on handing over to a companion, which
// gets the MenuCode with the read-only choice instead, through the exec's
// environment.
TEST_F(DataLockTest, ReadOnlyLeavesTheConfigurationFileAlone) {
  const std::string config = dir_ + "CONFIG.PW7";
  EXPECT_TRUE(Run("rq{Enter}"));
  EXPECT_FALSE(FileExists(config));

  // The hand-over to the utilities for an export (as RunCompanion makes it
  // before the exec).
  EXPECT_FALSE(Run("r"));
  ASSERT_TRUE(G.DataReadOnly);
  std::string code = "UE";
  frame::ConfigFile(frame::kConfigSaveCurrent, code);
  EXPECT_FALSE(FileExists(config));
  platform::MarkReadOnlyChoice();
  platform::PrepareHandOver();
  const char* handed = std::getenv(platform::kHandedOnConfigVariable);
  ASSERT_NE(handed, nullptr);
  const std::string text = handed;
  platform::UndoHandOver();
  EXPECT_EQ(std::getenv(platform::kHandedOnConfigVariable), nullptr);

  // The companion, a program of its own, finds the text and its MenuCode.
  frame::ResetProgram();
  ::setenv(platform::kHandedOnConfigVariable, text.c_str(), 1);
  code.clear();
  frame::ConfigFile(frame::kConfigLoad, code);
  EXPECT_EQ(code, "UE");
  EXPECT_EQ(std::getenv(platform::kHandedOnConfigVariable), nullptr);
  EXPECT_FALSE(FileExists(config));
  frame::ResetProgram();
}

// A change of the data path moves the lock: to a directory another
// program holds (the question again, read-only chosen), and from there to a
// free one, where the commands write again.
TEST_F(DataLockTest, ADataPathChangeTakesTheNewDirectorysLock) {
  const std::string free = TempDirectory();
  ScopedDirectory there(free);
  // Each session starts in `free`, without the path the last one saved.
  auto runFromFree = [&](const std::string& keys) {
    std::remove((free + "CONFIG.PW7").c_str());
    return Run(keys);
  };
  const std::string toHeld = "dd" + dir_ + "{Enter}";
  EXPECT_FALSE(runFromFree(toHeld));
  EXPECT_NE(platform::ScreenText().find("UTILPW7.OVL (process 4711) is changing it."),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_FALSE(runFromFree(toHeld + "rca"));
  EXPECT_NE(platform::ScreenText().find("The data is open read-only"), std::string::npos);
  EXPECT_TRUE(FileExists(dir_ + store::kChangeMarker));  // not repaired: the holder's

  // (The DOS portal's menu stays open after the change.)
  EXPECT_FALSE(runFromFree(toHeld + "rd" + free + "{Enter}ca"));
  EXPECT_FALSE(G.DataReadOnly);
  EXPECT_NE(platform::ScreenText().find("CHECKING DATA ENTRY"), std::string::npos)
      << platform::ScreenText();
  EXPECT_TRUE(platform::HoldsDirectoryLock());
  EXPECT_EQ(Files(), before_);
}

TEST_F(DataLockTest, AWriteThatGetsPastTheCommandsIsRefused) {
  StartWithKeys("x");
  G.DataPath = dir_;
  G.DataReadOnly = true;
  ASSERT_TRUE(store::OpenEntryFile(1, 1));
  G.Record.Kind = 'C';
  EXPECT_THROW(store::WriteEntry(G.Record), ui::AbandonCommand);
  StartWithKeys("");
  G.DataPath = dir_;
  G.DataReadOnly = true;
  EXPECT_THROW(store::ChangeScope change(1), platform::ScriptEnded);  // at the error's box
  EXPECT_NE(platform::ScreenText().find("WRITE PROTECTED"), std::string::npos)
      << platform::ScreenText();
  store::CloseAllFiles();
  EXPECT_EQ(Files(), before_);
}

TEST_F(DataLockTest, TheCommandLineRefusesWithExitStatusOne) {
  const std::vector<std::vector<std::string>> commands = CommandLinesReadingAccount1(dir_);
  for (const auto& args : commands) {
    std::string out, err;
    frame::ResetProgram();  // as the program starts
    EXPECT_EQ(utilities::RunCommandLine(args, out, err), 1) << args[0];
    EXPECT_EQ(out, "") << args[0];
    EXPECT_NE(err.find("is in use: UTILPW7.OVL (process 4711) is changing it; nothing was done"),
              std::string::npos)
        << err;
  }
  EXPECT_EQ(Files(), before_);
}

}  // namespace
