// The setup program driven as a user would after Pennwise handed it a
// MenuCode of menu S through CONFIG.PW7.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame/startup.h"
#include "platform/console.h"
#include "platform/files.h"
#include "setup/setup.h"
#include "state/runstate.h"
#include "store/rewrite.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"
#include "ui/help.h"

namespace {

using state::G;
using namespace testing_support;

std::string Config(const std::string& dataPath, const std::string& menuCode,
                   const std::string& systemPath = "") {
  return "\"\",\"" + systemPath + "\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
         "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"" +
         dataPath + "\",\"\",1,36,66,55,\"" + menuCode + "\"\r\n";
}

struct SetupSession {
  std::string start = TempDirectory();
  std::string data = TempDirectory();
  std::string system;  // "" : the current directory, then the test program's
  std::string code;
  std::function<void()> armed;  // run after the start, before the keys (a fault to inject)

  void Run(const std::string& keys, const std::string& menuCode) {
    StartWithKeys(keys);
    if (armed) armed();
    G.StartDirectory = start;
    WriteFileBytes(start + "CONFIG.PW7", Config(data, menuCode, system));
    RunUntilKeysEnd([&] { code = setup::RunPendingCommand(); });
  }
  std::string ConfigText() const { return ReadFileBytes(start + "CONFIG.PW7"); }
};

// A checking file of one check (record 3) and 10 loose bytes.
std::string CheckingWithHalfRecord() {
  std::string file(128, '\0');
  std::string check(64, '\0');
  check[0] = 'C';
  check[44] = '*';
  check[62] = 1;
  return file + check + std::string(10, 'x');
}

TEST(SetupProgram, CheckAndRepairFromTheMenuCodeCutsTheHalfRecordAndClearsTheCode) {
  SetupSession s;
  WriteFileBytes(s.data + "7CHECK1.DAT", CheckingWithHalfRecord());
  // C for the check, the list, then yes to the repair; the box saying
  // where the old file went waits for a key.
  s.Run("C{Enter}Y", "SR");
  EXPECT_NE(s.ConfigText().find(",\"\"\r\n"), std::string::npos);  // MenuCode cleared
  EXPECT_EQ(ScreenText(5, 4, 35), "1 fault found in the data files:");
  EXPECT_EQ(ScreenText(6, 4, 52), "7CHECK1.DAT: 10 bytes of a half record at the end");
  EXPECT_EQ(ScreenText(11, 10, 39), "Repaired. The old files are in");
  EXPECT_EQ(ReadFileBytes(s.data + "7CHECK1.DAT").size(), 192u);
  EXPECT_EQ(ReadFileBytes(s.data + "REPAIR/2003-01-05-103000/7CHECK1.DAT"),
            CheckingWithHalfRecord());

  s.Run("C", "SR");  // checked again: nothing left
  EXPECT_EQ(ScreenText(5, 4, 37), "No faults found in the data files.");
}

TEST(SetupProgram, DeclinedRepairChangesNothing) {
  SetupSession s;
  WriteFileBytes(s.data + "7CHECK1.DAT", CheckingWithHalfRecord());
  s.Run("C{Enter}N{Enter}", "SR");
  EXPECT_EQ(ReadFileBytes(s.data + "7CHECK1.DAT"), CheckingWithHalfRecord());
  EXPECT_FALSE(platform::DirectoryExists(s.data + "REPAIR"));
}

// Reformat data first looks for files of another version and says what it
// found; the check and repair then passes them by.
TEST(SetupProgram, ReformatDataNamesTheFilesOfAnotherVersionBeforeTheCheck) {
  SetupSession s;
  s.Run("", "SR");
  EXPECT_EQ(ScreenText(2, 28, 40), "REFORMAT DATA");
  EXPECT_EQ(ScreenText(5, 4, 64), "No data files of another version were found in the data path.");
  EXPECT_EQ(ScreenText(18, 6, 40), "C   Check and repair the data files");
  EXPECT_EQ(ScreenText(19, 6, 43), "B   Restore a backup of the data files");

  WriteFileBytes(s.data + "6CHECK1.DAT", "an older file");
  WriteFileBytes(s.data + "7CHECK1.DAT", CheckingWithHalfRecord());
  s.Run("", "SR");
  EXPECT_EQ(ScreenText(5, 4, 65), "1 file is not this version's, and this version cannot read it:");
  EXPECT_EQ(ScreenText(6, 4, 70),
            "6CHECK1.DAT: another version's name; this version reads 7CHECK1.DAT");
  EXPECT_EQ(ScreenText(8, 4, 71),
            "No layout of an earlier version is known, so it cannot be converted.");
  s.Run("C", "SR");
  EXPECT_EQ(ScreenText(6, 4, 52), "7CHECK1.DAT: 10 bytes of a half record at the end");
  EXPECT_EQ(ScreenText(7, 4, 40), std::string(37, ' '));
  EXPECT_EQ(ReadFileBytes(s.data + "6CHECK1.DAT"), "an older file");
}

// The backups Pennwise made, listed newest first; Enter and Y restore the
// chosen one after the files as they are now are backed up.
TEST(SetupProgram, ReformatDataRestoresTheChosenBackup) {
  SetupSession s;
  WriteFileBytes(s.data + "7CHECK1.DAT", "now");
  for (const char* day : {"2003-01-01", "2003-01-03"}) {
    platform::MakeDirectory(s.data + "BACKUP/");
    platform::MakeDirectory(s.data + "BACKUP/" + day);
    WriteFileBytes(s.data + "BACKUP/" + day + "/7CHECK1.DAT", std::string("then ") + day);
  }
  s.Run("B", "SR");
  EXPECT_EQ(ScreenText(2, 28, 43), "RESTORE A BACKUP");
  EXPECT_EQ(G.HelpTopics, "7879");
  EXPECT_EQ(ScreenText(8, 6, 41), "2003-01-03      1 file      15 bytes");
  EXPECT_EQ(ScreenText(9, 6, 41), "2003-01-01      1 file      15 bytes");

  s.Run("B{Down}{Enter}{Esc}", "SR");  // Esc at the question: nothing changes
  EXPECT_EQ(ReadFileBytes(s.data + "7CHECK1.DAT"), "now");
  EXPECT_FALSE(platform::DirectoryExists(s.data + "BACKUP/2003-01-05"));

  s.Run("B{Down}{Enter}Y", "SR");
  EXPECT_EQ(ScreenText(11, 10, 55), "Restored. The files as they were before are in");
  EXPECT_EQ(ScreenText(12, 10, 26), "BACKUP/2003-01-05");
  EXPECT_EQ(ReadFileBytes(s.data + "7CHECK1.DAT"), "then 2003-01-01");
  EXPECT_EQ(ReadFileBytes(s.data + "BACKUP/2003-01-05/7CHECK1.DAT"), "now");
}

// Account 1 now, with a deposit of 33.33 made today, and as yesterday's
// backup holds it: stored balances equal to their records both times.
std::string Register(bool withTodaysDeposit) {
  std::string file(128, '\0');
  file += testdata::EntryRecordBytes('O', 1000, 1, '*', 3);
  file += testdata::EntryRecordBytes('D', 150, 1, '*', 4);
  if (withTodaysDeposit) file += testdata::EntryRecordBytes('D', 33.33, 1, '*', 5);
  return file;
}

void WriteNowAndYesterday(const SetupSession& s) {
  std::filesystem::remove_all(s.data);
  platform::MakeDirectory(s.data);
  WriteFileBytes(s.data + "7CHECK1.DAT", Register(true));
  WriteFileBytes(s.data + "7INITC1.DAT", testdata::StateRecord(1183.33));
  const std::string yesterday = s.data + "BACKUP/2003-01-04/";
  platform::MakeDirectory(s.data + "BACKUP/");
  platform::MakeDirectory(yesterday);
  WriteFileBytes(yesterday + "7CHECK1.DAT", Register(false));
  WriteFileBytes(yesterday + "7INITC1.DAT", testdata::StateRecord(1150));
}

bool RestoreLeftHalfDone(const SetupSession& s) { return store::RewritePending(s.data); }

// The number of changes the restore session makes before its rename onto
// 7CHECK1.DAT: the last at which every change failing from there on leaves
// the restore half done with 7CHECK1.DAT as it was. -1 if there is none.
int ChangesBeforeTheCheckingFilesRename(SetupSession& s) {
  int found = -1;
  for (int skip = 0; skip < 1000; ++skip) {
    WriteNowAndYesterday(s);
    s.armed = [skip] {
      platform::InjectFileFault(platform::err::kDeviceIo, skip, 1000, platform::FaultOn::Changes);
    };
    s.Run("B{Enter}Y" + std::string(20, ' '), "SR");
    platform::InjectFileFault(0, 0, 0);
    const bool checkingAsNow = ReadFileBytes(s.data + "7CHECK1.DAT") == Register(true);
    if (checkingAsNow && RestoreLeftHalfDone(s)) found = skip;
    if (!checkingAsNow && !RestoreLeftHalfDone(s)) break;  // the restore came through whole
  }
  s.armed = nullptr;
  return found;
}

// The rename onto 7CHECK1.DAT fails once (device I/O): the restore is
// finished at once. It fails again when tried at once: the user is told
// the restore did not complete, and the check that follows in the same
// session finishes it before reading the files, so it finds them whole
// and repairs nothing from figures of the half-restored files.
TEST(SetupProgram, ARestoreCutShortIsFinishedBeforeTheFilesAreChecked) {
  SetupSession s;
  const int skip = ChangesBeforeTheCheckingFilesRename(s);
  ASSERT_GE(skip, 0);
  struct Case {
    int failures;
    std::string said;
  };
  for (const Case& c : {Case{1, "Restored. The files as they were before are in"},
                        Case{2, "The restore did not complete: some data files are as the"}}) {
    SCOPED_TRACE(c.failures);
    s.armed = [&] {
      platform::InjectFileFault(platform::err::kDeviceIo, skip, c.failures,
                                platform::FaultOn::Changes);
    };
    // B, the backup, Y; a key for each error box; the script ends at the
    // box that says how the restore ended.
    const std::string restore = "B{Enter}Y" + std::string(static_cast<size_t>(c.failures), ' ');
    WriteNowAndYesterday(s);
    s.Run(restore, "SR");
    EXPECT_EQ(ScreenText(11, 10, 9 + static_cast<int>(c.said.size())), c.said);

    // Then, in the same session, back to the menu and C; Y to any repair.
    WriteNowAndYesterday(s);
    s.Run(restore + " {Esc}C{Enter}Y ", "SR");
    EXPECT_FALSE(RestoreLeftHalfDone(s));
    EXPECT_EQ(ReadFileBytes(s.data + "7CHECK1.DAT"), Register(false));
    EXPECT_EQ(ReadFileBytes(s.data + "7INITC1.DAT"), testdata::StateRecord(1150));
    EXPECT_FALSE(platform::DirectoryExists(s.data + "REPAIR"));
  }
}

TEST(SetupProgram, ReformatDataSaysWhenTheDataPathIsMissing) {
  SetupSession s;
  s.data += "gone/";
  s.Run("", "SR");
  EXPECT_EQ(ScreenText(2, 28, 40), "REFORMAT DATA");
  EXPECT_EQ(ScreenText(5, 4, 31), "The data path was not found:");
  EXPECT_EQ(ScreenText(6, 4, 3 + static_cast<int>(s.data.size())), s.data);
  EXPECT_FALSE(platform::DirectoryExists(s.data));
}

TEST(SetupProgram, ReformatDataSaysWhenThereIsNoBackup) {
  SetupSession s;
  s.Run("B", "SR");
  EXPECT_EQ(ScreenText(8, 6, 44), "No backups were found in the data path.");
}

TEST(SetupProgram, AnUnknownCodeDoesNothing) {
  SetupSession s;
  s.Run("", "SZ");
  EXPECT_EQ(s.code, "SZ");
  EXPECT_NE(s.ConfigText().find(",\"\"\r\n"), std::string::npos);
}

}  // namespace

