// A start after a crash in the middle of a rewrite: the change is finished
// before the first data file is read.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/startup.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/rewrite.h"
#include "tests/support/command_lines.h"
#include "tests/support/headless.h"
#include "tests/support/rewrite_fixture.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/companion.h"

namespace {

using namespace testing_support;

TEST(RewriteRecovery, AStartFinishesAnInterruptedChangeBeforeReadingTheAccounts) {
  std::string dir = TempDirectory();
  ScopedDirectory here(dir);
  WriteFileBytes(dir + "ACCOUNT.PW7", "\"Old Name\"\r\n");
  // The new account file waits under its temporary name; the journal
  // (checksum by hand) says it is to replace ACCOUNT.PW7.
  WriteFileBytes(dir + "7RW0000A.TMP", "\"Household\"\r\n");
  WriteFileBytes(dir + store::kRewriteJournal,
                 "PENNWISE REWRITE JOURNAL 1\n7RW0000A.TMP\tACCOUNT.PW7\nEND B4E8866A\n");
  WriteFileBytes(dir + "7RW0000B.TMP", "left over from a change that never committed");

  StartWithKeys("");
  RunUntilKeysEnd([] { frame::RunSession("Q"); });

  EXPECT_EQ(state::G.AccountNames[1].substr(0, 9), "Household");
  EXPECT_EQ(ReadFileBytes(dir + "ACCOUNT.PW7"), "\"Household\"\r\n");
  for (const char* gone : {"7RW0000A.TMP", "7RW0000B.TMP", store::kRewriteJournal})
    EXPECT_FALSE(FileExists(dir + gone)) << gone;
}

// A change of three files cut short after its first rename, with an entry
// cut short before its balance: the start cannot finish the renames (each
// one is refused, the disk full). It says so and names the files; Q quits,
// R opens the data read-only. Neither reads them as whole files nor writes
// them: no balance is "repaired" from the half-changed checking file, and
// the journal and the change marker stay for the next start, which, the
// disk mended, finishes the change.
TEST(RewriteRecovery, AChangeThatCannotBeFinishedAtStartIsNamedAndNothingReadsItsFiles) {
  namespace rw = testdata::rewrite;
  std::string dir = TempDirectory();
  ScopedDirectory here(dir);
  auto halfChanged = [&] {
    rw::WriteFixtures(dir);
    rw::WriteInterruptedChange(dir);
    std::filesystem::rename(dir + "7RW00A01.TMP", dir + "7CHECK1.DAT");
    WriteFileBytes(dir + store::kChangeMarker, "1\r\n");
  };
  auto untouched = [&] {
    EXPECT_EQ(rw::ClassifyFiles(dir), "noo");
    EXPECT_TRUE(FileExists(dir + store::kRewriteJournal));
    EXPECT_TRUE(FileExists(dir + store::kChangeMarker));
    EXPECT_FALSE(FileExists(dir + "7INITC1.DAT"));
  };
  auto start = [&](const std::string& keys) {
    StartWithKeys(keys);
    platform::InjectFileFault(platform::err::kDiskFull, 0, 1000, platform::FaultOn::Changes);
    const bool returned = RunUntilKeysEnd([] { frame::RunSession("Q"); });
    platform::InjectFileFault(0, 0, 0);
    return returned;
  };

  // A key for the disk-full box; the script ends at the question.
  halfChanged();
  EXPECT_FALSE(start(" "));
  const std::string screen = platform::ScreenText();
  for (const char* said : {"A change of the data files was cut short and cannot be finished:",
                           "some of these files are new, the others are still old.",
                           "7CHECK1.DAT  7unpdb1.dat  7GROUP1.DAT",
                           "R  Open it read-only: figures may be half old, half new", "Q  Quit"})
    EXPECT_NE(screen.find(said), std::string::npos) << said << "\n" << screen;
  untouched();

  EXPECT_TRUE(start(" q"));
  untouched();

  // Read-only, the entry form is refused, and the lock is left for a start
  // that may finish the change.
  EXPECT_FALSE(start(" ra"));
  EXPECT_TRUE(state::G.DataReadOnly);
  EXPECT_FALSE(platform::HoldsDirectoryLock());
  EXPECT_NE(platform::ScreenText().find("The data is open read-only: a change of its files"),
            std::string::npos)
      << platform::ScreenText();
  untouched();

  StartWithKeys("");
  RunUntilKeysEnd([] { frame::RunSession("Q"); });
  EXPECT_FALSE(state::G.DataReadOnly);
  EXPECT_EQ(rw::ClassifyFiles(dir), "nnn");
  EXPECT_FALSE(FileExists(dir + store::kRewriteJournal));
}

// The sample account with a change cut short in its renames: the checking
// file is to gain a deposit "Settled first" (its new content waits under
// its temporary name), and a change marker names the account, whose stored
// balances (none yet) do not match its records.
class UtilitiesSettleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdata::WriteSampleAccount(dir_);
    old_ = ReadFileBytes(dir_ + "7CHECK1.DAT");
    testdata::Rec deposit;
    deposit.amount = 10;
    deposit.remark = "Settled first";
    const testdata::Bytes added =
        testdata::RecordBytes(deposit, static_cast<double>(old_.size() / 64 + 1));
    new_ = old_ + std::string(added.begin(), added.end());
    WriteFileBytes(dir_ + "7RW00C01.TMP", new_);
    WriteFileBytes(dir_ + store::kRewriteJournal,
                   testdata::rewrite::JournalOf({{"7RW00C01.TMP", "7CHECK1.DAT"}}));
    WriteFileBytes(dir_ + store::kChangeMarker, "1\r\n");
  }
  void ExpectUntouched() {
    EXPECT_EQ(ReadFileBytes(dir_ + "7CHECK1.DAT"), old_);
    EXPECT_TRUE(FileExists(dir_ + store::kRewriteJournal));
    EXPECT_TRUE(FileExists(dir_ + store::kChangeMarker));
    EXPECT_FALSE(FileExists(dir_ + "7INITC1.DAT"));
  }
  void ExpectSettled() {
    EXPECT_EQ(ReadFileBytes(dir_ + "7CHECK1.DAT"), new_);
    EXPECT_FALSE(FileExists(dir_ + store::kRewriteJournal));
    EXPECT_FALSE(FileExists(dir_ + store::kChangeMarker));
    EXPECT_TRUE(FileExists(dir_ + "7INITC1.DAT"));
  }
  // The companion run as Pennwise hands it the export; `failing` refuses
  // every change to the disk (disk full).
  bool RunExportScreen(const std::string& keys, bool failing) {
    WriteFileBytes(
        dir_ + "CONFIG.PW7",
        "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n"
        "4\r\n\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"UE\"\r\n");
    StartWithKeys(keys);
    if (failing)
      platform::InjectFileFault(platform::err::kDiskFull, 1, 1000, platform::FaultOn::Changes);
    const bool returned = RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
    platform::InjectFileFault(0, 0, 0);
    return returned;
  }

  std::string dir_ = TempDirectory();
  ScopedDirectory here_{dir_};
  std::string old_, new_;
};

