// The day's backup as a user meets it: entries typed on the checking entry
// screen, with the data files read back as bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "checking/entry.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/dates.h"

namespace {

using state::G;
using namespace testing_support;
using namespace testdata;

class BackupsEntryTest : public ::testing::Test {
 protected:
  std::string dir = TempDirectory();
  const std::string oldCheck = std::string(128, '\0') + EntryRecordBytes('D', 100, 1);
  const std::string oldState = StateRecord(100, 1041);

  void SetUp() override {
    store::EnableAutomaticBackups(true);
    frame::ResetProgram();
    WriteFileBytes(dir + "7GROUP1.DAT", NameFile({"Food", "Rent"}));
    WriteFileBytes(dir + "7SUBNM1.DAT", NameFile({"Household"}));
    WriteFileBytes(dir + "7CHECK1.DAT", oldCheck);
    WriteFileBytes(dir + "7INITC1.DAT", oldState);
  }
  void TearDown() override {
    store::EnableAutomaticBackups(false);
    store::CloseAllFiles();
  }

  // One run of the program on `date`: the entry screen with `keys`.
  void Run(const std::string& keys, const std::string& date = "01-05-2003") {
    StartWithKeys(keys, date);
    G.DataPath = dir;
    ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
    RunUntilKeysEnd([] { checking::CheckingEntry(); });
    store::CloseAllFiles();
  }

  static std::string Check(const std::string& remark, const std::string& amount) {
    return "C{Enter}{Enter}{Enter}{Enter}{Enter}" + remark + "{Enter}" + amount +
           "{Enter}{Enter}1{End}";
  }

  size_t Records() const { return ReadFileBytes(dir + "7CHECK1.DAT").size() / 64; }
};

TEST_F(BackupsEntryTest, TheDaysFirstEntryIsBackedUpBeforeAndTheSecondIsNot) {
  Run(Check("Grocer", "25"));
  ASSERT_EQ(Records(), 4u);
  const std::string today = dir + "BACKUP/2003-01-05/";
  EXPECT_EQ(ReadFileBytes(today + "7CHECK1.DAT"), oldCheck);
  EXPECT_EQ(ReadFileBytes(today + "7INITC1.DAT"), oldState);
  EXPECT_EQ(ReadFileBytes(today + "7GROUP1.DAT"), NameFile({"Food", "Rent"}));

  // A second entry in the same run and one in the next run of the day.
  Run(Check("Baker", "5") + Check("Butcher", "7"));
  ASSERT_EQ(Records(), 6u);
  EXPECT_EQ(ReadFileBytes(today + "7CHECK1.DAT"), oldCheck);
  EXPECT_EQ(ReadFileBytes(today + "7INITC1.DAT"), oldState);
  ASSERT_EQ(store::ListBackups(dir).size(), 1u);

  // Looking without changing anything makes no backup on the next day.
  Run("{Esc}", "01-06-2003");
  EXPECT_EQ(store::ListBackups(dir).size(), 1u);
}

TEST_F(BackupsEntryTest, AFailedBackupIsToldAndTheEntryIsSavedAllTheSame) {
  // A file where the day's temporary folder goes makes the backup fail.
  std::filesystem::create_directory(dir + "BACKUP");
  WriteFileBytes(dir + "BACKUP/2003-01-05.PART", "in the way");

  Run(Check("Grocer", "25"));  // the keys end at the first box
  const std::string box = "FAULTY DEVICE INPUT/OUTPUT";
  EXPECT_EQ(ScreenText(11, 28, 27 + static_cast<int>(box.size())), box);
  EXPECT_EQ(Records(), 3u);

  Run(Check("Grocer", "25") + "xx");  // a key for the box and one for the notice
  EXPECT_EQ(Records(), 4u);
  EXPECT_TRUE(store::ListBackups(dir).empty());
  EXPECT_EQ(ReadFileBytes(dir + "BACKUP/2003-01-05.PART"), "in the way");
}

}  // namespace
