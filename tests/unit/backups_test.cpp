// The day's backup of the data files: when it is made, what it holds, how
// many days stay, what a crash or a full disk leaves, and the restore.
// Fixtures are hand-made files in a fresh data directory; results are read
// back as bytes and directory listings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/changes.h"
#include "store/channels.h"
#include "store/namefiles.h"
#include "store/restorebackup.h"
#include "store/rewrite.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "utilities/companion.h"
#include "utilities/importer.h"

namespace {

using state::G;
using namespace testing_support;
using testdata::EntryRecordBytes;
using testdata::StateRecord;

// The tests of this file run with the day's backup on, as the program does.
class ScopedAutomaticBackups {
 public:
  ScopedAutomaticBackups() { store::EnableAutomaticBackups(true); }
  ~ScopedAutomaticBackups() { store::EnableAutomaticBackups(false); }
};

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void MakeDir(const std::string& path) { std::filesystem::create_directories(path); }

class BackupsTest : public ::testing::Test {
 protected:
  ScopedAutomaticBackups on;
  std::string dir = TempDirectory();
  const std::string oldCheck = EntryRecordBytes('C', 25, 1) + EntryRecordBytes('D', 100, 1);
  const std::string oldState = StateRecord(75);
  const std::string newRecord = EntryRecordBytes('D', 9, 1);

  void SetUp() override {
    Start("");
    WriteFileBytes(dir + "7CHECK1.DAT", oldCheck);
    WriteFileBytes(dir + "7INITC1.DAT", oldState);
    WriteFileBytes(dir + "ACCOUNT.PW7", "\"Home\"\r\n");
    WriteFileBytes(dir + "NOTES.TXT", "not ours");
  }
  void TearDown() override { store::CloseChannel(store::kEntryChannel); }

  // A new run of the program on `date` with `keys` for any box it shows.
  void Start(const std::string& keys, const std::string& date = "01-05-2003") {
    StartWithKeys(keys, date);
    G.DataPath = dir;
  }

  // One record appended to the checking file through the program's write.
  bool WriteEntry() {
    EXPECT_TRUE(
        store::OpenChannel(store::kEntryChannel, dir + "7CHECK1.DAT", platform::OpenMode::Records));
    bool ok = store::WriteRecord(store::kEntryChannel, 3,
                                 reinterpret_cast<const uint8_t*>(newRecord.data()), 64);
    store::CloseChannel(store::kEntryChannel);
    return ok;
  }

