// Transfers: money moved between sub-accounts 1 and 2 of the sample
// account (both sides written and posted), a deposit that cannot be
// written leaves neither side, and the entries of a period copied to
// another account with their split lines and memo.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/records.h"
#include "tests/support/utilities_fixture.h"
#include "ui/errors.h"
#include "utilities/companion.h"
#include "utilities/export.h"
#include "utilities/transfer.h"

namespace {

using state::G;

class TransferTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    before_ = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  }
  double Balance(int account, int sub) {
    store::AccountSuffix(account);
    store::ReadSubState(sub);
    return G.CurrentBalance;
  }
  store::EntryRecord Record(const std::string& file, size_t fileRecord) {
    std::string bytes = testing_support::ReadFileBytes(Path(file)).substr((fileRecord - 1) * 64, 64);
    store::RecordBytes raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    return store::DecodeEntry(raw);
  }
  bool RunWithKeys(const std::string& keys) {
    testing_support::WriteFileBytes(Path("CONFIG.PW7"),
                                    "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
                                    "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"UT\"\r\n");
    testing_support::StartWithKeys(keys);
    return testing_support::RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
  }
  std::string before_;
};

TEST_F(TransferTest, MoveBetweenSubAccountsOneAndTwoFromTheScreen) {
  testing_support::ScopedDirectory here(DataPath());
  // To sub-account 2, 125.50 on the proposed date 01/05/03 (the test's
  // today), confirmed with Y.
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}{Enter}2{Enter}M{Enter}{Enter}{Enter}{Enter}125.50{End}Yx"));
  const size_t n = before_.size() / 64;
  ASSERT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")).size() / 64, n + 2);
  const store::EntryRecord w = Record("7CHECK1.DAT", n + 1), d = Record("7CHECK1.DAT", n + 2);
  EXPECT_EQ(w.Kind, 'W');
  EXPECT_EQ(w.SubAcct, 1);
  EXPECT_EQ(d.Kind, 'D');
  EXPECT_EQ(d.SubAcct, 2);
  EXPECT_EQ(w.Amount, 125.50);
  EXPECT_EQ(d.Amount, 125.50);
  EXPECT_EQ(w.Remark.substr(0, 8), "Transfer");
  EXPECT_EQ((std::array<int, 3>{d.Month, d.Day, d.Year}), (std::array<int, 3>{1, 5, 3}));
  EXPECT_NEAR(Balance(1, 1), -125.50, 0.001);  // the fixture's stored balances start at 0
  EXPECT_NEAR(Balance(1, 2), 125.50, 0.001);
  EXPECT_NE(platform::ScreenText().find("125.50 moved from account 1, sub-account 1"), std::string::npos);
}

TEST_F(TransferTest, TheFormRefusesTheSameSideTwiceAndABadAmount) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}{Enter}1{End}"));
  EXPECT_NE(platform::ScreenText().find("SAME ACCOUNT TWICE"), std::string::npos);
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}{Enter}2{Enter}M{Enter}{Enter}{Enter}{Enter}-5{End}"));
  EXPECT_NE(platform::ScreenText().find("BAD AMOUNT"), std::string::npos);
  // Sub-accounts the account does not have: 3 of account 1 (it has two),
  // 2 of account 2 (it has none named).
  for (const char* keys : {"{Enter}{Enter}{Enter}3{End}", "{Enter}{Enter}2{Enter}2{End}"}) {
    EXPECT_FALSE(RunWithKeys(keys)) << keys;
    EXPECT_NE(platform::ScreenText().find("BAD SUB-ACCOUNT #"), std::string::npos) << keys;
  }
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);
}

TEST_F(TransferTest, ADepositThatCannotBeWrittenLeavesBothSidesAsTheyWere) {
  // Account 2's data file cannot be opened: a directory stands in its way.
  std::filesystem::create_directory(Path("7CHECK2.DAT"));
  testing_support::StartWithKeys("xxxx");
  G.DataPath = DataPath();
  bool moved = true;
  testing_support::RunUntilKeysEnd([&] {
    moved = utilities::MoveMoney({1, 1}, {2, 1}, {2003, 1, 5}, "Transfer", 80.0);
  });
  EXPECT_FALSE(moved) << platform::ScreenText();
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);
  EXPECT_NEAR(Balance(1, 1), 0.0, 0.001);
  EXPECT_FALSE(testing_support::FileExists(Path("7CHANGE.MRK")));
}

TEST_F(TransferTest, CopyOfAPeriodTakesSplitLinesAndMemosAlong) {
  testing_support::StartWithKeys("");
  G.DataPath = DataPath();
  bool complete = false;
  const int copied = utilities::CopyEntries({1, 1}, {3, 2}, {2003, 1, 5}, {2003, 1, 9}, complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(copied, 2);  // the check with its memo, the split withdrawal
  // Check, 2 memo records, 2 split lines, the withdrawal.
  ASSERT_EQ(testing_support::ReadFileBytes(Path("7CHECK3.DAT")).size() / 64, 2u + 6u);
  const char kinds[] = {'C', 'M', 'M', 'S', 'S', 'W'};
  for (size_t i = 0; i < 6; ++i) {
    const store::EntryRecord r = Record("7CHECK3.DAT", 3 + i);
    EXPECT_EQ(r.Kind, kinds[i]) << i;
    EXPECT_EQ(r.SubAcct, 2) << i;
    EXPECT_EQ(r.SeqNo, static_cast<double>(3 + i)) << i;
  }
  ASSERT_TRUE(store::OpenEntryFile(3, 2));
  EXPECT_EQ(store::ReadMemo(3).substr(0, 23), "January rent, paid late");
  EXPECT_NEAR(Balance(3, 2), -750.00, 0.001);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_);
}

}  // namespace
