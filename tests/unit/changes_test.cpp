// The change marker and the repair of balances from the records: files
// laid out by hand, the balances read back from their bytes.
#include "store/changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/record_bytes.h"

namespace {

using state::G;
using testdata::EntryRecordBytes;
using testdata::NameFile;
using testdata::StateRecord;
using testing_support::ReadFileBytes;
using testing_support::ScreenText;
using testing_support::WriteFileBytes;

class ChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ResetProgram();
    platform::StartHeadless("");
    dir_ = testing_support::TempDirectory();
    G.DataPath = dir_;
    WriteFileBytes(Path("7SUBNM1.DAT"), NameFile({"Household", "Savings", "Travel"}));
  }
  void TearDown() override { store::CloseAllFiles(); }

  std::string Path(const std::string& name) const { return dir_ + name; }
  // Records 1 and 2 reserved, then `records` from file record 3 on.
  void WriteChecking(const std::vector<std::string>& records, int account = 1) const {
    std::string bytes(128, '\0');
    for (const auto& r : records) bytes += r;
    WriteFileBytes(Path("7CHECK" + std::to_string(account) + ".DAT"), bytes);
  }
  void WriteBalances(const std::vector<double>& balances, int account = 1) const {
    std::string bytes;
    for (double b : balances) bytes += StateRecord(b, 1041, 0, "03-01-03");
    WriteFileBytes(Path("7INITC" + std::to_string(account) + ".DAT"), bytes);
  }
  double StoredBalance(int sub, int account = 1) const {
    return testdata::BalanceIn(
        ReadFileBytes(Path("7INITC" + std::to_string(account) + ".DAT")).substr((sub - 1) * 64, 64));
  }
  bool MarkerThere() const { return testing_support::FileExists(Path(store::kChangeMarker)); }

 private:
  std::string dir_;
};

// Every kind once, over two sub-accounts, with a split check (lines S, main
// C with the sum, link S) carrying a memo (two M records whose amount bytes
// hold text).
std::vector<std::string> EveryKind() {
  std::string memo = EntryRecordBytes('M', 0, 1, 'C');
  memo.replace(11, 8, "Paid cas");  // text where a memo keeps it
  return {
      EntryRecordBytes('O', 500, 1),       EntryRecordBytes('D', 100, 1),
      EntryRecordBytes('I', 2.5, 2),       EntryRecordBytes('S', 10, 1, 'C'),
      EntryRecordBytes('S', 15.5, 1, 'C'), EntryRecordBytes('C', 25.5, 1, 'S'),
      memo,                                memo,
      EntryRecordBytes('W', 40, 2),        EntryRecordBytes('P', 7, 1),
      EntryRecordBytes('R', 8, 1),         EntryRecordBytes('B', 900, 1),
      EntryRecordBytes('Z', 1000, 1),      EntryRecordBytes('U', 60, 2),
      EntryRecordBytes('D', 30, 3),
  };
}