  std::string Backup() const { return dir + "BACKUP/"; }
};

TEST(BackupFileNames, OnlyTheDataFilesOfTheProgramAreCopied) {
  const struct {
    const char* name;
    bool data;
  } cases[] = {
      {"7CHECK1.DAT", true},   {"7check16.dat", true},         {"7UNPDB2.DAT", true},
      {"7INITC12.DAT", true},  {"7GROUP3.DAT", true},          {"7SUBNM9.DAT", true},
      {"7INVEST.DAT", true},   {"7INVCAT.DAT", true},          {"ACCOUNT.PW7", true},
      {"7CHECK17.DAT", false}, {"7CHECK0.DAT", false},         {"7CHECK01.DAT", false},
      {"7CHECK.DAT", false},   {"CONFIG.PW7", false},          {"BACKUP.PW7", false},
      {"7REWRITE.JNL", false}, {"7RW0A1B2.TMP", false},        {"7CHANGE.MRK", false},
      {"IMPORT1.PW7", false},  {"7CHECK1.DAT.1-1.new", false},
  };
  for (const auto& c : cases) EXPECT_EQ(store::IsDataFileName(c.name), c.data) << c.name;
}

// What an export or a picture may not replace: the data files and the files
// the program keeps beside them, in any directory and letter case.
TEST(BackupFileNames, AnOutputNeverNamesADataFileOrOneOfTheProgramsOwn) {
  const struct {
    const char* path;
    bool refused;
  } cases[] = {
      {"/d/7CHECK1.DAT", true},       {"7group2.dat", true},     {"/d/PENNWISE.LCK", true},
      {"pennwise.lck", true},         {"/d/7CHANGE.MRK", true},  {"7REWRITE.JNL", true},
      {"/start/CONFIG.PW7", true},    {"BACKUP.PW7", true},      {"/d/EXPORT1.CSV", false},
      {"/d/PENNWISE.LCK.CSV", false}, {"/d/7CHECK1.CSV", false}, {"CONFIG.PW7/x.csv", false},
  };
  for (const auto& c : cases) EXPECT_EQ(store::NamesDataFile(c.path), c.refused) << c.path;
  for (const char* own : {store::kChangeMarker, store::kRewriteJournal})
    EXPECT_TRUE(store::NamesDataFile(std::string("/d/") + own)) << own;
}

// What the import keeps beside the data is backed up and restored with it;
// an output never replaces it either.
TEST(BackupFileNames, TheImportsOwnFilesGoWithTheData) {
  const struct {
    const char* name;
    bool backedUp;
  } cases[] = {
      {"IMPORT1.PW7", true},  {"import16.pw7", true}, {"RULES3.PW7", true},
      {"CSVREAD.PW7", true},  {"7CHECK1.DAT", true},  {"IMPORT17.PW7", false},
      {"IMPORT0.PW7", false}, {"IMPORT1.NEW", false}, {"RULES.PW7", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::IsBackedUpFileName(c.name), c.backedUp) << c.name;
    EXPECT_EQ(store::NamesDataFile(std::string("/d/") + c.name), c.backedUp) << c.name;
  }
}

TEST_F(BackupsTest, TheImportsFilesAreInTheDaysBackup) {
  WriteFileBytes(dir + "IMPORT1.PW7", "\"ID\",\"F1\",\"S1\"\r\n");
  WriteFileBytes(dir + "RULES1.PW7", "SHELL*,Car\r\n");
  WriteFileBytes(dir + "CSVREAD.PW7", "readings\r\n");
  ASSERT_TRUE(WriteEntry());
  const std::string today = Backup() + "2003-01-05/";
  EXPECT_EQ(Listing(today), (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT", "ACCOUNT.PW7",
                                                      "CSVREAD.PW7", "IMPORT1.PW7", "RULES1.PW7"}));
  EXPECT_EQ(ReadFileBytes(today + "RULES1.PW7"), "SHELL*,Car\r\n");
}

TEST_F(BackupsTest, DaysKeptComeFromTheSettingFileWithTenForAnythingElse) {
  const struct {
    const char* contents;  // nullptr: no file
    int days;
  } cases[] = {{nullptr, 10}, {"3\r\n", 3}, {"0\r\n", 0},    {" 7 \r\n", 7}, {"365", 365},
               {"366", 10},   {"-1", 10},   {"abc\r\n", 10}, {"", 10},       {"12x", 10}};
  for (const auto& c : cases) {
    std::filesystem::remove(dir + "BACKUP.PW7");
    if (c.contents != nullptr) WriteFileBytes(dir + "BACKUP.PW7", c.contents);
    EXPECT_EQ(store::BackupDaysKept(dir), c.days) << (c.contents ? c.contents : "(none)");
  }
}

TEST_F(BackupsTest, SavedDaysReadBackAndAFailedOrWrongSaveKeepsTheFile) {
  ASSERT_TRUE(store::SaveBackupDaysKept(dir, 4));
  EXPECT_EQ(ReadFileBytes(dir + "BACKUP.PW7"), "4\r\n");
  EXPECT_EQ(store::BackupDaysKept(dir), 4);

  EXPECT_FALSE(store::SaveBackupDaysKept(dir, 366));
  EXPECT_FALSE(store::SaveBackupDaysKept(dir, -1));
  Start("x");  // the key for the error box
  platform::InjectFileFault(platform::err::kDiskFull);
  EXPECT_FALSE(store::SaveBackupDaysKept(dir, 0));
  EXPECT_EQ(store::BackupDaysKept(dir), 4);
}

