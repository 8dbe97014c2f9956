// Other programs: arguments passed directly, failures to start told apart
// from the program's own outcome, and the print spooler.
#include "platform/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/wiring.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "tests/support/data_dir.h"
#include "tests/support/spooler.h"

namespace {

using testdata::DataDir;
using testdata::PathSetTo;
using testdata::ReadFileText;
using testdata::WriteFileText;
using testdata::WriteScript;

TEST(RunProgram, PassesArgumentsUntouchedByAnyShell) {
  frame::ResetProgram();
  DataDir dir;
  const std::string tricky = "a b; $(touch gotcha) * 'q'";
  EXPECT_EQ(platform::RunProgram("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, dir / "out"}), 0);
  EXPECT_EQ(ReadFileText(dir / "out"), tricky);
  EXPECT_FALSE(platform::FileExists(dir / "gotcha"));
}

TEST(RunProgram, TellsAFailedStartFromTheProgramsOwnFailure) {
  frame::ResetProgram();
  DataDir dir;
  WriteFileText(dir / "not-executable", "echo hi\n");
  EXPECT_EQ(platform::RunProgram("false", {}), 0);  // it ran; its exit status is its own
  EXPECT_EQ(platform::RunProgram(dir / "missing", {}), platform::err::kFileNotFound);
  EXPECT_EQ(platform::RunProgram("pennwise-no-such-program", {}), platform::err::kFileNotFound);
  EXPECT_EQ(platform::RunProgram(dir / "not-executable", {}), platform::err::kPermission);
  // A program in a directory that is not there: path not found, as for files.
  EXPECT_EQ(platform::RunProgram(dir / "NO-DIR/prog", {}), platform::err::kPathNotFound);
  EXPECT_EQ(platform::ReplaceProcess(dir / "NO-DIR/UTILPW7.OVL", {}), platform::err::kPathNotFound);
  EXPECT_EQ(platform::ReplaceProcess(dir / "UTILPW7.OVL", {}), platform::err::kFileNotFound);
}

// A program planted in the directory a person starts in is never found
// there: with the empty system path the companions and the help file are
// those beside the running program (here the test program's build
// directory); the start directory counts when the system path names it.
TEST(FindSystemFile, LooksBesideTheRunningProgramNotInTheStartDirectory) {
  frame::ResetProgram();
  DataDir dir;
  WriteScript(dir / "utilpw7.ovl", "echo planted");
  WriteFileText(dir / "PENNWISE.HLP", "planted");
  char* was = ::getcwd(nullptr, 0);
  ASSERT_NE(was, nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string utilities = platform::FindSystemFile("", "UTILPW7.OVL");
  const std::string help = platform::FindSystemFile("", "PENNWISE.HLP");
  const std::string named = platform::FindSystemFile("./", "UTILPW7.OVL");
  ASSERT_EQ(::chdir(was), 0);
  std::free(was);
  EXPECT_EQ(utilities, std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL");
  EXPECT_EQ(help, std::string(PENNWISE_BINARY_DIR) + "/PENNWISE.HLP");
  EXPECT_EQ(named, "./utilpw7.ovl");
  EXPECT_EQ(platform::FindSystemFile(dir.path(), "PENNWISE.HLP"), dir / "PENNWISE.HLP");
}

TEST(RunShell, StartsTheUsersShell) {
  frame::ResetProgram();
  DataDir dir;
  WriteScript(dir / "myshell", "echo \"$#\" > '" + (dir / "shell-ran") + "'");
  const char* old = std::getenv("SHELL");
  const std::string saved = old != nullptr ? old : "";
  setenv("SHELL", (dir / "myshell").c_str(), 1);
  EXPECT_EQ(platform::RunShell(), 0);
  setenv("SHELL", saved.c_str(), 1);
  EXPECT_EQ(ReadFileText(dir / "shell-ran"), "0\n");
}

TEST(SendToPrinter, PipesTheTextToTheSpooler) {
  frame::ResetProgram();
  DataDir dir;
  PathSetTo path(dir.path());
  // lp takes the text on its standard input; box characters become UTF-8,
  // line ends and form feeds go through as they are.
  WriteScript(dir / "lp", "/bin/cat > '" + (dir / "printed") + "'");
  EXPECT_EQ(platform::SendToPrinter("PRN", "Total \x9C 5\r\n\xC4\xC4\f"), 0);
  EXPECT_EQ(ReadFileText(dir / "printed"), "Total £ 5\r\n──\f");
}

TEST(SendToPrinter, BytesForThePrinterGoThroughAsTheyAre) {
  frame::ResetProgram();
  DataDir dir;
  PathSetTo path(dir.path());
  WriteScript(dir / "lp", "/bin/cat > '" + (dir / "printed") + "'");
  // Control codes above 127 are not characters: no UTF-8 for them.
  const std::string job = std::string("\x1b\xC8\x9C", 3) + platform::PrinterText("\x9C 5\f");
  EXPECT_EQ(platform::SendBytesToPrinter("PRN", job), 0);
  EXPECT_EQ(ReadFileText(dir / "printed"), "\x1b\xC8\x9C£ 5\f");
}

TEST(SendToPrinter, FallsBackToLprAndFailsAsPrinterNotReady) {
  frame::ResetProgram();
  DataDir dir;
  PathSetTo path(dir.path());
  EXPECT_EQ(platform::SendToPrinter("LPT1:", "x"), platform::err::kPrinterNotReady) << "no spooler";

  WriteScript(dir / "lpr", "/bin/cat > '" + (dir / "printed") + "'");
  EXPECT_EQ(platform::SendToPrinter("LPT1:", "via lpr"), 0);
  EXPECT_EQ(ReadFileText(dir / "printed"), "via lpr");

  WriteScript(dir / "lp", "exit 1");
  EXPECT_EQ(platform::SendToPrinter("PRN", "x"), platform::err::kPrinterNotReady) << "spooler refused";
}

}  // namespace