namespace {

// Line `n` (1 = the first) of a CR LF text.
std::string LineOf(const std::string& text, int n) {
  size_t from = 0;
  for (int i = 1; i < n; ++i) from = text.find("\r\n", from) + 2;
  return text.substr(from, text.find("\r\n", from) - from);
}

TEST(SetupProgram, SetColorsChangesTheSamplesAsTheUserPicksAndSavesOnEnter) {
  SetupSession s;
  // Background from 1 (blue) to 2 (green): the samples are redrawn in it.
  s.Run("{Down}{Right}", "SS");
  EXPECT_EQ(ScreenText(7, 5, 29), "Background            2  ");
  EXPECT_EQ(platform::AttributeAt(7, 50), 0x2F);  // white on green
  EXPECT_EQ(LineOf(s.ConfigText(), 3), "1");         // not saved yet

  s.Run("{Down}{Right}{Enter}", "SS");
  EXPECT_EQ(LineOf(s.ConfigText(), 3), "2");
  EXPECT_EQ(LineOf(s.ConfigText(), 14), "\"" + s.data + "\",\"\",1,36,66,55,\"\"");
}

TEST(SetupProgram, SetColorsTableRules) {
  struct Case {
    const char* keys;
    std::vector<std::string> lines2to12;
  };
  const Case cases[] = {
      // Esc: nothing saved, whatever was picked.
      {"{Down}{Right}{Right}{Esc}", {"15", "1", "14", "4", "7", "5", "9", "7", "15", "0", "4"}},
      // A background goes round within 0..7, a text colour within 0..15.
      {"{Down}{Left}{Left}{Up}{Left}{Enter}",
       {"14", "7", "14", "4", "7", "5", "9", "7", "15", "0", "4"}},
      {"{Up}{Right}{Right}{Right}{Right}{Enter}", {"15", "1", "14", "4", "7", "5", "9", "7", "15", "0", "0"}},
      // The monochrome set, then back to the colour set.
      {"m{Enter}", {"7", "0", "15", "0", "7", "0", "0", "7", "15", "0", "7"}},
      {"m{Down}{Right}c{Enter}", {"15", "1", "14", "4", "7", "5", "9", "7", "15", "0", "4"}},
  };
  for (const Case& c : cases) {
    SetupSession s;
    s.Run(c.keys, "SS");
    std::vector<std::string> lines;
    for (int n = 2; n <= 12; ++n) lines.push_back(LineOf(s.ConfigText(), n));
    EXPECT_EQ(lines, c.lines2to12) << c.keys;
  }
}

}  // namespace