// The utilities' screens: nothing runs on half-changed files; once the
// change can be finished it is, with the balances, before the command.
TEST_F(UtilitiesSettleTest, TheCompanionSettlesTheDataBeforeItsCommandOrRunsNone) {
  // A key for the disk-full box; the script ends at the window.
  EXPECT_FALSE(RunExportScreen(" ", true));
  const std::string screen = platform::ScreenText();
  for (const char* said : {"A change of the data files was cut short and cannot be finished:",
                           "7CHECK1.DAT", "NOTHING WAS DONE: PRESS ANY KEY TO RETURN TO PENNWISE"})
    EXPECT_NE(screen.find(said), std::string::npos) << said << "\n" << screen;
  EXPECT_TRUE(RunExportScreen("  ", true));  // and the key returns to Pennwise
  EXPECT_EQ(platform::ScreenText().find("EXPORT DATA"), std::string::npos);
  ExpectUntouched();

  // The balances' window comes before the export's screen, with the
  // renames made; after its key the export's screen is there.
  EXPECT_FALSE(RunExportScreen("", false));
  EXPECT_NE(platform::ScreenText().find("A change was cut short before it was complete."),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_EQ(ReadFileBytes(dir_ + "7CHECK1.DAT"), new_);
  EXPECT_FALSE(RunExportScreen(" ", false));
  EXPECT_NE(platform::ScreenText().find("EXPORT DATA"), std::string::npos)
      << platform::ScreenText();
  ExpectSettled();
}

// The command line's import and export: exit status 1 and a message naming
// the files while the change cannot be finished, nothing read or written;
// then the change finished and the balances corrected (and said) before
// the export reads the checking file.
TEST_F(UtilitiesSettleTest, TheCommandLineSettlesTheDataFirstOrRefuses) {
  const std::vector<std::vector<std::string>> commands = CommandLinesReadingAccount1(dir_);
  for (const auto& args : commands) {
    std::string out, err;
    frame::ResetProgram();  // as the program starts
    platform::InjectFileFault(platform::err::kDiskFull, 0, 1000, platform::FaultOn::Changes);
    EXPECT_EQ(utilities::RunCommandLine(args, out, err), 1) << args[0];
    platform::InjectFileFault(0, 0, 0);
    EXPECT_EQ(out, "") << args[0];
    EXPECT_NE(err.find("a change of the data files was cut short and cannot be finished "
                       "(7CHECK1.DAT: some are new, the others old): "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("DISK FULL"), std::string::npos) << err;
    EXPECT_NE(err.find("; nothing was done"), std::string::npos) << err;
    ExpectUntouched();
  }

  std::string out, err;
  frame::ResetProgram();
  EXPECT_EQ(utilities::RunCommandLine(commands[1], out, err), 0) << err;
  EXPECT_NE(out.find("Settled first"), std::string::npos) << out;
  EXPECT_NE(err.find("the balance of account 1, sub-account 1 did not match its records and has "
                     "been corrected"),
            std::string::npos)
      << err;
  ExpectSettled();
}

}  // namespace
