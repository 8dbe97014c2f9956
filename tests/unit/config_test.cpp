#include "frame/config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tests/support/headless.h"
#include "ui/basic.h"

namespace {

using state::G;

// The file with default paths empty, port 1, account 1, sub-account 1, the
// default colours and options and no temporary values.
const std::string kExample =
    "\"\",\"\",\"1:\",1,1\r\n"
    "15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
    "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n"
    "\"\",\"\",0,36,66,55,\"\"\r\n";

// Every value away from the built-in ones.
const std::string kCustom =
    "\"/home/pw/data/\",\"/home/pw/sys/\",\"3:\",2,4\r\n"
    "14\r\n2\r\n11\r\n5\r\n6\r\n3\r\n12\r\n8\r\n13\r\n1\r\n6\r\n"
    "\"S\",\"[DD.MM.YY]\",2,\"\x9C\",\"N\",\"Y\",0\r\n"
    "\"\",\"\",0,156,72,60,\"\"\r\n";

std::string Lines1To13(const std::string& text) {
  return text.substr(0, text.rfind("\r\n", text.size() - 3) + 2);
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No keys: a message box would end the script and fail the test.
    testing_support::StartWithKeys("");
    G.StartDirectory = testing_support::TempDirectory();
    G.DataPath = G.StartDirectory;
  }

  std::string Path() const { return G.StartDirectory + "CONFIG.PW7"; }
  void WriteFile(const std::string& text) const { testing_support::WriteFileBytes(Path(), text); }
  std::string FileText() const { return testing_support::ReadFileBytes(Path()); }
  static void Load(std::string& menuCode) { frame::ConfigFile(frame::kConfigLoad, menuCode); }
  static void Load() {
    std::string menuCode;
    Load(menuCode);
  }
  static void SaveCurrent(std::string menuCode = "") {
    frame::ConfigFile(frame::kConfigSaveCurrent, menuCode);
  }
  static void ClearTemporary() {
    std::string unused;
    frame::ConfigFile(frame::kConfigClearTemporary, unused);
  }
};

TEST_F(ConfigTest, ExampleFileLoadsAndWritesBackByteForByte) {
  WriteFile(kExample);
  std::string menuCode = "xx";
  Load(menuCode);
  EXPECT_EQ(menuCode, "");
  EXPECT_EQ(G.DataPath, "");
  EXPECT_EQ(G.SystemPath, "");
  EXPECT_EQ(G.Config.PrinterDevice, "PRN");
  EXPECT_EQ(G.ActiveAccount, 1);
  ClearTemporary();
  EXPECT_EQ(FileText(), kExample);
}

TEST_F(ConfigTest, EveryValueOfLines1To13IsLoadedAndKept) {
  WriteFile(kCustom);
  Load();
  EXPECT_EQ(G.DataPath, "/home/pw/data/");
  EXPECT_EQ(G.SystemPath, "/home/pw/sys/");
  EXPECT_EQ(G.Config.PrinterDevice, "LPT3:");
  EXPECT_EQ(G.ActiveAccount, 2);
  EXPECT_EQ(G.ActiveSubAccount, 4);
  const std::array<int16_t, 12> colours{14, 2, 11, 5, 6, 3, 12, 8, 13, 1, 6, 0};
  EXPECT_EQ(G.Config.ColourTable, colours);  // slot 11 is not in the file
  EXPECT_EQ(G.Config.DisplayMode, "S");
  EXPECT_EQ(G.Config.DateStyle, "[DD.MM.YY]");
  EXPECT_EQ(G.Config.DateOrder, 2);
  EXPECT_EQ(G.Config.CurrencySymbol, "\x9C");
  EXPECT_EQ(G.Config.ClockOption, "N");
  EXPECT_EQ(G.Config.FormFeedFlag, "Y");
  EXPECT_EQ(G.Config.InsertMode, 0);
  EXPECT_EQ(G.Config.CurrencyCharCode, 156);
  EXPECT_EQ(G.Config.FormLength, 72);
  EXPECT_EQ(G.Config.LinesPerPage, 60);
  ClearTemporary();
  EXPECT_EQ(FileText(), kCustom);
}

