/*
 * Checks how name files and the account name list pass between disk and the shared state G, mostly
 * by laying out bytes by hand and comparing what is loaded or written back. A name file is a run
 * of 20-byte records: the next free record number in record 1, names from record 3 on. Opening one
 * by its code sets that number in G.Names, and the count, read and write calls that follow work on
 * the file opened last. Failures are checked through return values, G.ErrorState and whether a
 * scripted key was used up.
 */
#include "store/namefiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ui/basic.h"

#include "tests/support/record_bytes.h"
#include "tests/support/store_fixture.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "ui/windows.h"

namespace {

using state::G;
using testdata::Bytes;
using testdata::FileNames;
using testdata::Put;
using testdata::PutRecord;
using testdata::ReadFileBytes;
using testdata::RecordOf;
using testdata::WriteFileBytes;

// A name file laid out by hand: record 1 as given, then the names.
void WriteNameFile(const std::string& path, const std::string& record1,
                   const std::vector<std::string>& names, const std::string& record2 = "") {
  // An empty record 1 goes in as a single blank, so the "" case below tests a blank count.
  testdata::WriteFileText(path, testdata::NameFile(names, record2, record1.empty() ? " " : record1));
}

std::string Blank20() { return std::string(20, ' '); }

class NameFilesTest : public testdata::StoreTest {};

// Codes 1 to 16 are group files and 17 to 32 are sub-account files for account code - 16; the sign
// is ignored, so -2 opens 7GROUP2.DAT.
TEST_F(NameFilesTest, CodesNameTheirFiles) {
  const std::pair<int, const char*> cases[] = {
      {0, "7INVCAT.DAT"}, {1, "7GROUP1.DAT"}, {-2, "7GROUP2.DAT"}, {16, "7GROUP16.DAT"},
      {17, "7SUBNM1.DAT"}, {32, "7SUBNM16.DAT"}};
  for (auto [code, name] : cases) {
    // A missing file opens as empty and is not made by opening it.
    ASSERT_TRUE(store::OpenNameFile(code)) << code;
    EXPECT_EQ(store::NameCount(), 0) << code;
    EXPECT_FALSE(platform::FileExists(Path(name))) << code;
    WriteNameFile(Path(name), " 4", {"Only"});
    ASSERT_TRUE(store::OpenNameFile(code)) << code;
    EXPECT_EQ(store::NameCount(), 1) << code;
    std::filesystem::remove(Path(name));
  }
  // Group and sub-account files keep separate next-record fields. One name, in record 3, makes
  // record 4 the next in both.
  EXPECT_EQ(G.Names.GroupNext, 4);
  EXPECT_EQ(G.Names.SubNameNext, 4);
}

// The text is rounded ("4.6" gives 5), anything unreadable or below 3 becomes 3, and the top is
// 258, one past the last usable record. The number of names is the next record less 3, so " 10"
// means 7.
TEST_F(NameFilesTest, RecordOneGivesTheNextFreeRecord) {
  const std::pair<const char*, int> cases[] = {
      {" 5", 5}, {" 10", 10}, {"4.6", 5}, {" 1", 3}, {"-7", 3}, {"abc", 3}, {"", 3}, {"99999", 258}};
  for (auto [text, next] : cases) {
    // No names are written, so the count can only come from record 1, not from the file's length.
    WriteNameFile(Path("7GROUP1.DAT"), text, {});
    ASSERT_TRUE(store::OpenNameFile(1));
    EXPECT_EQ(G.Names.GroupNext, next) << text;
    EXPECT_EQ(store::NameCount(), next - 3) << text;
  }
  WriteNameFile(Path("7SUBNM2.DAT"), " 6", {"Main", "Savings", "Trip"});
  ASSERT_TRUE(store::OpenNameFile(18));
  EXPECT_EQ(G.Names.SubNameNext, 6);
  EXPECT_EQ(G.Names.GroupNext, 258);  // untouched
  EXPECT_EQ(store::NameCount(), 3);
}

TEST_F(NameFilesTest, WritesNamesAndTheCount) {
  ASSERT_TRUE(store::OpenNameFile(1));
  ASSERT_TRUE(store::WriteName(3, "Food"));
  ASSERT_TRUE(store::WriteName(4, "Rent"));
  // Takes the next free record, not the number of names: 3 and 4 are used, so 5.
  ASSERT_TRUE(store::WriteNameCount(5));
  Bytes file = ReadFileBytes(Path("7GROUP1.DAT"));
  ASSERT_EQ(file.size(), 80u);
  EXPECT_EQ(RecordOf(file, 1, 20), testdata::AsBytes(testdata::Pad(" 5", 20)));  // a blank, 5 and 18 blanks
  // Nothing wrote record 2, so the gap left before record 3 holds zero bytes, not blanks.
  EXPECT_EQ(RecordOf(file, 2, 20), Bytes(20, 0));
  EXPECT_EQ(RecordOf(file, 3, 20), testdata::AsBytes(testdata::Pad("Food", 20)));
  EXPECT_EQ(RecordOf(file, 4, 20), testdata::AsBytes(testdata::Pad("Rent", 20)));
  EXPECT_EQ(store::ReadName(4), "Rent" + std::string(16, ' '));
  EXPECT_EQ(store::ReadName(9), Blank20());  // past the end
  ASSERT_TRUE(store::OpenNameFile(1));
  EXPECT_EQ(G.Names.GroupNext, 5);
}

TEST_F(NameFilesTest, NoNameBeyondRecord257) {
  // The one Enter answers the failure message; no keys left at the end shows that the message did
  // appear.
  platform::StartHeadless("{Enter}");
  ASSERT_TRUE(store::OpenNameFile(1));
  ASSERT_TRUE(store::WriteName(257, "Last"));
  size_t length = ReadFileBytes(Path("7GROUP1.DAT")).size();
  EXPECT_EQ(length, 257u * 20);
  EXPECT_FALSE(store::WriteName(258, "Too many"));  // reported as a failed operation
  EXPECT_EQ(G.ErrorState, 0);
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_EQ(ReadFileBytes(Path("7GROUP1.DAT")).size(), length);
}

TEST_F(NameFilesTest, LoadNameListCopiesTheNamesWithTheirTitle) {
  WriteNameFile(Path("7GROUP2.DAT"), " 10", {"a", "b", "c", "d", "e", "f", "g"});
  store::LoadNameList(2);
  EXPECT_EQ(G.Names.NameListTitle, "PURCHASE GROUPS ");
  // The title ends in a blank, which is part of the expected text.
  ASSERT_EQ(G.Names.NameList.size(), 10u);  // names 1..7 at 3..9
  EXPECT_EQ(G.Names.NameList[3], "a" + std::string(19, ' '));
  EXPECT_EQ(G.Names.NameList[9], "g" + std::string(19, ' '));

  WriteNameFile(Path("7SUBNM2.DAT"), " 4", {"Main"});
  store::LoadNameList(18);
  EXPECT_EQ(G.Names.NameListTitle, "CHECKING SUB-ACCOUNTS ");
  // A shorter list replaces the longer one whole. Indexes equal record numbers, so the size is the
  // next free record and slots 0 to 2 hold no names.
  ASSERT_EQ(G.Names.NameList.size(), 4u);
  EXPECT_EQ(G.Names.NameList[3], "Main" + std::string(16, ' '));

  store::LoadNameList(0);  // no file yet: an empty list
  EXPECT_EQ(G.Names.NameListTitle, "INVESTMENT ACC'TS ");
  EXPECT_EQ(G.Names.NameList.size(), 3u);

  WriteNameFile(Path("7SUBNM5.DAT"), " 5", {"One", "Two"});
  // Takes the account number itself, not the name file code, which would be 21.
  store::LoadSubAccountNames(5);
  ASSERT_EQ(G.SubAccountNames.size(), 5u);
  EXPECT_EQ(G.SubAccountNames[4], "Two" + std::string(17, ' '));
}

TEST_F(NameFilesTest, OwnerAndSubAccountName) {
  WriteNameFile(Path("7GROUP1.DAT"), " 3", {}, "Jane Doe");
  WriteNameFile(Path("7SUBNM2.DAT"), " 5", {"Main", "Savings"});
  // The owner comes from record 2 of 7GROUP1.DAT; sub-account 2 of account 2 is record 4 of
  // 7SUBNM2.DAT.
  store::LoadOwnerAndSubName(2, 2);
  EXPECT_EQ(G.OwnerName, "Jane Doe" + std::string(12, ' '));
  EXPECT_EQ(G.SubAccountName, "Savings" + std::string(13, ' '));
  EXPECT_EQ(G.Names.FileNumberText, "2");
  store::LoadOwnerAndSubName(3, 1);  // nothing there yet
  // Blank, not "Savings" left over from the call before.
  EXPECT_EQ(G.SubAccountName, Blank20());
}

TEST_F(NameFilesTest, FailedOpenLeavesTheCountAndShowsNothing) {
  G.DataPath = Path("MISSING/");
  G.Names.GroupNext = 9;
  EXPECT_FALSE(store::OpenNameFile(1));
  EXPECT_EQ(G.Names.GroupNext, 9);
  EXPECT_EQ(G.ErrorState, 1);
  // The list comes out empty although GroupNext still says 9, so a stale count must not size it.
  store::LoadNameList(1);
  EXPECT_EQ(G.Names.NameList.size(), 3u);
}

// 33 is one past the last code. Unlike a file that cannot be opened, it shows a message that takes
// a key and leaves ErrorState at 0.
TEST_F(NameFilesTest, CodeOutOfRangeIsAFailedOperation) {
  platform::StartHeadless("{Enter}");
  EXPECT_FALSE(store::OpenNameFile(33));
  EXPECT_EQ(G.ErrorState, 0);
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_TRUE(FileNames(DataPath()).empty());
}

std::string AccountName(const std::string& text) { return ui::LSet(text, 20); }

// A comma inside the quotes belongs to the name. A blank name, an empty one and a line that is not
// there all fall back to "Account n".
TEST_F(NameFilesTest, AccountFileWithShortAndBlankLines) {
  testing_support::WriteFileBytes(Path("ACCOUNT.PW7"),
                "\"Home\"\r\n\"Business, Inc\"\r\n\"                    \"\r\n\"\"\r\n");
  store::LoadAccountNames(1);
  EXPECT_EQ(G.AccountNames[1], AccountName("Home"));
  EXPECT_EQ(G.AccountNames[2], AccountName("Business, Inc"));
  EXPECT_EQ(G.AccountNames[3], AccountName("Account 3"));
  EXPECT_EQ(G.AccountNames[4], AccountName("Account 4"));
  EXPECT_EQ(G.AccountNames[5], AccountName("Account 5"));
  EXPECT_EQ(G.AccountNames[16], AccountName("Account 16"));
}

TEST_F(NameFilesTest, MissingAccountFileGivesDefaultNamesSilently) {
  store::LoadAccountNames(1);
  for (int k = 1; k <= 16; ++k)
    EXPECT_EQ(G.AccountNames[static_cast<size_t>(k)], AccountName("Account " + std::to_string(k)));
  EXPECT_EQ(G.ErrorState, 3);  // the state read afterwards succeeded
  EXPECT_EQ(G.LastBalanced.Month, 1);  // never balanced: 1/1/20
  EXPECT_EQ(G.LastBalanced.Day, 1);
  EXPECT_EQ(G.LastBalanced.Year, 20);
}

TEST_F(NameFilesTest, AccountFileInLowerCaseWithPlainLines) {
  testing_support::WriteFileBytes(Path("account.pw7"), "  Plain name  \nSecond\n");
  Bytes state(64, 0);
  state[0] = 26;
  Put(state, 19, "03-15-02");
  // Must be set before the load, which reads the balance date from the state file of this account
  // number.
  G.Names.FileNumberText = "2";
  WriteFileBytes(Path("7INITC2.DAT"), state);
  store::LoadAccountNames(1);
  // Unquoted names lose their outer blanks, and a bare line feed ends a line as well.
  EXPECT_EQ(G.AccountNames[1], AccountName("Plain name"));
  EXPECT_EQ(G.AccountNames[2], AccountName("Second"));
  EXPECT_EQ(G.AccountNames[3], AccountName("Account 3"));
  EXPECT_EQ(G.SubState.BalanceDate, "03-15-02");
  EXPECT_EQ(G.LastBalanced.Month, 3);
  EXPECT_EQ(G.LastBalanced.Day, 15);
  EXPECT_EQ(G.LastBalanced.Year, 2);
}

TEST_F(NameFilesTest, WriteAccountNamesRewritesTheFileWhole) {
  testing_support::WriteFileBytes(Path("account.pw7"), "\"Old\"\r\n");
  for (int k = 1; k <= 16; ++k) G.AccountNames[static_cast<size_t>(k)] = AccountName("Acct" + std::to_string(k));
  // Written as it stands, five characters in quotes; only reading pads it to 20.
  G.AccountNames[2] = "Short";
  ASSERT_TRUE(store::WriteAccountNames());
  std::string expected;
  for (int k = 1; k <= 16; ++k)
    expected += "\"" + (k == 2 ? std::string("Short") : AccountName("Acct" + std::to_string(k))) + "\"\r\n";
  // The lower-case file is reused, with no second ACCOUNT.PW7 beside it.
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{"account.pw7"});
  EXPECT_EQ(testing_support::ReadFileBytes(Path("account.pw7")), expected);