// B3 of store/backups.h.
TEST_F(BackupsTest, FirstWriteOfTheDayBacksUpTheOldBytesAndTheNextWritesDoNot) {
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(Backup()), std::vector<std::string>{"2003-01-05"});
  const std::string today = Backup() + "2003-01-05/";
  EXPECT_EQ(Listing(today),
            (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT", "ACCOUNT.PW7"}));
  EXPECT_EQ(ReadFileBytes(today + "7CHECK1.DAT"), oldCheck);
  EXPECT_EQ(ReadFileBytes(today + "7INITC1.DAT"), oldState);
  EXPECT_EQ(ReadFileBytes(today + "ACCOUNT.PW7"), "\"Home\"\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), oldCheck + newRecord);

  // The same day, in this run and in the next one: no second backup, and
  // the first keeps the bytes from before the day's first change.
  ASSERT_TRUE(WriteEntry());
  Start("");
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(Backup()), std::vector<std::string>{"2003-01-05"});
  EXPECT_EQ(ReadFileBytes(today + "7CHECK1.DAT"), oldCheck);

  // The next day's first write makes the next day's backup.
  Start("", "01-06-2003");
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(Backup()), (std::vector<std::string>{"2003-01-05", "2003-01-06"}));
  EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-06/7CHECK1.DAT"), oldCheck + newRecord);
}

// B3.
TEST_F(BackupsTest, EveryKindOfWriteToTheDataMakesTheBackupFirst) {
  // A whole-file rewrite (sort, pack, renumber) ...
  {
    store::Rewrite change(dir);
    store::RecordWriter* out = change.Add("7INITC1.DAT", 64);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Put(reinterpret_cast<const uint8_t*>(StateRecord(1).data())));
    ASSERT_TRUE(change.Commit());
  }
  EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-05/7INITC1.DAT"), oldState);
  // ... and the account file, on the next day.
  Start("", "01-06-2003");
  G.AccountNames[1] = "Work";
  ASSERT_TRUE(store::WriteAccountNames());
  EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-06/ACCOUNT.PW7"), "\"Home\"\r\n");
  EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-06/7INITC1.DAT"), StateRecord(1));

  // A change of several records (an edit, a delete): the backup is made
  // when the change begins, before its marker, and none inside it.
  Start("", "01-07-2003");
  {
    store::ChangeScope change(1);
    EXPECT_TRUE(platform::FileExists(dir + store::kChangeMarker));
    EXPECT_EQ(Listing(Backup() + "2003-01-07/"),
              (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT", "ACCOUNT.PW7"}));
    G.BackupCheckedFor.clear();  // even were it not noted, the change's writes make none
    ASSERT_TRUE(WriteEntry());
  }
  EXPECT_EQ(Listing(Backup()),
            (std::vector<std::string>{"2003-01-05", "2003-01-06", "2003-01-07"}));
}

// B5.
TEST_F(BackupsTest, RotationKeepsTheNewestDaysWithEveryBackupOfADay) {
  WriteFileBytes(dir + "BACKUP.PW7", "3\r\n");
  for (const char* name :
       {"2002-12-30", "2002-12-31", "2003-01-01", "2003-01-02", "2003-01-02-2"}) {
    MakeDir(Backup() + name);
    WriteFileBytes(Backup() + name + "/7CHECK1.DAT", "old");
  }
  MakeDir(Backup() + "MINE");  // not a backup: never touched
  ASSERT_TRUE(WriteEntry());
  // Three days: today's, 01-02 (both of its backups) and 01-01.
  EXPECT_EQ(Listing(Backup()), (std::vector<std::string>{"2003-01-01", "2003-01-02", "2003-01-02-2",
                                                         "2003-01-05", "MINE"}));
}

// B5.
TEST_F(BackupsTest, RotationNeverRemovesTheNewBackupWhenTheClockWentBack) {
  WriteFileBytes(dir + "BACKUP.PW7", "1\r\n");
  MakeDir(Backup() + "2003-02-01");
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(Backup()), (std::vector<std::string>{"2003-01-05", "2003-02-01"}));
}

