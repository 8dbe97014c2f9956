// The built programs with a FIFO where a file of theirs should be: opened
// as a file, a FIFO that nobody writes to would keep them waiting for ever
// at a blank screen. Every open refuses it at once, and the program goes on
// (or, on the command line, ends with a message).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/real_program.h"
#include "tests/support/utilities_fixture.h"

namespace {

using testing_support::RunOnTerminal;
using testing_support::RunOutcome;
using testing_support::TerminalRun;

TerminalRun RunIn(const std::string& dir, const std::string& program) {
  TerminalRun run;
  run.program = testing_support::BuiltProgram(program);
  run.directory = dir;
  run.timeout = std::chrono::seconds(10);
  return run;
}

TEST(NotRegularFiles, PennwiseStartsAndQuitsPastAFifoInPlaceOfItsFiles) {
  for (const char* name : {"CONFIG.PW7", "ACCOUNT.PW7", "7CHANGE.MRK", "7REWRITE.JNL"}) {
    const std::string dir = testing_support::TempDirectory();
    testdata::WriteSampleAccount(dir);
    ASSERT_EQ(::mkfifo((dir + name).c_str(), 0600), 0);
    TerminalRun run = RunIn(dir, "pennwise");
    run.args = {"Q"};
    // The x keys answer the notices a file that could not be read brings
    // (at the menu they do nothing).
    run.keys = "xq{Enter}xx";
    const RunOutcome outcome = RunOnTerminal(run);
    EXPECT_FALSE(outcome.hung) << name;
    EXPECT_TRUE(outcome.exited && outcome.exitStatus == 0)
        << name << ": exit " << outcome.exitStatus;
  }
}

TEST(NotRegularFiles, TheCommandLineImportEndsPastFifos) {
  const std::string dir = testing_support::TempDirectory();
  testdata::WriteSampleAccount(dir);
  testing_support::WriteFileBytes(dir + "bank.qif", "!Type:Bank\nD3/9/03\nT-9.99\nPKiosk\n^\n");
  for (const char* name : {"IMPORT1.PW7", "CONFIG.PW7", "ACCOUNT.PW7", "7CHANGE.MRK", "BACKUP.PW7"})
    ASSERT_EQ(::mkfifo((dir + name).c_str(), 0600), 0) << name;
  TerminalRun run = RunIn(dir, "UTILPW7.OVL");
  run.args = {"import", "--format", "qif", "--account", "1", "bank.qif"};
  const RunOutcome outcome = RunOnTerminal(run);
  EXPECT_FALSE(outcome.hung);
  EXPECT_TRUE(outcome.exited);
}

}  // namespace