namespace {

// A help file of pages 1 and 3 (page 2 blank), built with the help file's
// own encoder, in the system directory.
void WriteHelpFile(const std::string& path) {
  auto page = [](const std::string& title, const std::string& body) {
    std::string chars(ui::kHelpPlaneSize, ' ');
    chars.replace(0, title.size(), title);
    chars.replace(2 * ui::kHelpPageCols, body.size(), body);
    std::string block = ui::EncodeHelpImage(chars, std::string(ui::kHelpPlaneSize, '\x1F'));
    block.resize(ui::kHelpBlockSize, '\0');
    return block;
  };
  WriteFileBytes(path, page("     FIRST PAGE", "one") + page("", "") + page("  THIRD", "three"));
}

TEST(SetupProgram, PrintManualWritesContentsThenEveryPageToTheDiskFile) {
  SetupSession s;
  s.system = TempDirectory();
  WriteHelpFile(s.system + "PENNWISE.HLP");
  s.Run("d", "SP");
  EXPECT_EQ(ScreenText(12, 17, 36), "2 help pages printed");
  // The box that offered to stop the printing has gone with it.
  EXPECT_EQ(platform::ScreenText().find("Press Esc to terminate printing"), std::string::npos)
      << platform::ScreenText();
  const std::string text = ReadFileBytes(s.data + "MANUAL.PWP");
  // Page 3 is of the chapter on entering data, page 1 of the reports.
  const std::vector<std::string> inOrder = {"PENNWISE 7 MANUAL",
                                            "CONTENTS",
                                            "2  ENTERING DATA",
                                            "  Page 03   THIRD",
                                            "4  REPORTS",
                                            "  Page 01   FIRST PAGE",
                                            "2  ENTERING DATA",
                                            "Page 03",
                                            "three",
                                            "4  REPORTS",
                                            "Page 01",
                                            "     FIRST PAGE",
                                            "one"};
  size_t at = 0;
  for (const std::string& piece : inOrder) {
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << text;
    at = found + piece.size();
  }
  EXPECT_EQ(text.find("Page 02"), std::string::npos);
}

TEST(SetupProgram, PrintManualWithoutAHelpFileSaysSoAndWritesNothing) {
  SetupSession s;
  s.system = TempDirectory();  // without PENNWISE.HLP
  s.Run("d", "SP");
  EXPECT_NE(platform::ScreenText().find("Help file wasn't found"), std::string::npos) << platform::ScreenText();
  EXPECT_FALSE(testing_support::FileExists(s.data + "MANUAL.PWP"));
}

}  // namespace