TEST_F(BackupsTest, NoughtDaysTurnsTheBackupsOffAndKeepsTheOldOnes) {
  WriteFileBytes(dir + "BACKUP.PW7", "0\r\n");
  MakeDir(Backup() + "2002-12-30");
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(Backup()), std::vector<std::string>{"2002-12-30"});
  EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), oldCheck + newRecord);
}

// B1, B2: the folders a stop while a backup is written or removed leaves.
TEST_F(BackupsTest, AHalfWrittenOrHalfRemovedFolderIsNoBackupAndGoesAtTheNextOne) {
  MakeDir(Backup() + "2003-01-05.PART");
  WriteFileBytes(Backup() + "2003-01-05.PART/7CHECK1.DAT", oldCheck.substr(0, 10));
  MakeDir(Backup() + "2003-01-01.OLD");
  WriteFileBytes(Backup() + "2003-01-01.OLD/7CHECK1.DAT", "x");
  EXPECT_TRUE(store::ListBackups(dir).empty());

  // Today's half backup does not count as today's: a whole one is made.
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(Backup()), std::vector<std::string>{"2003-01-05"});
  EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-05/7CHECK1.DAT"), oldCheck);
  const std::vector<store::BackupInfo> listed = store::ListBackups(dir);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "2003-01-05");
  EXPECT_EQ(listed[0].files, 3);
  EXPECT_EQ(listed[0].bytes, static_cast<int64_t>(oldCheck.size() + oldState.size() + 8));
}

TEST_F(BackupsTest, AnEmptyDataPathHasNothingToBackUp) {
  dir = TempDirectory();
  Start("");
  ASSERT_TRUE(WriteEntry());
  EXPECT_FALSE(platform::DirectoryExists(Backup()));
}

// A full disk at each file operation of the backup in turn: the user is
// told, the entry is written all the same, and what is left is either no
// backup or a whole one (B4).
TEST_F(BackupsTest, AFailedBackupIsToldAndTheWriteGoesOnWithNoHalfBackupLeft) {
  bool failedBackupSeen = false;
  for (int skip = 0; skip < 60; ++skip) {
    SCOPED_TRACE(skip);
    std::filesystem::remove_all(Backup());
    WriteFileBytes(dir + "7CHECK1.DAT", oldCheck);
    Start("xxxx");
    ASSERT_TRUE(
        store::OpenChannel(store::kEntryChannel, dir + "7CHECK1.DAT", platform::OpenMode::Records));
    platform::InjectFileFault(platform::err::kDiskFull, skip);
    const bool written = store::WriteRecord(store::kEntryChannel, 3,
                                            reinterpret_cast<const uint8_t*>(newRecord.data()), 64);
    const bool reached = platform::PendingFileFaults() == 0;
    platform::InjectFileFault(0, 0, 0);
    store::CloseChannel(store::kEntryChannel);
    if (!reached) break;
    const std::vector<std::string> left = Listing(Backup());
    if (written) {
      EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), oldCheck + newRecord);
    } else {
      // The fault fell on the write itself, after the backup.
      EXPECT_EQ(left, std::vector<std::string>{"2003-01-05"});
      continue;
    }
    if (left.empty()) {
      failedBackupSeen = true;
    } else {
      ASSERT_EQ(left, std::vector<std::string>{"2003-01-05"});
      EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-05/7CHECK1.DAT"), oldCheck);
      EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-05/7INITC1.DAT"), oldState);
    }
  }
  EXPECT_TRUE(failedBackupSeen);
}

TEST_F(BackupsTest, AFailedBackupShowsTheDiskFullBoxThenTheNotice) {
  const std::string boxLine = "DISK FULL.  START NEW DISK";
  const std::string noticeLine = "No backup could be made today;";
  // Every file operation after the channel's open fails.
  Start("");  // no key: the script ends at the first box
  platform::InjectFileFault(platform::err::kDiskFull, 1, 1000);
  EXPECT_FALSE(RunUntilKeysEnd([&] { WriteEntry(); }));
  EXPECT_EQ(ScreenText(11, 28, 27 + static_cast<int>(boxLine.size())), boxLine);

  store::CloseChannel(store::kEntryChannel);
  Start("x");  // one key: the script ends at the notice
  platform::InjectFileFault(platform::err::kDiskFull, 1, 1000);
  EXPECT_FALSE(RunUntilKeysEnd([&] { WriteEntry(); }));
  platform::InjectFileFault(0, 0, 0);
  EXPECT_EQ(ScreenText(11, 28, 27 + static_cast<int>(noticeLine.size())), noticeLine);
  EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), oldCheck);  // not yet written
}

