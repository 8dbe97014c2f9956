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
#include "tests/support/typed_amounts.h"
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
    return G.SubState.Balance;
  }
  store::EntryRecord Record(const std::string& file, size_t fileRecord) {
    std::string bytes = testing_support::ReadFileBytes(Path(file)).substr((fileRecord - 1) * 64, 64);
    store::RecordBytes raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    return store::DecodeEntry(raw);
  }
  // `dateStyle` and `dateOrder` as CONFIG.PW7 gives them.
  bool RunWithKeys(const std::string& keys, const std::string& dateStyle = "[MM/DD/YY]",
                   int dateOrder = 0) {
    testing_support::WriteFileBytes(Path("CONFIG.PW7"),
                                    testdata::PendingConfig("UT", dateStyle, dateOrder));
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

// Keys of a move from sub-account 1 to 2 of account 1 up to the amount,
// the date as proposed.
const std::string kToTheAmount = "{Enter}{Enter}{Enter}2{Enter}M{Enter}{Enter}{Enter}{Enter}";

TEST_F(TransferTest, TypedAmountsAreMovedAsTypedOrRefused) {
  testing_support::ScopedDirectory here(DataPath());
  const size_t n = before_.size() / 64;
  for (const testing_support::TypedAmount& c : testing_support::TypedAmounts()) {
    testdata::WriteSampleAccount(DataPath());
    const std::string keys = kToTheAmount + c.text + "{End}";
    if (!c.taken) {
      EXPECT_FALSE(RunWithKeys(keys)) << c.text;
      EXPECT_NE(platform::ScreenText().find("BAD AMOUNT"), std::string::npos) << c.text;
      EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_) << c.text;
    }
    EXPECT_TRUE(RunWithKeys(
        keys + (c.taken ? "" : std::string(testing_support::kCorrection) + "{End}") + "Yx"))
        << c.text;
    ASSERT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")).size() / 64, n + 2) << c.text;
    const double moved = c.taken ? c.value : testing_support::kCorrectionValue;
    EXPECT_EQ(Record("7CHECK1.DAT", n + 1).Amount, moved) << c.text;
    EXPECT_EQ(Record("7CHECK1.DAT", n + 2).Amount, moved) << c.text;
  }
}

TEST_F(TransferTest, AMoveIsAskedForAndAnythingButYWritesNothing) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(RunWithKeys(kToTheAmount + "1,234.56{End}"));
  EXPECT_NE(platform::ScreenText().find("Move 1,234.56 from account 1, sub-account 1"),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_NE(platform::ScreenText().find("to account 1, sub-account 2? (Y/N)"), std::string::npos);
  for (const char* answer : {"N", "{Esc}"}) {
    // The form is back as it was, the amount field to be edited again.
    EXPECT_FALSE(RunWithKeys(kToTheAmount + "1,234.56{End}" + answer)) << answer;
    EXPECT_EQ(platform::ScreenText().find("(Y/N)"), std::string::npos) << answer;
    EXPECT_NE(platform::ScreenText().find("1,234.56"), std::string::npos) << answer;
    EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_) << answer;
  }
  // Corrected after an N, then confirmed.
  EXPECT_TRUE(RunWithKeys(kToTheAmount + "1,234.56{End}N99{End}Yx"));
  EXPECT_EQ(Record("7CHECK1.DAT", before_.size() / 64 + 1).Amount, 99);
  EXPECT_NE(platform::ScreenText().find("99.00 moved from account 1"), std::string::npos);
}