namespace {

// Other defaults, handed over as MenuCode SO: the form shows the file's
// values; End saves the changed ones, Esc nothing.
TEST(SetupProgram, OtherDefaultsSavesTheChangedDateStyleAndCurrencySymbol) {
  SetupSession s;
  s.Run("", "SO");
  EXPECT_EQ(ScreenText(2, 28, 41), "OTHER DEFAULTS");
  EXPECT_EQ(ScreenText(12, 4, 38), "Date style:              [MM/DD/YY]");
  EXPECT_EQ(ScreenText(13, 29, 29), "$");
  EXPECT_EQ(G.HelpTopics, "61626979");
  EXPECT_EQ(ScreenText(18, 4, 31), "Backups kept (days):     10 ");

  s.Run("{Enter}{Enter}{Enter}{Enter}{Enter}dd/mm/yy{Enter}#{End}", "SO");
  EXPECT_EQ(s.code, "SO");
  const std::string before = Config(s.data, "");
  const std::string after = s.ConfigText();
  EXPECT_EQ(LineOf(after, 13), "\"F\",\"[DD/MM/YY]\",1,\"#\",\"Y\",\"N\",1");
  EXPECT_EQ(LineOf(after, 14), "\"" + s.data + "\",\"\",1,35,66,55,\"\"");
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(LineOf(after, n), LineOf(before, n)) << "line " << n;
}

TEST(SetupProgram, OtherDefaultsEscLeavesTheFileAsItWas) {
  SetupSession s;
  s.Run("{Enter}{Enter}3{Enter}9{Enter}{Esc}", "SO");
  EXPECT_EQ(s.ConfigText(), Config(s.data, ""));  // only the MenuCode taken
}

TEST(SetupProgram, OtherDefaultsNamesAWrongValueAndTakesItOnceMended) {
  SetupSession s;
  s.Run("{Enter}{Enter}7{End}", "SO");
  EXPECT_EQ(ScreenText(20, 4, 49), "Printer port: 1 (PRN), 2 (LPT2:) or 3 (LPT3:).");
  EXPECT_EQ(ScreenText(25, 33, 55), " \u2588\u2590\u2502PORT 1, 2 OR 3\u2502\u258C\u2588  ");
  EXPECT_EQ(s.ConfigText(), Config(s.data, ""));

  s.Run("{Enter}{Enter}7{End}2{End}", "SO");
  EXPECT_EQ(LineOf(s.ConfigText(), 1), "\"\",\"\",\"2:\",1,1");
}

// A new data path that is not there: Y makes it and saves, and the one in
// use on line 14 gives way to it; N makes nothing and saves nothing.
TEST(SetupProgram, OtherDefaultsOffersToMakeAMissingDataPath) {
  SetupSession s;
  const std::string path = s.data + "books";
  s.Run(path + "{End}N", "SO");
  EXPECT_EQ(ScreenText(20, 4, 60), "Choose a data path that exists, or answer Y to create it.");
  EXPECT_FALSE(platform::DirectoryExists(path));
  EXPECT_EQ(s.ConfigText(), Config(s.data, ""));

  s.Run(path + "{End}Y", "SO");
  EXPECT_TRUE(platform::DirectoryExists(path));
  EXPECT_EQ(LineOf(s.ConfigText(), 1), "\"" + path + "/\",\"\",\"1:\",1,1");
  EXPECT_EQ(LineOf(s.ConfigText(), 14), "\"\",\"\",1,36,66,55,\"\"");
}

// After the Y every missing level of the path is made, whether typed with
// slashes or backslashes.
TEST(SetupProgram, OtherDefaultsMakesEveryLevelOfANewDataPath) {
  for (const std::string typed : {"newdir/sub", "one\\two\\three"}) {
    SCOPED_TRACE(typed);
    SetupSession s;
    s.Run(s.data + typed + "{End}Y", "SO");
    const std::string path = platform::LocalPath(s.data + typed);
    EXPECT_TRUE(platform::DirectoryExists(path));
    EXPECT_EQ(LineOf(s.ConfigText(), 1), "\"" + path + "/\",\"\",\"1:\",1,1");
  }
}

// The status row of the setup program's forms shows the insert letter, and
// Ins changes it.
TEST(SetupProgram, OtherDefaultsShowsInsertOrOverwriteOnTheStatusRow) {
  SetupSession s;
  s.Run("", "SO");
  EXPECT_EQ(ScreenText(25, 1, 3), "│I│");
  s.Run("{Ins}", "SO");
  EXPECT_EQ(ScreenText(25, 1, 3), "│O│");
}

// The days of backups kept go to the BACKUP.PW7 of the data path in use,
// only when changed.
TEST(SetupProgram, OtherDefaultsSavesTheDaysOfBackupsKeptInTheDataPath) {
  SetupSession s;
  s.Run("{End}", "SO");
  EXPECT_FALSE(platform::FileExists(s.data + "BACKUP.PW7"));
  std::string toLastField;
  for (int field = 1; field < 12; ++field) toLastField += "{Enter}";
  s.Run(toLastField + "3{End}", "SO");
  EXPECT_EQ(ReadFileBytes(s.data + "BACKUP.PW7"), "3\r\n");
  EXPECT_EQ(LineOf(s.ConfigText(), 14), "\"" + s.data + "\",\"\",1,36,66,55,\"\"");
  s.Run("", "SO");
  EXPECT_EQ(ScreenText(18, 29, 31), "3  ");
}

}  // namespace

namespace {

// The round trip: a new default data path and account chosen in the setup
// program are the ones Pennwise starts on when the setup program hands back,
// with the other values changed on the same form.
TEST(SetupProgram, OtherDefaultsTakeEffectWhenPennwiseStartsAgain) {
  SetupSession s;
  const std::string books = TempDirectory();
  std::string names;
  for (int k = 1; k <= 16; ++k) names += k == 2 ? "\"Holiday fund\"\r\n" : "\"\"\r\n";
  WriteFileBytes(books + "ACCOUNT.PW7", names);
  s.Run(books + "{Enter}{Enter}{Enter}2{Enter}{Enter}yy/mm/dd{End}", "SO");

  StartWithKeys("");
  G.StartDirectory = s.start;
  RunUntilKeysEnd([] { frame::RunSession("Q"); });
  EXPECT_EQ(G.DataPath, books);
  EXPECT_EQ(G.ActiveAccount, 2);
  EXPECT_EQ(G.Config.DateOrder, 2);
  EXPECT_NE(ScreenText(25, 33, 55).find("Holiday fund"), std::string::npos) << ScreenText(25, 1, 80);
}

}  // namespace