TEST_F(ConfigTest, PortsBecomeDevicesAndBack) {
  struct Case {
    const char* port;
    const char* device;
  };
  for (const Case& c : {Case{"1:", "PRN"}, Case{"2:", "LPT2:"}, Case{"3:", "LPT3:"}}) {
    std::string text = kExample;
    text.replace(text.find("\"1:\""), 4, std::string("\"") + c.port + "\"");
    WriteFile(text);
    Load();
    EXPECT_EQ(G.Config.PrinterDevice, c.device) << c.port;
    ClearTemporary();
    EXPECT_EQ(FileText(), text) << c.port;
  }
}

TEST_F(ConfigTest, DevicesInMemoryAreWrittenAsPorts) {
  struct Case {
    const char* device;
    const char* line1;
  };
  const Case cases[] = {
      {"PRN", "\"\",\"\",\"1:\",0,1\r\n"},
      {"LPT2:", "\"\",\"\",\"2:\",0,1\r\n"},
      {"LPT3:", "\"\",\"\",\"3:\",0,1\r\n"},
      {"COM1", "\"\",\"\",\"1:\",0,1\r\n"},
  };
  for (const Case& c : cases) {
    std::remove(Path().c_str());
    G.Config.PrinterDevice = c.device;
    SaveCurrent();
    EXPECT_EQ(FileText().substr(0, FileText().find("\r\n") + 2), c.line1) << c.device;
  }
}

TEST_F(ConfigTest, EmptyDefaultsAreFilledIn) {
  std::string text = kExample;
  const std::string line13 = "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1";
  text.replace(text.find(line13), line13.size(), "\"F\",\"\",2,\"$\",\"Y\",\"\",1");
  text.replace(text.find("0,36,66,55"), 10, "0,0,0,0");
  WriteFile(text);
  G.Config.DateOrder = 1;
  Load();
  EXPECT_EQ(G.Config.DateStyle, "[MM/DD/YY]");
  EXPECT_EQ(G.Config.DateOrder, 0);
  EXPECT_EQ(G.Config.FormFeedFlag, "N");
  EXPECT_EQ(G.Config.CurrencyCharCode, 36);
  EXPECT_EQ(G.Config.FormLength, 66);
  EXPECT_EQ(G.Config.LinesPerPage, 55);
  ClearTemporary();
  EXPECT_EQ(FileText(), kExample);  // written back with the defaults in place
}

TEST_F(ConfigTest, Line14OverridesLine1UntilCleared) {
  std::string text = kCustom;
  text.replace(text.rfind("\"\",\"\",0,"), 8, "\"/mnt/b/\",\"\",3,");
  WriteFile(text);
  Load();
  EXPECT_EQ(G.DataPath, "/mnt/b/");
  EXPECT_EQ(G.SystemPath, "/home/pw/sys/");  // line 14's is empty
  EXPECT_EQ(G.ActiveAccount, 3);
  ClearTemporary();
  EXPECT_EQ(Lines1To13(FileText()), Lines1To13(text));
  EXPECT_EQ(FileText(), kCustom);
}

TEST_F(ConfigTest, SaveCurrentLeavesTheMenuCodeForTheNextStart) {
  WriteFile(kCustom);
  Load();
  G.DataPath = "/work/data/";
  G.Names.FileNumberText = "4";
  G.Config.ColourTable[0] = 3;       // reloaded from the file by the save
  G.Config.PrinterDevice = "LPT2:";  // likewise
  G.ActiveAccount = 9;         // not reloaded: the file's line 14 has 0
  SaveCurrent("Ui");
  EXPECT_EQ(G.Config.ColourTable[0], 14);
  EXPECT_EQ(G.Config.PrinterDevice, "LPT3:");
  EXPECT_EQ(G.DataPath, "/work/data/");
  EXPECT_EQ(G.ActiveAccount, 9);
  EXPECT_EQ(Lines1To13(FileText()), Lines1To13(kCustom));
  EXPECT_EQ(FileText().substr(Lines1To13(kCustom).size()),
            "\"/work/data/\",\"/home/pw/sys/\",4,156,72,60,\"Ui\"\r\n");

  std::string startDirectory = G.StartDirectory;
  frame::ResetProgram();
  G.StartDirectory = startDirectory;
  std::string menuCode;
  Load(menuCode);
  EXPECT_EQ(menuCode, "Ui");
  EXPECT_EQ(G.DataPath, "/work/data/");
  EXPECT_EQ(G.ActiveAccount, 4);
}