TEST_F(TransferTest, DatesAreShownAndTakenInTheConfiguredOrder) {
  testing_support::ScopedDirectory here(DataPath());
  // Day-month-year: today, 5 January 2003, is proposed as 5/1/03; the
  // move is dated 7 February 2003, typed as 07 02 03.
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}{Enter}2{Enter}M070203{Enter}10{End}Yx", "[DD/MM/YY]", 1));
  const store::EntryRecord d = Record("7CHECK1.DAT", before_.size() / 64 + 2);
  EXPECT_EQ((std::array<int, 3>{d.Month, d.Day, d.Year}), (std::array<int, 3>{2, 7, 3}));
  EXPECT_FALSE(RunWithKeys("", "[DD/MM/YY]", 1));
  EXPECT_EQ(platform::ScreenLine(10).substr(5, 40),
            "Date:" + std::string(13, ' ') + " 5/ 1/03    [DD/MM/YY]");
  EXPECT_EQ(platform::ScreenLine(14).substr(23, 8), "  /  /  ");  // blank: all dates
  // A day that is no day of its month is refused as on every other screen.
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}{Enter}2{Enter}M300203{Enter}10{End}", "[DD/MM/YY]", 1));
  EXPECT_NE(platform::ScreenText().find("BAD DATE"), std::string::npos);
}

TEST_F(TransferTest, ACopiedPeriodIsTypedInTheConfiguredOrder) {
  testing_support::ScopedDirectory here(DataPath());
  // To sub-account 2, from 5 to 9 January 2003 (the fixture's check and
  // split withdrawal), day-month-year.
  EXPECT_TRUE(RunWithKeys(
      "{Enter}{Enter}{Enter}2{Enter}C{Enter}{Enter}{Enter}{Enter}{Enter}050103090103{End}Yx",
      "[DD/MM/YY]", 1));
  EXPECT_NE(platform::ScreenText().find("2 entries copied to account 1, sub-account 2."),
            std::string::npos)
      << platform::ScreenText();
  EXPECT_FALSE(RunWithKeys(
      "{Enter}{Enter}{Enter}2{Enter}C{Enter}{Enter}{Enter}{Enter}{Enter}090103050103{End}",
      "[DD/MM/YY]", 1));
  EXPECT_NE(platform::ScreenText().find("TO BEFORE FROM"), std::string::npos);
}

// A copy is asked for as a move is, its period in the configured order;
// anything but Y writes nothing and leaves the form to be corrected.
TEST_F(TransferTest, ACopyIsAskedForAndAnythingButYWritesNothing) {
  testing_support::ScopedDirectory here(DataPath());
  const std::string toTheDates =
      "{Enter}{Enter}{Enter}2{Enter}C{Enter}{Enter}{Enter}{Enter}{Enter}";
  const struct {
    std::string dates, asked;
  } cases[] = {
      {"050103090103", "Copy 05/01/03 to 09/01/03 from account 1, sub-account 1"},
      {"050103", "Copy 05/01/03 on from account 1, sub-account 1"},
      {"{Enter}{Enter}{Enter}090103", "Copy up to 09/01/03 from account 1, sub-account 1"},
      {"", "Copy every entry from account 1, sub-account 1"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(RunWithKeys(toTheDates + c.dates + "{End}", "[DD/MM/YY]", 1)) << c.dates;
    EXPECT_NE(platform::ScreenText().find(c.asked), std::string::npos) << c.dates << "\n"
                                                                       << platform::ScreenText();
    EXPECT_NE(platform::ScreenText().find("to account 1, sub-account 2? (Y/N)"), std::string::npos);
  }
  for (const char* answer : {"N", "{Esc}"}) {
    EXPECT_FALSE(RunWithKeys(toTheDates + "050103090103{End}" + answer, "[DD/MM/YY]", 1)) << answer;
    EXPECT_EQ(platform::ScreenText().find("(Y/N)"), std::string::npos) << answer;
    EXPECT_EQ(platform::ScreenText().find("copied"), std::string::npos) << answer;
    EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before_) << answer;
  }
  // After an N the first date is edited again; blanked, the period runs
  // from the first entry on.
  EXPECT_FALSE(RunWithKeys(
      toTheDates + "050103090103{End}N{Del}{Del}{Enter}{Del}{Del}{Enter}{Del}{Del}{End}",
      "[DD/MM/YY]", 1));
  EXPECT_NE(platform::ScreenText().find("Copy up to 09/01/03 from account 1"), std::string::npos)
      << platform::ScreenText();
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