// Links planted under BACKUP/ where the clean-up removes folders: a
// half-written and a half-removed folder, and an old day that rotation
// prunes, all leading to a folder of files that must stay. None is
// followed, each stays and the warning names them (B6).
TEST_F(BackupsTest, TheCleanUpNeverFollowsALinkAndNamesTheLinksItLeft) {
  const std::string important = TempDirectory();
  WriteFileBytes(important + "letters.txt", "mine");
  WriteFileBytes(important + "7CHECK1.DAT", "mine too");
  WriteFileBytes(dir + "BACKUP.PW7", "1\r\n");
  MakeDir(Backup());
  const std::vector<std::string> links = {"2002-12-30", "2003-01-01.OLD", "2003-01-05.PART"};
  for (const std::string& name : links) std::filesystem::create_symlink(important, Backup() + name);
  MakeDir(Backup() + "2003-01-02.OLD");  // a folder of its own with a link in it
  std::filesystem::create_symlink(important + "letters.txt",
                                  Backup() + "2003-01-02.OLD/7CHECK1.DAT");
  // A data file that is a link is not copied through either.
  std::filesystem::create_symlink(important + "letters.txt", dir + "7GROUP1.DAT");

  Start("");  // the keys end at the warning
  EXPECT_FALSE(RunUntilKeysEnd([&] { WriteEntry(); }));
  EXPECT_EQ(ScreenText(11, 28, 57), "Link left alone, not followed:");
  EXPECT_EQ(ScreenText(12, 28, 59), "BACKUP/2002-12-30 and 4 more    ");
  store::CloseChannel(store::kEntryChannel);
  Start("");  // the day's backup is there now: no warning
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(Listing(important), (std::vector<std::string>{"7CHECK1.DAT", "letters.txt"}));
  EXPECT_EQ(ReadFileBytes(important + "letters.txt"), "mine");
  EXPECT_EQ(ReadFileBytes(important + "7CHECK1.DAT"), "mine too");
  for (const std::string& name : links)
    EXPECT_TRUE(std::filesystem::is_symlink(Backup() + name)) << name;
  EXPECT_TRUE(std::filesystem::is_symlink(Backup() + "2003-01-02.OLD/7CHECK1.DAT"));
  // Today's backup is made beside them, without the linked data file.
  EXPECT_EQ(Listing(Backup() + "2003-01-05-2/"),
            (std::vector<std::string>{"7CHECK1.DAT", "7INITC1.DAT", "ACCOUNT.PW7"}));
  EXPECT_EQ(store::ListBackups(dir).size(), 1u);
}

// B6.
TEST_F(BackupsTest, ABackupFolderThatIsALinkIsNeitherUsedNorEmptied) {
  const std::string elsewhere = TempDirectory();
  WriteFileBytes(elsewhere + "2003-01-04.OLD/7CHECK1.DAT", "");
  std::filesystem::create_directories(elsewhere + "2003-01-04.OLD");
  WriteFileBytes(elsewhere + "2003-01-04.OLD/7CHECK1.DAT", "theirs");
  std::filesystem::create_symlink(elsewhere, dir + "BACKUP");
  Start("xxx");  // the warning, the error box and the notice
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(ReadFileBytes(elsewhere + "2003-01-04.OLD/7CHECK1.DAT"), "theirs");
  EXPECT_EQ(Listing(elsewhere), std::vector<std::string>{"2003-01-04.OLD"});
  EXPECT_TRUE(store::ListBackups(dir).empty());
  EXPECT_EQ(ReadFileBytes(dir + "7CHECK1.DAT"), oldCheck + newRecord);
}