TEST_F(ChangesTest, BalancesFollowThePostingKindsOfEachSubAccount) {
  WriteChecking(EveryKind());
  std::vector<double> balances;
  ASSERT_TRUE(store::BalancesFromRecords(1, 3, balances));
  ASSERT_EQ(balances.size(), 4u);
  EXPECT_DOUBLE_EQ(balances[1], 500 + 100 - 25.5);
  EXPECT_DOUBLE_EQ(balances[2], 2.5 - 40);
  EXPECT_DOUBLE_EQ(balances[3], 30);

  // A record naming a sub-account beyond the names widens the table; a
  // missing file gives zeros; an amount that is no number counts nothing.
  WriteChecking({EntryRecordBytes('D', 5, 7), EntryRecordBytes('D', std::nan(""), 1)});
  ASSERT_TRUE(store::BalancesFromRecords(1, 3, balances));
  EXPECT_EQ(balances, (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 5}));
  ASSERT_TRUE(store::BalancesFromRecords(2, 3, balances));
  EXPECT_EQ(balances, (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(ChangesTest, CorrectsOnlyTheBalancesThatDifferAndKeepsTheRestOfTheState) {
  WriteChecking(EveryKind());
  WriteBalances({574.5, -30, 29.999});  // sub-account 2 missed its withdrawal
  std::string before = ReadFileBytes(Path("7INITC1.DAT"));
  std::vector<int> corrected;
  ASSERT_TRUE(store::CorrectStoredBalances(1, corrected));
  EXPECT_EQ(corrected, std::vector<int>{2});
  EXPECT_DOUBLE_EQ(StoredBalance(2), -37.5);
  std::string after = ReadFileBytes(Path("7INITC1.DAT"));
  EXPECT_EQ(after.substr(0, 64), before.substr(0, 64));
  EXPECT_EQ(after.substr(128, 64), before.substr(128, 64));
  // Last check number and balancing date of the corrected one stay.
  EXPECT_EQ(testdata::LastCheckIn(after.substr(64, 64)), 1041);
  EXPECT_EQ(after.substr(64 + 19, 8), "03-01-03");
}

TEST_F(ChangesTest, MarkerLivesFromTheFirstWriteToTheEndOfTheChange) {
  store::BeginChange(3);
  EXPECT_EQ(ReadFileBytes(Path(store::kChangeMarker)), "3\r\n");
  store::BeginChange(3);  // a part of the change that is a change of its own
  store::EndChange();
  EXPECT_TRUE(MarkerThere());
  store::EndChange();
  EXPECT_FALSE(MarkerThere());
  store::EndChange();  // one too many does nothing
  EXPECT_FALSE(MarkerThere());

  { store::ChangeScope change(1); }
  EXPECT_FALSE(MarkerThere());
}

// A transfer between two accounts: the inner change of the second account
// names it in the marker, so that a start after a stop repairs both.
TEST_F(ChangesTest, AnInnerChangeOfAnotherAccountIsNamedInTheMarker) {
  store::BeginChange(3);
  store::BeginChange(3);
  store::BeginChange(12);
  EXPECT_EQ(ReadFileBytes(Path(store::kChangeMarker)), "3\r\n12\r\n");
  store::EndChange();
  store::EndChange();
  EXPECT_TRUE(MarkerThere());
  store::EndChange();
  EXPECT_FALSE(MarkerThere());
}

TEST_F(ChangesTest, ChangeThatEndsUnfinishedKeepsItsMarker) {
  struct Case {
    const char* name;
    void (*during)();
  };
  const Case cases[] = {
      {"exception", [] { throw std::runtime_error("abandoned"); }},
      // A write of the change fails (the state file is a directory).
      {"failed write", [] { store::WriteSubState(1, G.Record); }},
  };
  for (const Case& c : cases) {
    frame::ResetProgram();
    platform::StartHeadless("{Enter}");  // the failed write's box
    G.DataPath = Path("");
    std::filesystem::remove(Path(store::kChangeMarker));
    std::filesystem::create_directory(Path("7INITC1.DAT"));
    store::AccountSuffix(1);
    try {
      store::ChangeScope change(1);
      c.during();
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(MarkerThere()) << c.name;
    // The next change of the run keeps it too, naming both accounts.
    G.DataPath = Path("");  // the failed open cleared the paths
    { store::ChangeScope next(2); }
    EXPECT_EQ(ReadFileBytes(Path(store::kChangeMarker)), "1\r\n2\r\n") << c.name;
    std::filesystem::remove(Path("7INITC1.DAT"));
  }
}

TEST_F(ChangesTest, StartWithAMarkerCorrectsNamesTheSubAccountsAndRemovesIt) {
  WriteChecking(EveryKind());
  WriteBalances({600, -37.5, 0});  // 1 and 3 are wrong
  WriteFileBytes(Path(store::kChangeMarker), "1\r\n");
  platform::StartHeadless("");  // the message waits for its key
  EXPECT_FALSE(testing_support::RunUntilKeysEnd([] { store::RepairInterruptedChange(); }));
  EXPECT_EQ(ScreenText(6, 17, 62), "A change was cut short before it was complete.");
  EXPECT_EQ(ScreenText(10, 17, 51), "Account 1, sub-account 1  Household");
  EXPECT_EQ(ScreenText(11, 17, 48), "Account 1, sub-account 3  Travel");
  EXPECT_EQ(ScreenText(12, 17, 30), std::string(14, ' '));

  // Once the key is pressed the marker goes.
  platform::StartHeadless("{Enter}");
  WriteBalances({600, -37.5, 0});
  store::RepairInterruptedChange();
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_FALSE(MarkerThere());
  EXPECT_DOUBLE_EQ(StoredBalance(1), 574.5);
  EXPECT_DOUBLE_EQ(StoredBalance(2), -37.5);
  EXPECT_DOUBLE_EQ(StoredBalance(3), 30);

  // Balances that match, or a marker naming no account, say nothing.
  for (const char* text : {"1\r\n", "", "x\r\n99\r\n"}) {
    platform::StartHeadless("");
    WriteFileBytes(Path(store::kChangeMarker), text);
    store::RepairInterruptedChange();
    EXPECT_FALSE(MarkerThere()) << text;
  }
}

TEST_F(ChangesTest, RepairThatCannotWriteKeepsTheMarkerForTheNextStart) {
  WriteChecking({EntryRecordBytes('D', 100, 1)});
  WriteBalances({0});
  WriteFileBytes(Path(store::kChangeMarker), "1\r\n");
  platform::StartHeadless("{Enter}");
  platform::InjectFileFault(platform::err::kDiskFull, 0, 1000);
  store::RepairInterruptedChange();
  platform::InjectFileFault(0, 0, 0);
  EXPECT_TRUE(MarkerThere());
  EXPECT_DOUBLE_EQ(StoredBalance(1), 0);
}

}  // namespace

namespace {

std::string Hex(const std::string& bytes) {
  std::string text;
  char two[3];
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    text += two;
  }
  return text;
}

// An import cut short leaves its new memory (IMPORT1.NEW) and the record
// that shows its entries landed (IMPORT1.LND): the start puts the memory in
// place when the checking file holds that record as named, and drops it
// otherwise (the entries never landed, or the record differs, or the
// second file is missing or torn).
TEST_F(ChangesTest, AnImportsNoteIsPutInPlaceOnlyWhenItsEntriesLanded) {
  const std::string landed = EntryRecordBytes('W', 12.5, 1);
  const std::string other = EntryRecordBytes('W', 12.75, 1);
  const struct {
    const char* what;
    std::string landedFile;  // "" none
    bool takesTheNote;
  } cases[] = {
      {"record 4 as named", "LANDED 4 " + Hex(landed) + "\r\n", true},
      {"record 4 differs", "LANDED 4 " + Hex(other) + "\r\n", false},
      {"no record 5", "LANDED 5 " + Hex(landed) + "\r\n", false},
      {"no landed file", "", false},
      {"torn", "LANDED 4 " + Hex(landed).substr(0, 60), false},
  };
  for (const auto& c : cases) {
    WriteChecking({EntryRecordBytes('D', 100, 1), landed});
    WriteBalances({87.5, 0, 0});
    WriteFileBytes(Path("IMPORT1.PW7"), "\"PAYEE\",\"OLD\",\"1\"\r\n");
    WriteFileBytes(Path("IMPORT1.NEW"), "\"PAYEE\",\"NEW\",\"2\"\r\n");
    if (!c.landedFile.empty()) WriteFileBytes(Path("IMPORT1.LND"), c.landedFile);
    WriteFileBytes(Path(store::kChangeMarker), "1\r\n");
    ASSERT_TRUE(store::SettleDataFiles([](const std::vector<store::BalanceCorrection>&) {}));
    EXPECT_EQ(ReadFileBytes(Path("IMPORT1.PW7")),
              c.takesTheNote ? "\"PAYEE\",\"NEW\",\"2\"\r\n" : "\"PAYEE\",\"OLD\",\"1\"\r\n")
        << c.what;
    EXPECT_FALSE(testing_support::FileExists(Path("IMPORT1.NEW"))) << c.what;
    EXPECT_FALSE(testing_support::FileExists(Path("IMPORT1.LND"))) << c.what;
    EXPECT_FALSE(MarkerThere()) << c.what;
  }
}

}  // namespace
