// Start-up, the dispatch loop, the hidden error test, companions and Quit,
// driven through the headless console as a person would.
#include <gtest/gtest.h>

#include <filesystem>

#include "state/runstate.h"
#include "frame/startup.h"
#include "platform/console.h"
#include "tests/support/case_names.h"
#include "tests/support/headless.h"

namespace {

using state::G;
using namespace testing_support;

const std::string kCrlf = "\r\n";

std::string ConfigWithLine14(const std::string& line14) {
  return "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
         "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n" +
         line14 + kCrlf;
}

// Runs a whole session in a fresh directory; returns true when it ended by
// itself (Quit) rather than by running out of keys.
struct Session {
  std::string dir = TempDirectory();
  ScopedDirectory here{dir};
  bool quit = false;

  void Run(const std::string& keys, const std::string& code = "") {
    StartWithKeys(keys);
    quit = RunUntilKeysEnd([&] { frame::RunSession(code); });
  }
};

TEST(StartUp, NewUserSeesTitleScreenThenMenu) {
  Session s;
  s.Run("");
  EXPECT_NE(platform::ScreenLine(2).find("╔═══╗"), std::string::npos);
  EXPECT_EQ(ScreenText(25, 1, 16), " Press Something");

  s.Run("x");  // any key: the option window
  EXPECT_EQ(ScreenText(15, 31, 46), "Select An Option");
  EXPECT_EQ(ScreenText(17, 20, 39), "Space - Run Pennwise");

  s.Run("xz ");  // z beeps, Space goes on to the menu bar
  ASSERT_FALSE(platform::ToneLog().empty());
  EXPECT_EQ(platform::ToneLog().back().frequency, 1000);
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
}

TEST(StartUp, RestartCodeWithQSkipsTitleScreen) {
  Session s;
  s.Run("", "XQZ");
  EXPECT_EQ(platform::ScreenLine(2).find("╔═══╗"), std::string::npos);
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
}

TEST(StartUp, RestartCodeIsTheWholeCommandTail) {
  struct Case {
    std::vector<std::string> words;
    const char* code;
  };
  const Case cases[] = {
      {{}, ""}, {{"q"}, "Q"}, {{"x", "q"}, "X Q"}, {{"d"}, "D"}, {{"@"}, "@"}, {{"a", "b", "c"}, "A B C"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"pennwise"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    EXPECT_EQ(frame::RestartCode(static_cast<int>(argv.size()), argv.data()), c.code);
  }
  // "pennwise x q" skips the title screen.
  Session s;
  s.Run("", "X Q");
  EXPECT_EQ(platform::ScreenLine(2).find("╔═══╗"), std::string::npos);
}

// The title screen comes before the dispatch loop has switched the status
// row on: no insert letter at row 25, no clock at row 2. The menu has both.
TEST(StartUp, TitleScreenShowsNeitherInsertLetterNorClock) {
  Session s;
  s.Run("x{Idle}");  // the option window waits for Space
  EXPECT_EQ(ScreenText(25, 2, 2), " ");
  EXPECT_EQ(ScreenText(2, 64, 68), "     ");
  s.Run("x {Idle}");
  EXPECT_EQ(ScreenText(25, 2, 2), "I");
  EXPECT_EQ(ScreenText(2, 64, 68), "10:30");
}

// A menu left open over midnight: the title row's date moves on to the new
// day with the clock.
TEST(StartUp, TheTitleRowDateMovesOnAtMidnight) {
  Session s;
  StartWithKeys("x {Idle}{Idle}{Idle}");
  platform::SetKeyBeforeScript([] {
    if (platform::KeysLeft() == 1) platform::SetHeadlessTime("00:00:05", "01-06-2003");
    return std::string();
  });
  RunUntilKeysEnd([] { frame::RunSession(""); });
  EXPECT_EQ(ScreenText(2, 64, 68), "00:00");
  EXPECT_EQ(ScreenText(2, 71, 78), " 1/06/03");
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);  // still the menu
}

// --help prints the usage with the restart codes, --version the version
// line alone; neither starts the screen or touches a file.
TEST(StartUp, HelpAndVersionPrintAndTouchNoFile) {
  Session s;
  const auto printedFor = [](const char* option) {
    char program[] = "pennwise";
    std::string argument = option;
    char* argv[] = {program, argument.data(), nullptr};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(frame::RunPennwise(2, argv), 0) << option;
    return ::testing::internal::GetCapturedStdout();
  };
  const std::string help = printedFor("--help");
  EXPECT_EQ(help.rfind("Usage: pennwise [CODE]\n", 0), 0u) << help;
  for (const char* line : {"  Q...   any text containing Q", "  D      display through the console",
                           "  @      show the credit line", "  --version  show the version"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
  EXPECT_EQ(printedFor("-h"), help);
  EXPECT_EQ(printedFor("--version"), "Pennwise 7 (version 7.0)\n");
  EXPECT_FALSE(platform::TerminalActive());
  EXPECT_TRUE(std::filesystem::is_empty(s.dir));
}

TEST(StartUp, CreditLineThenBuiltInDefaultsOnly) {
  Session s;
  WriteFileBytes(s.dir + "CONFIG.PW7", ConfigWithLine14("\"\",\"\",0,36,66,55,\"DD\""));
  s.Run("", "@");
  EXPECT_EQ(ScreenText(22, 29, 40), "Pennwise 7.0");
  s.Run("x", "@");  // the configuration is not read: no pending path dialogue
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
}

TEST(StartUp, DisplayModeFromCodeUnlessConfigurationStoresOne) {
  Session s;
  s.Run("", "D");
  EXPECT_EQ(G.Config.DisplayMode, "D");
  WriteFileBytes(s.dir + "CONFIG.PW7", ConfigWithLine14("\"\",\"\",0,36,66,55,\"\""));
  s.Run("", "D");
  EXPECT_EQ(G.Config.DisplayMode, "F");
}

TEST(StartUp, PendingMenuCodeRunsFirstWithoutTitleOrMenu) {
  Session s;
  WriteFileBytes(s.dir + "CONFIG.PW7", ConfigWithLine14("\"\",\"\",0,36,66,55,\"DD\""));
  s.Run("");
  EXPECT_EQ(ScreenText(16, 6, 29), "Enter Data Drive & Path:");
  EXPECT_EQ(platform::ScreenLine(5).find("Checking"), std::string::npos);
  EXPECT_TRUE(G.PendingMenuCode.empty());

  s.Run("{Esc}");  // the next pass shows the menu bar
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
}

struct ErrorTestCase {
  const char* typed;
  const char* title;
  const char* line1;
};

class HiddenErrorTest : public ::testing::TestWithParam<ErrorTestCase> {};

TEST_P(HiddenErrorTest, ShowsTheMessageOfTheNumber) {
  Session s;
  s.Run(std::string("~") + GetParam().typed + "{Enter}", "Q");
  EXPECT_NE(platform::ScreenLine(7).find(GetParam().title), std::string::npos)
      << platform::ScreenText();
  EXPECT_NE(platform::ScreenLine(11).find(GetParam().line1), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorTest, HiddenErrorTest,
    ::testing::Values(
        ErrorTestCase{"0", "■ ■ ■ ■ ERROR MESSAGE ■ ■ ■ ■", "ILLEGAL OPERATION. SEE MANUAL"},
        ErrorTestCase{"300", "■ ■ ■ ■ ERROR MESSAGE ■ ■ ■ ■", "ILLEGAL OPERATION. SEE MANUAL"},
        ErrorTestCase{"155", "■ ■ ■  Warning Message  ■ ■ ■", "Help file wasn't found.  Please"},
        ErrorTestCase{"99", "■ ■ ■ ■ ERROR MESSAGE ■ ■ ■ ■", "      "}),
    [](const auto& param_info) {
      return testing_support::CaseName(param_info.index,
                                       "Error" + std::string(param_info.param.typed));
    });

TEST(ErrorTest, NinetyNineShowsNumberAndLocation) {
  Session s;
  s.Run("~abc{Enter}99{Enter}", "Q");  // a non-numeric answer asks again
  EXPECT_NE(platform::ScreenLine(9).find("Error 99 in line 0"), std::string::npos);
  s.Run("~99{Enter}x", "Q");  // after the key the loop goes on to the menu
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
}

TEST(Quit, WritesConfigurationAndDeletesWorkFiles) {
  Session s;
  WriteFileBytes(s.dir + "SORT.DAT", "work");
  s.Run("q{Enter}", "Q");
  EXPECT_TRUE(s.quit);
  EXPECT_FALSE(FileExists(s.dir + "SORT.DAT"));
  // Never read, so line 1 holds empty default paths and account 0.
  EXPECT_EQ(ReadFileBytes(s.dir + "CONFIG.PW7"),
            "\"\",\"\",\"1:\",0,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
            "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",0,36,66,55,\"\"\r\n");
}

TEST(Quit, ClearsTemporaryLineOfExistingConfiguration) {
  Session s;
  std::string data = TempDirectory();
  WriteFileBytes(s.dir + "CONFIG.PW7", ConfigWithLine14("\"" + data + "\",\"\",3,36,66,55,\"\""));
  s.Run("q{Enter}", "Q");
  EXPECT_TRUE(s.quit);
  EXPECT_EQ(ReadFileBytes(s.dir + "CONFIG.PW7"), ConfigWithLine14("\"\",\"\",0,36,66,55,\"\""));
}

// A CONFIG.PW7 copied from a DOS machine: its paths use backslashes. A
// path that exists here is used with slashes; one that does not (a drive
// letter) is reported, the run uses the current directory, and line 1 of
// the file keeps the paths as they were written.
TEST(StartUp, DosPathsOfACopiedConfiguration) {
  Session s;
  const std::string line1 = "\"C:\\PW7\\DATA\\\",\"C:\\PW7\\\",\"1:\",1,1\r\n";
  const std::string dosConfig = line1 + ConfigWithLine14("\"\",\"\",0,36,66,55,\"\"").substr(
                                            ConfigWithLine14("").find("\r\n") + 2);
  WriteFileBytes(s.dir + "CONFIG.PW7", dosConfig);
  s.Run("", "Q");
  EXPECT_NE(platform::ScreenText().find("The data path of CONFIG.PW7 was not found:"),
            std::string::npos);
  EXPECT_NE(platform::ScreenText().find("C:/PW7/DATA/"), std::string::npos);

  s.Run("{Enter}{Enter}q{Enter}", "Q");  // both messages, then Quit from the menu
  EXPECT_TRUE(s.quit);
  EXPECT_EQ(G.DataPath, "");
  EXPECT_EQ(G.SystemPath, "");
  for (const auto& entry : std::filesystem::directory_iterator(s.dir))
    EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
  std::string config = ReadFileBytes(s.dir + "CONFIG.PW7");
  EXPECT_EQ(config.substr(0, line1.size()), line1);

  // A relative DOS path that exists here.
  std::filesystem::create_directories(s.dir + "PW7/DATA");
  WriteFileBytes(s.dir + "CONFIG.PW7", "\"PW7\\DATA\\\"" + dosConfig.substr(dosConfig.find(',')));
  s.Run("{Enter}", "Q");  // the program path's message only
  EXPECT_EQ(G.DataPath, "PW7/DATA/");
  EXPECT_EQ(ScreenText(25, 4, 12), "PW7/DATA ");  // the status row shows it without its slash
}

TEST(Companion, MissingProgramIsReportedAndNotPendingAgain) {
  Session s;
  // A system directory without the companion programs (the build directory
  // beside the test program holds them).
  std::filesystem::create_directory(s.dir + "sys");
  WriteFileBytes(s.dir + "CONFIG.PW7", "\"\",\"" + s.dir + "sys/\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n"
                 "5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",0,36,66,55,\"\"\r\n");
  s.Run("ue", "Q");  // Utilities, Export data
  EXPECT_NE(platform::ScreenText().find("UTILPW7.OVL"), std::string::npos);
  std::string config = ReadFileBytes(s.dir + "CONFIG.PW7");
  EXPECT_NE(config.find(",\"\"\r\n"), std::string::npos) << config;
  // The MenuCode is quoted; the bare letters could be part of the random
  // name of the test's directory in line 1.
  EXPECT_EQ(config.find("\"UE\""), std::string::npos) << config;

  s.Run("ue{Enter}", "Q");  // after the message: back to the menu
  EXPECT_NE(platform::ScreenLine(5).find("Checking"), std::string::npos);
}

TEST(DataFloppy, WaitsForTheNewDiskThenLoadsItsAccounts) {
  Session s;
  s.Run("un", "Q");
  EXPECT_EQ(ScreenText(14, 45, 71), "CHANGE DATA FLOPPY DISK NOW");
  EXPECT_EQ(ScreenText(25, 1, 45), "CHANGE DATA FLOPPY DISK, THEN PRESS SOMETHING");
  WriteFileBytes(s.dir + "ACCOUNT.PW7", "\"Household\"\r\n");
  s.Run("unx", "Q");
  EXPECT_EQ(G.AccountNames[1].substr(0, 9), "Household");
  EXPECT_NE(platform::ScreenLine(5).find("Utilities"), std::string::npos);
}

TEST(DosPortal, DataPathChangeKeepsCaseAndIsSaved) {
  Session s;
  std::string data = s.dir + "Data";
  std::filesystem::create_directory(data);
  s.Run("dd" + data + "{Enter}", "Q");
  EXPECT_EQ(G.DataPath, data + "/");
  std::string config = ReadFileBytes(s.dir + "CONFIG.PW7");
  EXPECT_NE(config.find("\"" + data + "/\",\"\",1,36,66,55,\"\""), std::string::npos) << config;
}

TEST(DosPortal, EscOrBlankKeepsPathAndFile) {
  Session s;
  s.Run("dd{Esc}", "Q");
  EXPECT_EQ(G.DataPath, "");
  EXPECT_FALSE(FileExists(s.dir + "CONFIG.PW7"));
  s.Run("dd   {Enter}", "Q");
  EXPECT_EQ(G.DataPath, "");
  EXPECT_FALSE(FileExists(s.dir + "CONFIG.PW7"));
}

TEST(DosPortal, DirectoryListingShowsFilesThenReturnPrompt) {
  Session s;
  WriteFileBytes(s.dir + "7CHECK1.DAT", std::string(64, '\0'));
  s.Run("da", "Q");
  EXPECT_NE(platform::ScreenText().find("7CHECK1.DAT"), std::string::npos);
  EXPECT_EQ(ScreenText(25, 1, 35), "Press any key to return to Pennwise");
}

}  // namespace