  store::LoadAccountNames(1);  // and it reads back
  EXPECT_EQ(G.AccountNames[2], AccountName("Short"));
  EXPECT_EQ(G.AccountNames[16], AccountName("Acct16"));
}

TEST_F(NameFilesTest, AccountListInTwoColumns) {
  store::LoadAccountNames(1);
  G.AccountNames[1] = AccountName("Home");
  // Filling the screen with x shows which cells the list touches: columns 1 to 79 of rows 7 and 16
  // to 23 are blanked, while rows 6 and 24 stay whole.
  for (int row = 1; row <= 25; ++row) ui::PrintAt(std::string(80, 'x'), row, 1, ui::kNormalColours);
  store::ShowAccountList(7);
  auto line = [](int row) { return platform::ScreenLine(row); };
  EXPECT_EQ(line(6), std::string(80, 'x'));
  EXPECT_EQ(line(7), std::string(79, ' ') + "x");
  // Each entry is 39 columns wide; the rows of the list are not blanked.
  EXPECT_EQ(line(8).substr(0, 39), "xACCOUNT # 1: Home" + std::string(21, ' '));
  // Accounts 9 to 16 start at column 40 beside 1 to 8 at column 2; 39 columns from there end at
  // 78, leaving two x.
  EXPECT_EQ(line(8).substr(39), "ACCOUNT # 9: Account 9" + std::string(17, ' ') + "xx");
  EXPECT_EQ(line(15).substr(0, 39), "xACCOUNT # 8: Account 8" + std::string(16, ' '));
  EXPECT_EQ(line(15).substr(39, 24), "ACCOUNT #16: Account 16 ");
  for (int row = 16; row <= 23; ++row) EXPECT_EQ(line(row), std::string(79, ' ') + "x") << row;
  EXPECT_EQ(line(24), std::string(80, 'x'));
}

}  // namespace
