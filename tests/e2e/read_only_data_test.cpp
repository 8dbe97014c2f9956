// A data directory the user may read but not change (a write-protected
// medium, another user's files): the entry screen shows the data as it is,
// says once that it is read-only, and a save shows the write-protected
// error and changes nothing. Also: looking at a directory makes no files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "checking/entry.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "tests/support/store_fixture.h"
#include "tests/support/unprivileged.h"
#include "ui/dates.h"
#include "ui/errors.h"

namespace {

using state::G;
using namespace testing_support;
namespace fs = std::filesystem;

class ReadOnlyDataTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();
  std::string files;  // every file's bytes before the test, to compare

  void SetUp() override {
    frame::ResetProgram();
    WriteFileBytes(dir + "7GROUP1.DAT", testdata::NameFile({"Food", "Rent", "^Salary"}));
    WriteFileBytes(dir + "7SUBNM1.DAT", testdata::NameFile({"Household", "Savings"}));
    WriteFileBytes(dir + "7INITC1.DAT", testdata::StateRecord(100, 1041) + testdata::StateRecord(7));
    WriteFileBytes(dir + "7CHECK1.DAT",
                   std::string(128, '\0') + testdata::EntryRecordBytes('O', 100, 1, '*', 3));
    MakeReadOnlyForEveryone(dir);
    files = Snapshot();
  }
  void TearDown() override {
    store::CloseAllFiles();
    fs::permissions(dir, fs::perms::owner_all);
  }

  std::string Snapshot() const {
    std::string all;
    for (const auto& name : testdata::FileNames(dir)) all += name + ":" + ReadFileBytes(dir + name) + "\n";
    return all;
  }

  // Runs the entry screen as the other user; true when it was abandoned.
  // With `inStartDirectory` the data path is empty (the directory the
  // program starts in), as a new configuration has it.
  bool Run(const std::string& keys, bool inStartDirectory = false) {
    StartWithKeys(keys);
    G.DataPath = inStartDirectory ? "" : dir;
    ScopedDirectory start(inStartDirectory ? dir : fs::current_path().string());
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
    AsUnprivilegedUser user;
    try {
      RunUntilKeysEnd([] { checking::CheckingEntry(); });
    } catch (const ui::AbandonCommand&) {
      return true;
    }
    return false;
  }
};

TEST_F(ReadOnlyDataTest, DataIsShownAsItIsSaidOnceAndNothingIsSaved) {
  for (bool inStartDirectory : {false, true}) {
    Run("", inStartDirectory);
    EXPECT_EQ(ScreenText(7, 29, 57), "■ ■ ■  Warning Message  ■ ■ ■") << inStartDirectory;
    EXPECT_EQ(ScreenText(11, 28, 55), "Data directory is read-only:") << inStartDirectory;
    EXPECT_EQ(ScreenText(12, 28, 56), "entries are shown, not saved.") << inStartDirectory;
  }

  // Once dismissed, it does not come back as more files are opened; the
  // form shows the stored balance, the next check number and the groups.
  Run("{Enter}C{Enter}");
  EXPECT_EQ(ScreenText(11, 62, 74), "$      100.00");
  EXPECT_EQ(ScreenText(5, 53, 58), " 1042 ");
  EXPECT_EQ(ScreenText(2, 57, 58), " 2");  // the entry would be record 2
  EXPECT_EQ(ScreenText(15, 5, 12), "  1 Food");

  // Saving a check: the write-protected error, and every file as it was.
  const std::string check =
      "{Enter}C{Enter}{Enter}{Enter}{Enter}{Enter}Grocer{Enter}25{Enter}{Enter}2{End}";
  Run(check);
  EXPECT_EQ(ScreenText(11, 28, 57), "SYSTEM DISK IS WRITE PROTECTED");
  EXPECT_TRUE(Run(check + "{Enter}"));
  EXPECT_EQ(Snapshot(), files);
}

// Where nothing can be saved the day's backup is not tried: the write's own
// box is the only one (a failed backup would add two).
TEST_F(ReadOnlyDataTest, TheDaysBackupIsNotTriedWhereNothingCanBeSaved) {
  store::EnableAutomaticBackups(true);
  const bool abandoned =
      Run("{Enter}C{Enter}{Enter}{Enter}{Enter}{Enter}Grocer{Enter}25{Enter}{Enter}2{End}{Enter}");
  store::EnableAutomaticBackups(false);
  EXPECT_TRUE(abandoned);
  EXPECT_EQ(Snapshot(), files);
}

TEST(LookingAtADirectory, MakesNoFiles) {
  frame::ResetProgram();
  const std::string dir = TempDirectory();
  StartWithKeys("{Esc}");
  G.DataPath = dir;
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  EXPECT_TRUE(RunUntilKeysEnd([] { checking::CheckingEntry(); }));
  store::CloseAllFiles();
  EXPECT_EQ(testdata::FileNames(dir), std::vector<std::string>{});
}

}  // namespace