// Data files of 0600 in a data directory of 0700: the backup's folders
// allow no more than the data directory, its copies no more than the files.
TEST_F(BackupsTest, TheBackupIsAsPrivateAsTheData) {
  auto modeOf = [](const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  };
  ::chmod(dir.c_str(), 0700);
  for (const char* name : {"7CHECK1.DAT", "7INITC1.DAT", "ACCOUNT.PW7"})
    ::chmod((dir + name).c_str(), 0600);
  ASSERT_TRUE(WriteEntry());
  EXPECT_EQ(modeOf(Backup()), 0700u);
  EXPECT_EQ(modeOf(Backup() + "2003-01-05"), 0700u);
  for (const char* name : {"7CHECK1.DAT", "7INITC1.DAT", "ACCOUNT.PW7"})
    EXPECT_EQ(modeOf(Backup() + "2003-01-05/" + name), 0600u) << name;
}

// The command line runs on the headless console, whose stand-in date is
// for tests: its backup must still be of the real day, or the first run
// would make a backup of 2003-01-05 and no later run any.
TEST_F(BackupsTest, ACommandLineImportBacksUpUnderTheRealDay) {
  auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return std::string(text);
  };
  WriteFileBytes(dir + "bank.qif", "!Type:Bank\nD3/9/03\nT-9.99\nPKiosk\n^\n");
  const std::string before = today();
  std::string out, err;
  EXPECT_EQ(utilities::RunCommandLine(
                {"import", "--format", "qif", "--account", "1", "--data", dir, dir + "bank.qif"},
                out, err),
            0)
      << err;
  const std::vector<std::string> made = Listing(Backup());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0] == before || made[0] == today()) << made[0];
  EXPECT_EQ(ReadFileBytes(Backup() + made[0] + "/7CHECK1.DAT"), oldCheck);
}

class RestoreTest : public BackupsTest {
 protected:
  const std::string thenCheck = EntryRecordBytes('C', 1, 1);
  void SetUp() override {
    BackupsTest::SetUp();
    MakeDir(Backup() + "2003-01-01");
    WriteFileBytes(Backup() + "2003-01-01/7CHECK1.DAT", thenCheck);
    WriteFileBytes(Backup() + "2003-01-01/account.pw7", "\"Then\"\r\n");
    WriteFileBytes(dir + "7CHECK2.DAT", "made since");
  }
  bool AllAsThen() const {
    return ReadFileBytes(dir + "7CHECK1.DAT") == thenCheck &&
           ReadFileBytes(dir + "ACCOUNT.PW7") == "\"Then\"\r\n" &&
           ReadFileBytes(dir + "7INITC1.DAT").empty() && ReadFileBytes(dir + "7CHECK2.DAT").empty();
  }
  bool AllAsNow() const {
    return ReadFileBytes(dir + "7CHECK1.DAT") == oldCheck &&
           ReadFileBytes(dir + "ACCOUNT.PW7") == "\"Home\"\r\n" &&
           ReadFileBytes(dir + "7INITC1.DAT") == oldState &&
           ReadFileBytes(dir + "7CHECK2.DAT") == "made since";
  }
};

TEST_F(RestoreTest, RestoreBacksUpTheCurrentStateThenBringsTheOldBytesBack) {
  std::string saved;
  ASSERT_TRUE(store::RestoreBackup(dir, "2003-01-01", saved));
  EXPECT_EQ(saved, "2003-01-05");
  EXPECT_TRUE(AllAsThen());
  // The files keep their names as found, and no temporary file stays.
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"7CHECK1.DAT", "7CHECK2.DAT", "7INITC1.DAT",
                                                    "ACCOUNT.PW7", "BACKUP", "NOTES.TXT"}));
  const std::string before = Backup() + "2003-01-05/";
  EXPECT_EQ(ReadFileBytes(before + "7CHECK1.DAT"), oldCheck);
  EXPECT_EQ(ReadFileBytes(before + "7CHECK2.DAT"), "made since");
  EXPECT_EQ(ReadFileBytes(before + "7INITC1.DAT"), oldState);
  EXPECT_EQ(ReadFileBytes(Backup() + "2003-01-01/7CHECK1.DAT"), thenCheck);  // still there

  // A second restore the same day saves the state under the day's next
  // name; restoring the first one undoes the restore.
  ASSERT_TRUE(store::RestoreBackup(dir, "2003-01-05", saved));
  EXPECT_EQ(saved, "2003-01-05-2");
  EXPECT_TRUE(AllAsNow());
  const std::vector<store::BackupInfo> listed = store::ListBackups(dir);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "2003-01-05-2");
  EXPECT_EQ(listed[1].name, "2003-01-05");
  EXPECT_EQ(listed[2].name, "2003-01-01");
}

