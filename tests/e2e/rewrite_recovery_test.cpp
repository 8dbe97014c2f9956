// A start after a crash in the middle of a rewrite: the change is finished
// before the first data file is read.
#include <gtest/gtest.h>

#include "frame/startup.h"
#include "state/runstate.h"
#include "store/rewrite.h"
#include "tests/support/headless.h"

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

}  // namespace