TEST_F(ConfigTest, LineFeedOnlyFileIsRead) {
  std::string text = kCustom;
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  WriteFile(text);
  Load();
  EXPECT_EQ(G.DataPath, "/home/pw/data/");
  EXPECT_EQ(G.Config.ColourTable[10], 6);
  EXPECT_EQ(G.Config.LinesPerPage, 60);
  ClearTemporary();
  EXPECT_EQ(FileText(), kCustom);  // written back with CR LF
}

TEST_F(ConfigTest, DamagedFileKeepsTheDefaultsForWhatIsMissing) {
  const state::RunState defaults = G;
  // Cut short after line 1's port.
  WriteFile("\"/a/\",\"\",\"2:\"\r\n");
  Load();
  EXPECT_EQ(G.DataPath, "/a/");
  EXPECT_EQ(G.Config.PrinterDevice, "LPT2:");
  EXPECT_EQ(G.ActiveAccount, 1);
  EXPECT_EQ(G.Config.ColourTable, defaults.Config.ColourTable);
  EXPECT_EQ(G.Config.DateStyle, "[MM/DD/YY]");
  EXPECT_EQ(G.Config.FormLength, 66);

  // Texts where numbers belong, and an account beyond 16.
  WriteFile("\"\",\"\",\"1:\",x,abc\r\nblue\r\n1\r\n\"F\"\r\n");
  Load();
  EXPECT_EQ(G.ActiveAccount, 1);
  EXPECT_EQ(G.ActiveSubAccount, 1);
  EXPECT_EQ(G.Config.ColourTable[0], 15);
  EXPECT_EQ(G.Config.ColourTable[1], 1);
  EXPECT_EQ(G.Config.ColourTable[2], 14);  // "F" is no colour
  WriteFile("\"\",\"\",\"1:\",99,1\r\n");
  Load();
  EXPECT_EQ(G.ActiveAccount, 1);

  WriteFile("");
  Load();
  EXPECT_EQ(G.Config.LinesPerPage, 55);
  EXPECT_TRUE(platform::ToneLog().empty());
}