// B3 for what the import keeps beside the data: its first save of the day
// comes after the backup, which holds the file as the day found it.
TEST_F(BackupsTest, TheImportsFirstSaveOfTheDayComesAfterTheBackup) {
  const std::string rulesThen = "SHELL*,Car\r\n";
  WriteFileBytes(dir + "RULES1.PW7", rulesThen);
  WriteFileBytes(dir + "IMPORT1.PW7", "\"PAYEE\",\"SHELL\",\"3\"\r\n");
  utilities::ImportMemory memory;
  memory.payeeGroups["SHELL"] = 4;
  ASSERT_TRUE(utilities::SaveImportMemory(1, memory));
  const std::string today = Backup() + "2003-01-05/";
  EXPECT_EQ(ReadFileBytes(today + "IMPORT1.PW7"), "\"PAYEE\",\"SHELL\",\"3\"\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "IMPORT1.PW7"), "\"PAYEE\",\"SHELL\",\"4\"\r\n");

  // The next save the same day leaves the backup as it is.
  ASSERT_TRUE(store::WriteFileBesideData(dir + "RULES1.PW7", "AMZN*,Shopping\r\n"));
  EXPECT_EQ(ReadFileBytes(today + "RULES1.PW7"), rulesThen);
  EXPECT_EQ(ReadFileBytes(dir + "RULES1.PW7"), "AMZN*,Shopping\r\n");
  EXPECT_EQ(Listing(Backup()), std::vector<std::string>{"2003-01-05"});
}

