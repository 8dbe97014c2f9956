// The block delete screen driven by keys: the cut-off date, the preview of
// what goes and the opening balances, Esc writing nothing, "Y" archiving.
#include <gtest/gtest.h>

#include <string>

#include "checking/blockdelete.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/report_fixture.h"

namespace {

using reportdata::Rec;
using state::G;

// Two entries of 2003 in sub-accounts 1 and 2, one of 2004.
std::string SmallAccount() {
  return reportdata::TransactionFile(
      reportdata::RecordBytes({'D', 3, 1, 3, 100.00, "Paycheck", 0, 0, 1, 'N', 'Y', '*'}) +
      reportdata::RecordBytes({'D', 4, 1, 3, 25.00, "Savings", 0, 0, 2, 'N', 'Y', '*'}) +
      reportdata::RecordBytes({'W', 2, 1, 4, 10.00, "ATM", 0, 0, 1, 'N', 'N', '*'}));
}

class BlockDeleteScreenTest : public ::testing::Test {
 protected:
  void Start(const std::string& keys) {
    // The proposed date is today's, 1 January 2004: the cut-off.
    testing_support::StartWithKeys(keys, "01-01-2004");
    G.DataPath = dir_.path();
    G.AccountNames[1] = "Family checking";
    testdata::WriteFileText(dir_ / "7CHECK1.DAT", SmallAccount());
  }
  testdata::DataDir dir_;
};

TEST_F(BlockDeleteScreenTest, EscAtTheQuestionWritesNothing) {
  Start("{Enter}{Enter}{Enter}{Esc}");  // the proposed date, then Esc
  testing_support::RunUntilKeysEnd([] { checking::BlockDelete(1); });
  EXPECT_NE(testing_support::ScreenText(11, 1, 60).find("1               1"), std::string::npos)
      << testing_support::ScreenText(11, 1, 60);
  EXPECT_NE(testing_support::ScreenText(11, 1, 60).find("100.00"), std::string::npos);
  EXPECT_NE(testing_support::ScreenText(12, 1, 60).find("25.00"), std::string::npos);
  EXPECT_EQ(testdata::ReadFileText(dir_ / "7CHECK1.DAT"), SmallAccount());
  EXPECT_FALSE(testing_support::FileExists(dir_ / "ARCHIVE/7CHECK1.DAT"));
}

// F1 at the cut-off date shows the help page of block delete (the built
// help file in the program directory).
TEST_F(BlockDeleteScreenTest, F1ShowsTheBlockDeletePage) {
  Start("{F1}");
  G.SystemPath = testing_support::TempDirectory();
  testdata::WriteFileText(G.SystemPath + "PENNWISE.HLP",
                          testdata::ReadFileText(PENNWISE_BINARY_DIR "/PENNWISE.HLP"));
  testing_support::RunUntilKeysEnd([] { checking::BlockDelete(1); });
  EXPECT_EQ(G.HelpTopics, "34");
  EXPECT_EQ(testing_support::ScreenText(2, 35, 46), "BLOCK DELETE");
  EXPECT_NE(platform::ScreenText().find("opening balance entry"), std::string::npos)
      << platform::ScreenText();
}

TEST_F(BlockDeleteScreenTest, YesArchivesAndCarriesTheBalancesForward) {
  Start("{Enter}{Enter}{Enter}Y{Enter}{Enter}");
  EXPECT_TRUE(testing_support::RunUntilKeysEnd([] { checking::BlockDelete(1); }));
  const std::string now = testdata::ReadFileText(dir_ / "7CHECK1.DAT");
  ASSERT_EQ(now.size(), 128u + 3 * 64);
  EXPECT_EQ(now[128], 'O');
  EXPECT_EQ(now[128 + 64], 'O');
  EXPECT_EQ(now[128 + 128], 'W');
  EXPECT_EQ(testdata::ReadFileText(dir_ / "ARCHIVE/7CHECK1.DAT").size(), 128u + 2 * 64);
}

}  // namespace