// Hand-made files loaded and written back by the save at quit: what was
// read comes back as the program writes it (quoted texts, plain numbers, CR
// LF), and what was missing or unusable comes back as the built-in value.
TEST_F(ConfigTest, HandMadeFilesAreWrittenBackAsRead) {
  const std::string builtInColours = "15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n";
  const std::string builtInLine13 = "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n";
  const std::string emptyLine14 = "\"\",\"\",0,36,66,55,\"\"\r\n";
  const struct {
    const char* what;
    std::string file, written;
  } cases[] = {
      {"odd values: blanks, plain texts, a comma in quotes, a port beyond 3, halves, a "
       "sub-account beyond 255, texts where numbers belong, a line 15",
       " \"C:\\PW,DATA\\\" , C:\\SYS\\ ,\"4:\", 2.5 ,300\r\n"
       "-1\r\n16\r\nx\r\n3.5\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
       "S,\"[DD/MM/YY]\",1,\"\x9C\",N,Y,0\r\n"
       "\"B:\\\",\"\",3,156,72,60,\"Ui\"\r\n"
       "\"line 15\"\r\n",
       "\"C:\\PW,DATA\\\",\"C:\\SYS\\\",\"1:\",2,1\r\n"
       "-1\r\n16\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
       "\"S\",\"[DD/MM/YY]\",1,\"\x9C\",\"N\",\"Y\",0\r\n"
       "\"\",\"\",0,156,72,60,\"\"\r\n"},
      {"cut short after two colours", "\"/a/\",\"\",\"2:\",3,2\r\n15\r\n2\r\n",
       "\"/a/\",\"\",\"2:\",3,2\r\n15\r\n2\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n" +
           builtInLine13 + emptyLine14},
      {"cut short inside line 13",
       "\"\",\"\",\"1:\",1,1\r\n" + builtInColours + "\"D\",\"[YY/MM/DD]\"",
       "\"\",\"\",\"1:\",1,1\r\n" + builtInColours +
           "\"D\",\"[YY/MM/DD]\",0,\"$\",\"Y\",\"N\",1\r\n" + emptyLine14},
      {"an end-of-file mark where line 13 begins",
       "\"\",\"\",\"3:\",4,1\r\n" + builtInColours + "\x1a\"S\",\"\",2,\"#\",\"N\",\"Y\",0\r\n",
       "\"\",\"\",\"3:\",4,1\r\n" + builtInColours + builtInLine13 + emptyLine14},
      {"empty", "", "\"\",\"\",\"1:\",0,1\r\n" + builtInColours + builtInLine13 + emptyLine14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frame::ResetProgram();
    SetUp();
    WriteFile(c.file);
    Load();
    ClearTemporary();
    EXPECT_EQ(FileText(), c.written);
  }
}

// The setup program's save of one changed item leaves every other item of
// a hand-made file as it was written, blanks and missing quotes included.
TEST_F(ConfigTest, OtherDefaultsSaveKeepsTheOtherItemsAsWritten) {
  const std::string line1 = " \"C:\\PW,DATA\\\" , C:\\SYS\\ ,\"4:\", 2.5 ,300\r\n";
  const std::string colours = "-1\r\n16\r\nx\r\n3.5\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n";
  const std::string line14 = " \"\" ,\"\", 0 ,0,0,0,\r\n";
  WriteFile(line1 + colours + "S,\"\",1, $ ,N,Y,0\r\n" + line14);
  const frame::ConfigValues before = frame::ReadOtherDefaults();
  frame::ConfigValues after = before;
  after.CurrencySymbol = "#";
  ASSERT_TRUE(frame::SaveOtherDefaults(before, after));
  EXPECT_EQ(FileText(), line1 + colours + "S,\"\",1,\"#\",N,Y,0\r\n" + line14);
}

TEST_F(ConfigTest, MissingFileKeepsDefaultsAndSaveCreatesIt) {
  std::string menuCode = "keep";
  Load(menuCode);
  EXPECT_EQ(menuCode, "keep");
  EXPECT_EQ(G.ErrorState, 1);  // skipped silently
  EXPECT_EQ(G.Config.PrinterDevice, "PRN");

  G.DataPath = "/x/";
  G.Names.FileNumberText = "2";
  G.Config.PrinterDevice = "LPT2:";
  SaveCurrent("M");
  EXPECT_EQ(FileText(),
            "\"\",\"\",\"2:\",0,1\r\n"
            "15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
            "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n"
            "\"/x/\",\"\",2,36,66,55,\"M\"\r\n");
  EXPECT_TRUE(platform::ToneLog().empty());
}

// A file that cannot be saved is reported by the first save of the run
// only; the ones after it fail without a word.
TEST_F(ConfigTest, UnwritableDirectoryIsReportedOnce) {
  G.StartDirectory += "no/such/dir/";
  platform::StartHeadless("{Enter}");
  SaveCurrent("Ui");
  ClearTemporary();
  SaveCurrent("");
  EXPECT_FALSE(platform::FileExists(Path()));
  EXPECT_EQ(platform::ToneLog().size(), 2u);  // one message box
  EXPECT_EQ(platform::KeysLeft(), 0u);
}

// CONFIG.PW7 that is a directory, or that may not be read: the built-in
// values, silently; saving it is then reported once.
TEST_F(ConfigTest, UnreadableFileCountsAsMissing) {
  const auto unreadable = [this](bool directory) {
    if (directory) {
      std::filesystem::create_directory(Path());
    } else {
      WriteFile(kCustom);
      std::filesystem::permissions(Path(), std::filesystem::perms::none);
    }
  };
  for (bool directory : {true, false}) {
    if (!directory && ::geteuid() == 0) continue;  // root reads any file
    SCOPED_TRACE(directory ? "a directory" : "no permission");
    SetUp();
    unreadable(directory);
    std::string menuCode = "unchanged";
    Load(menuCode);
    EXPECT_EQ(menuCode, "unchanged");
    EXPECT_EQ(G.Config.ColourTable[0], 15);
    EXPECT_EQ(G.DataPath, G.StartDirectory);
    EXPECT_TRUE(platform::ToneLog().empty());

    platform::StartHeadless("{Enter}");
    SaveCurrent("");
    SaveCurrent("");
    EXPECT_EQ(platform::ToneLog().size(), 2u) << "the failed save is told once";
    EXPECT_EQ(G.DataPath, G.StartDirectory) << "and the paths stay";
  }
}

// The boxes shown while `body` runs (row 11 of each), each answered.
template <typename Body>
std::vector<std::string> BoxesShownBy(Body&& body) {
  std::vector<std::string> boxes;
  platform::StartHeadless("{Enter}{Enter}{Enter}{Enter}");
  platform::SetKeyBeforeScript([&boxes]() -> std::string {
    if (testing_support::ScreenText(25, 1, 25) != "PRESS ANY KEY TO CONTINUE") return "";
    boxes.push_back(ui::Trim(testing_support::ScreenText(11, 28, 59)));
    return " ";
  });
  body();
  platform::SetKeyBeforeScript(nullptr);
  return boxes;
}

const std::string kNotSaved = "CONFIG.PW7 could not be read:";

// A file that is there but could not be read, at the load or at the read
// each save makes first, is not saved over with the built-in values: the
// handler's box for the read (none for a refused permission), then a notice
// at the first refused save only. A missing file is still made by a save
// (MissingFileKeepsDefaultsAndSaveCreatesIt).
TEST_F(ConfigTest, AFileThatCouldNotBeReadIsNeverSavedOver) {
  const struct {
    int error;
    std::string box;  // row 11 of the handler's box, "" for none
  } errors[] = {
      {platform::err::kDeviceIo, "FAULTY DEVICE INPUT/OUTPUT"},
      {platform::err::kDiskFull, "DISK FULL.  START NEW DISK"},
      {platform::err::kPermission, ""},
  };
  for (const auto& e : errors) {
    for (int failingRead : {0, 1}) {  // the load's, the save's
      SCOPED_TRACE(std::to_string(e.error) + (failingRead == 0 ? " at the load" : " at the save"));
      SetUp();
      WriteFile(kCustom);
      platform::InjectFileFault(e.error, failingRead, 1, platform::FaultOn::Others);
      const auto boxes = BoxesShownBy([] {
        Load();
        SaveCurrent("Ui");
        ClearTemporary();
      });
      std::vector<std::string> expected;
      if (!e.box.empty()) expected.push_back(e.box);
      expected.push_back(kNotSaved);
      EXPECT_EQ(boxes, expected);
      EXPECT_EQ(FileText(), kCustom);
    }
  }
  // The next load that reads the file lets the saves write it again.
  Load();
  SaveCurrent("Ui");
  EXPECT_NE(FileText().find("\"Ui\""), std::string::npos) << FileText();
}

// The setup program's saves read the file for their form and again to save;
// either read failing leaves the file as it is and says so each time.
TEST_F(ConfigTest, SetupSavesLeaveAFileThatCouldNotBeRead) {
  for (int failingRead : {0, 1}) {
    SCOPED_TRACE(failingRead);
    SetUp();
    WriteFile(kCustom);
    platform::InjectFileFault(platform::err::kDeviceIo, failingRead, 1, platform::FaultOn::Others);
    bool saved = true;
    auto boxes = BoxesShownBy([&] { saved = frame::SaveConfigDefaults(frame::ReadConfigDefaults()); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes, (std::vector<std::string>{"FAULTY DEVICE INPUT/OUTPUT", kNotSaved}));
    EXPECT_EQ(FileText(), kCustom);

    platform::InjectFileFault(platform::err::kDeviceIo, failingRead, 1, platform::FaultOn::Others);
    boxes = BoxesShownBy([&] {
      frame::ConfigValues after = frame::ReadOtherDefaults();
      const frame::ConfigValues before = after;
      after.CurrencySymbol = "#";
      saved = frame::SaveOtherDefaults(before, after);
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes, (std::vector<std::string>{"FAULTY DEVICE INPUT/OUTPUT", kNotSaved}));
    EXPECT_EQ(FileText(), kCustom);
  }
}

TEST_F(ConfigTest, DriveNotReadyIsRetriedAfterAKey) {
  WriteFile(kCustom);
  platform::StartHeadless("{Enter}");
  platform::InjectFileFault(71, 0, 1);  // the first read fails
  Load();
  EXPECT_EQ(platform::ToneLog().size(), 2u);  // one message box
  EXPECT_EQ(G.DataPath, "/home/pw/data/");
}

TEST_F(ConfigTest, DiskFullShowsTheErrorAndLeavesTheFile) {
  WriteFile(kExample);
  platform::StartHeadless("{Enter}");
  platform::InjectFileFault(61, 1, 1);  // the read works, the write fails
  SaveCurrent("Ui");
  EXPECT_EQ(G.ErrorState, 0);
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_EQ(FileText(), kExample);
}

}  // namespace

namespace {

// The setup program's save writes what the user chose into lines 1..13 and
// keeps line 14 (the paths in use and the pending MenuCode) as it was.
TEST_F(ConfigTest, SaveDefaultsWritesTheChosenValuesAndKeepsLine14) {
  const std::string line14 = "\"/x/data/\",\"/x/sys/\",3,36,66,55,\"SS\"\r\n";
  WriteFile(Lines1To13(kExample) + line14);
  Load();
  EXPECT_EQ(frame::ReadConfigDefaults().account, 1);
  G.Config.ColourTable[1] = 2;
  G.Config.ColourTable[10] = 6;
  G.Config.CurrencySymbol = "\x9C";
  ASSERT_TRUE(frame::SaveConfigDefaults({"/d/", "/s/", 4}));
  EXPECT_EQ(FileText(),
            "\"/d/\",\"/s/\",\"1:\",4,1\r\n"
            "15\r\n2\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n6\r\n"
            "\"F\",\"[MM/DD/YY]\",0,\"\x9C\",\"Y\",\"N\",1\r\n" +
                line14);
  const frame::ConfigDefaults read = frame::ReadConfigDefaults();
  EXPECT_EQ(read.dataPath, "/d/");
  EXPECT_EQ(read.systemPath, "/s/");
}

TEST_F(ConfigTest, SaveDefaultsWithoutAFileCreatesOne) {
  ASSERT_TRUE(frame::SaveConfigDefaults({"", "", 2}));
  EXPECT_EQ(FileText(), "\"\",\"\",\"1:\",2,1\r\n" + kExample.substr(kExample.find("15\r\n")));
}

}  // namespace

namespace {

// A file of the setup program's "Other defaults" to change item by item:
// an empty date style with a stale order, page values of 0 and paths and an
// account in use on line 14, and a line 15 and end-of-file mark no load
// reads.
const std::string kOtherLine1 = "\"/d/\",\"/s/\",\"2:\",3,2\r\n";
const std::string kOtherColours = "15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n";
const std::string kOtherLine13 = "\"F\",\"\",2,\"$\",\"Y\",\"N\",1\r\n";
const std::string kOtherLine14 = "\"/cur/\",\"/cursys/\",5,36,0,0,\"\"\r\n";
const std::string kOtherTail = "\"kept\", 7\r\n\x1a";

std::string OtherFile(const std::string& line1, const std::string& line13, const std::string& line14) {
  return line1 + kOtherColours + line13 + line14 + kOtherTail;
}

TEST_F(ConfigTest, OtherDefaultsAreReadWithTheDefaultsOfALoad) {
  WriteFile(OtherFile(kOtherLine1, kOtherLine13, kOtherLine14));
  const frame::ConfigValues d = frame::ReadOtherDefaults();
  EXPECT_EQ(d.DefaultDataPath, "/d/");
  EXPECT_EQ(d.DefaultSystemPath, "/s/");
  EXPECT_EQ(frame::PortOf(d.PrinterDevice), "2:");
  EXPECT_EQ(d.DefaultAccount, 3);
  EXPECT_EQ(d.SubAccount, 2);
  EXPECT_EQ(d.DateStyle, "[MM/DD/YY]");
  EXPECT_EQ(d.DateOrder, 0);
  EXPECT_EQ(d.FormLength, 66);
  EXPECT_EQ(d.LinesPerPage, 55);
}

// Each change rewrites its own items only; a new default path or account
// also clears the one in use on line 14, so that the next start uses it.
TEST_F(ConfigTest, OtherDefaultsSaveWritesOnlyTheChangedItems) {
  struct Case {
    const char* what;
    void (*change)(frame::ConfigValues&);
    std::string line1, line13, line14;
  };
  const Case cases[] = {
      {"currency symbol and its code",
       [](frame::ConfigValues& d) {
         d.CurrencySymbol = "#";
         d.CurrencyCharCode = 35;
       },
       kOtherLine1, "\"F\",\"\",2,\"#\",\"Y\",\"N\",1\r\n",
       "\"/cur/\",\"/cursys/\",5,35,0,0,\"\"\r\n"},
      {"date style",
       [](frame::ConfigValues& d) {
         d.DateStyle = "[DD/MM/YY]";
         d.DateOrder = 1;
       },
       kOtherLine1, "\"F\",\"[DD/MM/YY]\",1,\"$\",\"Y\",\"N\",1\r\n", kOtherLine14},
      {"data path", [](frame::ConfigValues& d) { d.DefaultDataPath = "/new data/"; },
       "\"/new data/\",\"/s/\",\"2:\",3,2\r\n", kOtherLine13,
       "\"\",\"/cursys/\",5,36,0,0,\"\"\r\n"},
      {"program path", [](frame::ConfigValues& d) { d.DefaultSystemPath = ""; },
       "\"/d/\",\"\",\"2:\",3,2\r\n", kOtherLine13, "\"/cur/\",\"\",5,36,0,0,\"\"\r\n"},
      {"account and sub-account",
       [](frame::ConfigValues& d) {
         d.DefaultAccount = 7;
         d.SubAccount = 1;
       },
       "\"/d/\",\"/s/\",\"2:\",7,1\r\n", kOtherLine13, "\"/cur/\",\"/cursys/\",0,36,0,0,\"\"\r\n"},
      {"port, page sizes, form feed, display mode",
       [](frame::ConfigValues& d) {
         d.PrinterDevice = frame::DeviceOf("3:");
         d.FormLength = 72;
         d.LinesPerPage = 60;
         d.FormFeedFlag = "Y";
         d.DisplayMode = "D";
       },
       "\"/d/\",\"/s/\",\"3:\",3,2\r\n", "\"D\",\"\",2,\"$\",\"Y\",\"Y\",1\r\n",
       "\"/cur/\",\"/cursys/\",5,36,72,60,\"\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(OtherFile(kOtherLine1, kOtherLine13, kOtherLine14));
    const frame::ConfigValues before = frame::ReadOtherDefaults();
    frame::ConfigValues after = before;
    c.change(after);
    ASSERT_TRUE(frame::SaveOtherDefaults(before, after));
    EXPECT_EQ(FileText(), OtherFile(c.line1, c.line13, c.line14));
  }
}

TEST_F(ConfigTest, OtherDefaultsUnchangedWriteNothing) {
  WriteFile(OtherFile(kOtherLine1, kOtherLine13, kOtherLine14));
  const frame::ConfigValues d = frame::ReadOtherDefaults();
  platform::InjectFileFault(61);  // any file operation would take it
  EXPECT_TRUE(frame::SaveOtherDefaults(d, d));
  EXPECT_EQ(platform::PendingFileFaults(), 1);
  platform::InjectFileFault(0, 0, 0);
}

// Without the 14 lines laid out item for item (no file, a file cut short)
// the whole file is written, from what could be read.
TEST_F(ConfigTest, OtherDefaultsSaveWritesAFileNotLaidOutAsTheLinesWhole) {
  frame::ConfigValues before = frame::ReadOtherDefaults();
  frame::ConfigValues after = before;
  after.DisplayMode = "S";
  ASSERT_TRUE(frame::SaveOtherDefaults(before, after));
  EXPECT_EQ(FileText(), "\"\",\"\",\"1:\",0,1\r\n" + kOtherColours +
                            "\"S\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",0,36,66,55,\"\"\r\n");

  // Line 14 missing: lines 1..13 as the program writes them, line 14 new.
  WriteFile(kOtherLine1 + kOtherColours + kOtherLine13);
  before = frame::ReadOtherDefaults();
  after = before;
  after.FormFeedFlag = "Y";
  ASSERT_TRUE(frame::SaveOtherDefaults(before, after));
  EXPECT_EQ(FileText(), kOtherLine1 + kOtherColours +
                            "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"Y\",1\r\n\"\",\"\",0,36,66,55,\"\"\r\n");
}

TEST_F(ConfigTest, OtherDefaultsSaveOnAFullDiskShowsTheErrorAndKeepsTheFile) {
  const std::string file = OtherFile(kOtherLine1, kOtherLine13, kOtherLine14);
  WriteFile(file);
  const frame::ConfigValues before = frame::ReadOtherDefaults();
  frame::ConfigValues after = before;
  after.DefaultAccount = 9;
  platform::StartHeadless("{Enter}");
  platform::InjectFileFault(61, 1, 1);  // the read works, the write fails
  EXPECT_FALSE(frame::SaveOtherDefaults(before, after));
  EXPECT_EQ(platform::KeysLeft(), 0u);  // the error box was shown
  EXPECT_EQ(FileText(), file);
}

}  // namespace