// The import's memory comes back with the checking file it describes: ids
// of entries imported since the backup would keep their next import out as
// duplicates. A memory the backup does not hold is left empty, as it was.
TEST_F(RestoreTest, TheImportsFilesComeBackWithTheData) {
  WriteFileBytes(Backup() + "2003-01-01/IMPORT1.PW7", "\"ID\",\"F1\",\"S1\"\r\n");
  WriteFileBytes(Backup() + "2003-01-01/RULES1.PW7", "SHELL*,Car\r\n");
  const std::string memoryNow = "\"ID\",\"F1\",\"S1\"\r\n\"ID\",\"F2\",\"S1\"\r\n";
  WriteFileBytes(dir + "IMPORT1.PW7", memoryNow);
  WriteFileBytes(dir + "IMPORT2.PW7", "\"ID\",\"F7\",\"S1\"\r\n");
  WriteFileBytes(dir + "RULES1.PW7", "SHELL*,Car\r\nAMZN*,Shopping\r\n");
  WriteFileBytes(dir + "CSVREAD.PW7", "readings\r\n");
  std::string saved;
  ASSERT_TRUE(store::RestoreBackup(dir, "2003-01-01", saved));
  EXPECT_TRUE(AllAsThen());
  EXPECT_EQ(ReadFileBytes(dir + "IMPORT1.PW7"), "\"ID\",\"F1\",\"S1\"\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "RULES1.PW7"), "SHELL*,Car\r\n");
  EXPECT_EQ(ReadFileBytes(dir + "IMPORT2.PW7"), "");
  EXPECT_EQ(ReadFileBytes(dir + "CSVREAD.PW7"), "");
  // The state replaced is in the backup the restore made first.
  EXPECT_EQ(ReadFileBytes(Backup() + saved + "/IMPORT1.PW7"), memoryNow);
  EXPECT_EQ(ReadFileBytes(Backup() + saved + "/RULES1.PW7"), "SHELL*,Car\r\nAMZN*,Shopping\r\n");
}

// B7.
TEST_F(RestoreTest, RestoreKeepsEveryBackupWhateverTheDaysKept) {
  WriteFileBytes(dir + "BACKUP.PW7", "1\r\n");
  std::string saved;
  ASSERT_TRUE(store::RestoreBackup(dir, "2003-01-01", saved));
  EXPECT_EQ(Listing(Backup()), (std::vector<std::string>{"2003-01-01", "2003-01-05"}));
}

// B7: one rewrite (R1..R6).
TEST_F(RestoreTest, AFaultAnywhereInTheRestoreLeavesEitherTheOldStateOrTheRestoredOne) {
  bool sawOld = false, sawRestored = false;
  for (int skip = 0; skip < 400; ++skip) {
    SCOPED_TRACE(skip);
    std::filesystem::remove_all(Backup() + "2003-01-05");
    WriteFileBytes(dir + "7CHECK1.DAT", oldCheck);
    WriteFileBytes(dir + "7INITC1.DAT", oldState);
    WriteFileBytes(dir + "ACCOUNT.PW7", "\"Home\"\r\n");
    WriteFileBytes(dir + "7CHECK2.DAT", "made since");
    Start(std::string(20, 'x'));
    platform::InjectFileFault(platform::err::kDiskFull, skip);
    std::string saved;
    const bool restored = store::RestoreBackup(dir, "2003-01-01", saved);
    const bool reached = platform::PendingFileFaults() == 0;
    platform::InjectFileFault(0, 0, 0);
    ASSERT_TRUE(store::RecoverRewrites(dir));  // what the next start does
    if (!reached) {
      EXPECT_TRUE(restored);
      break;
    }
    const bool asThen = AllAsThen(), asNow = AllAsNow();
    EXPECT_TRUE(asThen || asNow);
    if (restored) {
      EXPECT_TRUE(asThen);
    }
    sawOld = sawOld || asNow;
    sawRestored = sawRestored || asThen;
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawRestored);
}

TEST_F(RestoreTest, ABackupHoldingALinkOrBeingOneIsNotRestored) {
  const std::string elsewhere = TempDirectory();
  WriteFileBytes(elsewhere + "7CHECK1.DAT", "not a backup");
  std::filesystem::create_symlink(elsewhere, Backup() + "2003-01-02");
  std::filesystem::remove(Backup() + "2003-01-01/7CHECK1.DAT");
  std::filesystem::create_symlink(elsewhere + "7CHECK1.DAT", Backup() + "2003-01-01/7CHECK1.DAT");
  ASSERT_EQ(store::ListBackups(dir).size(), 1u);  // the link is no backup
  for (const char* name : {"2003-01-02", "2003-01-01"}) {
    Start("x");
    std::string saved;
    EXPECT_FALSE(store::RestoreBackup(dir, name, saved)) << name;
    EXPECT_TRUE(AllAsNow()) << name;
  }
  Start("");  // the keys end at the warning that names the link
  std::string saved;
  EXPECT_FALSE(RunUntilKeysEnd([&] { store::RestoreBackup(dir, "2003-01-01", saved); }));
  EXPECT_EQ(ScreenText(12, 28, 59), "BACKUP/2003-01-01/7CHECK1.DAT   ");
}

TEST_F(RestoreTest, ALeftoverOrUnknownFolderCannotBeRestored) {
  MakeDir(Backup() + "2003-01-02.PART");
  WriteFileBytes(Backup() + "2003-01-02.PART/7CHECK1.DAT", "half");
  for (const char* name : {"2003-01-02.PART", "2003-01-09", "../BACKUP/2003-01-01"}) {
    Start("xx");
    std::string saved;
    EXPECT_FALSE(store::RestoreBackup(dir, name, saved)) << name;
    EXPECT_TRUE(AllAsNow()) << name;
  }
}

}  // namespace
