// The active account and sub-account, warning levels, the owner's name and
// the F4/F5 lists, driven from their MenuCodes as the dispatch loop runs
// them; the results are read back as the bytes of the files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "checking/entry.h"
#include "frame/config.h"
#include "frame/dispatch.h"
#include "names/accounts.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "tests/support/command_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/record_files.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/windows.h"

namespace {

using state::G;
using namespace testing_support;
using namespace recordfiles;

class AccountsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Write("7GROUP1.DAT", NameFile({"Food", "Rent", "Car"}, "Jane Owner"));
    Write("7SUBNM1.DAT", NameFile({"Household", "Savings", "Travel"}));
    Write("7INITC1.DAT", StateRecord(100, 1041, 0, "03-15-02") + StateRecord(-20, 7, -50) +
                             StateRecord(50, 330, 25));
  }
  std::string State(int sub) const { return RecordOf(File("7INITC1.DAT"), sub); }
};

// ---- the main account ---------------------------------------------------------

TEST_F(AccountsTest, NewActiveAccountAndARenameInOneForm) {
  Write("7SUBNM5.DAT", NameFile({"Five main"}));
  // Down from the number to the name of account 2, which is retyped.
  ASSERT_TRUE(Run("NM", "5{Down}{Down}Groceries{End}"));

  EXPECT_EQ(G.ActiveAccount, 5);
  EXPECT_EQ(G.ActiveSubAccount, 1);
  EXPECT_EQ(G.SubAccountCode, std::string(1, '\x01'));
  EXPECT_EQ(G.SubAccountName, Pad("Five main", 20));
  EXPECT_EQ(G.AccountNames[2], Pad("Groceries", 20));
  std::string expected;
  for (int k = 1; k <= 16; ++k)
    expected += "\"" + Pad(k == 2 ? "Groceries" : "Account " + std::to_string(k), 20) + "\"\r\n";
  EXPECT_EQ(File("ACCOUNT.PW7"), expected);
  // The configuration keeps the new account for the next start.
  EXPECT_NE(File("CONFIG.PW7").find(",5,"), std::string::npos) << File("CONFIG.PW7");
}

// CONFIG.PW7 keeps sub-account 3 as the active one. A change to account 2
// starts it on its sub-account 1, and the save of the configuration that
// goes with it keeps that: the next check proposes sub-account 1's number
// and is posted there, and the file names sub-account 1 for the next start.
TEST_F(AccountsTest, ANewActiveAccountStartsOnItsFirstSubAccount) {
  const std::string lines2To13 =
      "15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
      "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n";
  Write("CONFIG.PW7", "\"\",\"\",\"1:\",1,3\r\n" + lines2To13 + "\"\",\"\",0,36,66,55,\"\"\r\n");
  Write("7GROUP2.DAT", NameFile({"Food"}));
  Write("7SUBNM2.DAT", NameFile({"Two-Main", "Two-Trip", "Two-Home"}));
  Write("7INITC2.DAT", StateRecord(1000, 101) + StateRecord(200, 301) + StateRecord(300, 555));

  ScopedDirectory here(dir);  // the data path of the file is the start directory
  StartWithKeys("2{End}C{Enter}{Enter}{Enter}{Enter}{Enter}Shop{Enter}25{Enter}{Enter}1{End}");
  G.DataPath = G.StartDirectory = dir;
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  RunUntilKeysEnd([] {
    std::string menuCode;
    frame::ConfigFile(frame::kConfigLoad, menuCode);
    store::LoadAccountNames(G.ActiveSubAccount);
    store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
    ASSERT_EQ(G.ActiveSubAccount, 3);
    for (const char* code : {"N", "CA"}) {
      G.PendingMenuCode = code;
      frame::DispatchPass();
    }
  });

  EXPECT_EQ(G.ActiveAccount, 2);
  EXPECT_EQ(G.ActiveSubAccount, 1);
  EXPECT_EQ(G.SubAccountName, Pad("Two-Main", 20));
  EXPECT_EQ(File("CONFIG.PW7"),
            "\"\",\"\",\"1:\",1,1\r\n" + lines2To13 + "\"\",\"\",2,36,66,55,\"\"\r\n");
  const std::string check = RecordOf(File("7CHECK2.DAT"), 3);
  ASSERT_FALSE(check.empty()) << platform::ScreenText();
  EXPECT_EQ(SingleAt(check, 6), 102) << "sub-account 1's next check";
  EXPECT_EQ(check[62], 1) << "posted to sub-account 1";
  const std::string states = File("7INITC2.DAT");
  EXPECT_DOUBLE_EQ(DoubleAt(RecordOf(states, 1), 11), 975);
  EXPECT_DOUBLE_EQ(DoubleAt(RecordOf(states, 3), 11), 300);
}

TEST_F(AccountsTest, AccountListShowsBothColumns) {
  Write("ACCOUNT.PW7", "\"Home\"\r\n\"Business\"\r\n");
  EXPECT_FALSE(Run("NM", ""));
  EXPECT_EQ(ScreenText(6, 19, 67), "[  ]  Enter the number of the new active account.");
  EXPECT_EQ(ScreenText(10, 2, 40), "ACCOUNT # 1: Home" + std::string(21, ' ') + "A");
  EXPECT_EQ(ScreenText(11, 2, 34), "ACCOUNT # 2: Business            ");
  EXPECT_EQ(ScreenText(17, 40, 72), "ACCOUNT #16: Account 16          ");
}

TEST_F(AccountsTest, NumberOutsideTheAccountsIsAskedAgainAndEscChangesNothing) {
  for (const char* number : {"0", "17", "x"}) {
    ASSERT_FALSE(Run("NM", std::string(number) + "{End}")) << number;
    EXPECT_EQ(G.ActiveAccount, 1);
    EXPECT_EQ(platform::GetCursor().row, 6) << "the form goes on at the number";
  }
  ASSERT_TRUE(Run("NM", "3{Down}New name{Esc}"));
  EXPECT_EQ(G.ActiveAccount, 1);
  EXPECT_FALSE(FileExists(dir + "ACCOUNT.PW7"));
}

TEST_F(AccountsTest, QuotationMarkInAnAccountNameIsRefused) {
  ASSERT_FALSE(Run("NM", "2{Down}My \"best\"{End}"));
  EXPECT_NE(Status().find("NO \" IN NAMES"), std::string::npos) << Status();
  EXPECT_EQ(G.ActiveAccount, 1);
  EXPECT_FALSE(FileExists(dir + "ACCOUNT.PW7"));
  // Corrected, the form is accepted.
  ASSERT_TRUE(Run("NM", "2{Down}My \"best\"{End}{Home}My best   {End}"));
  EXPECT_EQ(G.ActiveAccount, 2);
  EXPECT_EQ(RecordOf(File("ACCOUNT.PW7"), 1, 24), "\"" + Pad("My best", 20) + "\"\r\n");
}

// ACCOUNT.PW7 there but unreadable: the form shows the standard names in
// its place, and saving the form must not write them over the real ones.
// The handler's box for the read comes up (none for a refused permission,
// which it passes over), then the notice when the save is refused; the
// next load that reads the file lets the names be saved again.
TEST_F(AccountsTest, AnAccountFileThatCouldNotBeReadIsNeverSavedOver) {
  const std::string names = "\"Household\"\r\n\"Business\"\r\n";
  const std::string kNotice = "ACCOUNT.PW7 could not be read:";
  const struct {
    int error;
    std::string box;  // row 11 of the handler's box, "" for none
  } cases[] = {
      {platform::err::kDeviceIo, "FAULTY DEVICE INPUT/OUTPUT"},
      {platform::err::kDiskFull, "DISK FULL.  START NEW DISK"},
      {platform::err::kPermission, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Write("ACCOUNT.PW7", names);
    StartWithKeys("2{Down}{Down}Savings{End}");
    std::vector<std::string> boxes;
    platform::SetKeyBeforeScript([&boxes]() -> std::string {
      if (ScreenText(25, 1, 25) != "PRESS ANY KEY TO CONTINUE") return "";
      boxes.push_back(ui::Trim(ScreenText(11, 28, 59)));
      return " ";
    });
    G.DataPath = G.StartDirectory = dir;
    platform::InjectFileFault(c.error, 0, 1, platform::FaultOn::Others);  // the names' read
    RunUntilKeysEnd([] {
      store::LoadAccountNames(G.ActiveSubAccount);
      frame::RunCommand("NM");
    });
    platform::SetKeyBeforeScript(nullptr);
    EXPECT_EQ(File("ACCOUNT.PW7"), names);
    std::vector<std::string> expected;
    if (!c.box.empty()) expected.push_back(c.box);
    expected.push_back(kNotice);
    EXPECT_EQ(boxes, expected);

    ASSERT_TRUE(Run("NM", "2{Down}{Down}Savings{End}"));
    EXPECT_EQ(File("ACCOUNT.PW7").substr(0, 48),
              "\"" + Pad("Household", 20) + "\"\r\n\"" + Pad("Savings", 20) + "\"\r\n");
  }
}

// ---- the active sub-account ---------------------------------------------------

TEST_F(AccountsTest, SelectSubAccountReadsItsState) {
  ASSERT_TRUE(Run("MS", "3{Enter}"));
  EXPECT_EQ(G.ActiveSubAccount, 3);
  EXPECT_EQ(G.SubAccountName, Pad("Travel", 20));
  EXPECT_DOUBLE_EQ(G.SubState.Balance, 50);
  EXPECT_EQ(G.SubState.LastCheckNo, 330);
  EXPECT_EQ(G.SubState.WarnLevel, 25);
  EXPECT_EQ(ScreenText(5, 12, 58), "Enter the number of the new active Sub-account:");
  EXPECT_EQ(ScreenText(12, 5, 17), "  1 Household");
}

TEST_F(AccountsTest, BlankOrZeroSelectsSubAccountOne) {
  startSub = 2;
  for (const char* typed : {"{Enter}", "0{Enter}"}) {
    ASSERT_TRUE(Run("MS", typed)) << typed;
    EXPECT_EQ(G.ActiveSubAccount, 1) << typed;
    EXPECT_DOUBLE_EQ(G.SubState.Balance, 100) << typed;
  }
}

TEST_F(AccountsTest, SubAccountOutOfRangeOrAllIsABadAccount) {
  for (const char* typed : {"4", "ALL", "all", "-1"}) {
    ASSERT_FALSE(Run("MS", std::string(typed) + "{Enter}")) << typed;
    EXPECT_NE(Status().find("BAD ACCOUNT #"), std::string::npos) << typed;
    EXPECT_EQ(G.ActiveSubAccount, 1) << typed;
  }
  ASSERT_TRUE(Run("MS", "4{Enter}{Home}2  {Enter}"));
  EXPECT_EQ(G.ActiveSubAccount, 2);
}

// ---- warning levels -------------------------------------------------------------

TEST_F(AccountsTest, WarningLevelIsRoundedHalfToEvenAndStored) {
  struct Case {
    const char* typed;
    int16_t stored;
  };
  for (const Case& c : {Case{"-50", -50}, Case{"12.5", 12}, Case{"13.5", 14}, Case{"32000", 32000},
                        Case{"-32000", -32000}, Case{"", 0}}) {
    SetUp();
    ASSERT_TRUE(Run("CW", std::string(c.typed) + "{Enter}")) << c.typed;
    EXPECT_EQ(Int16At(State(1), 2), c.stored) << c.typed;
    // The rest of the state is written back as it was read.
    EXPECT_DOUBLE_EQ(DoubleAt(State(1), 11), 100) << c.typed;
    EXPECT_EQ(SingleAt(State(1), 6), 1041) << c.typed;
    EXPECT_EQ(State(1).substr(19, 8), "03-15-02") << c.typed;
    EXPECT_EQ(State(2), StateRecord(-20, 7, -50)) << "other sub-accounts stay";
  }
}

TEST_F(AccountsTest, WarningLevelScreenAndLimit) {
  ASSERT_FALSE(Run("CW", ""));
  EXPECT_EQ(ScreenText(12, 29, 49), "Present Setting:    0");
  EXPECT_EQ(ScreenText(14, 29, 62), "Use whole number of $ (no decimal)");
  for (const char* tooFar : {"32001", "-32001", "32,001"}) {
    ASSERT_FALSE(Run("CW", std::string(tooFar) + "{Enter}")) << tooFar;
    EXPECT_NE(Status().find("32000 OR LESS"), std::string::npos) << tooFar;
    EXPECT_EQ(State(1), StateRecord(100, 1041, 0, "03-15-02")) << tooFar;
  }
  // Typed as no amount is written: not read as its leading digits.
  for (const char* notAnAmount : {"1e9", "1.000,5", "75x"}) {
    ASSERT_FALSE(Run("CW", std::string(notAnAmount) + "{Enter}")) << notAnAmount;
    EXPECT_NE(Status().find("BAD AMOUNT"), std::string::npos) << notAnAmount;
    EXPECT_EQ(State(1), StateRecord(100, 1041, 0, "03-15-02")) << notAnAmount;
  }
  ASSERT_TRUE(Run("CW", "-32001{Enter}75{Enter}"));
  EXPECT_EQ(Int16At(State(1), 2), 75);
  ASSERT_TRUE(Run("CW", "9{Esc}"));
  EXPECT_EQ(Int16At(State(1), 2), 75);
  ASSERT_TRUE(Run("CW", "$1,500{Enter}"));
  EXPECT_EQ(Int16At(State(1), 2), 1500);
}

TEST_F(AccountsTest, SettingAWarningLevelKeepsAnOverdraftNegative) {
  Write("7INITC1.DAT", StateRecord(-2e9, 5));
  ASSERT_TRUE(Run("CW", "10{Enter}"));
  EXPECT_DOUBLE_EQ(DoubleAt(State(1), 11), -99999999.99);
  EXPECT_EQ(Int16At(State(1), 2), 10);
}

TEST_F(AccountsTest, EntryScreenShowsTheBalanceInWarningColoursBelowTheLevel) {
  struct Case {
    double balance;
    int16_t level;
    bool warns;
  };
  for (const Case& c : {Case{-20, -50, false}, Case{-60, -50, true}, Case{0, 0, false},
                        Case{-0.5, 0, true}, Case{100, 100, false}}) {
    Write("7INITC1.DAT", StateRecord(c.balance, 1, c.level));
    ASSERT_FALSE(Run("CA", ""));
    uint8_t expected = c.warns ? ui::SlotAttribute(ui::kMessageColours) : ui::SlotAttribute(ui::kNormalColours);
    EXPECT_EQ(platform::AttributeAt(11, 62), expected) << c.balance << " vs " << c.level;
  }
}

// ---- the owner's name -------------------------------------------------------------

TEST_F(AccountsTest, OwnerNameIsRecordTwoOfTheFirstGroupFile) {
  ASSERT_FALSE(Run("SN", ""));
  EXPECT_EQ(ScreenText(13, 12, 52), "ENTER NEW OWNER'S NAME:        Jane Owner");
  ASSERT_TRUE(Run("SN", "John Smith{Enter}"));
  EXPECT_EQ(G.OwnerName, Pad("John Smith", 20));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile({"Food", "Rent", "Car"}, "John Smith"));
  ASSERT_TRUE(Run("SN", "Someone else{Esc}"));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile({"Food", "Rent", "Car"}, "John Smith"));
}

// ---- the sub-account overview (F4) and the account names (F5) ---------------------

std::string OverviewRow(int n, const std::string& name, const std::string& balance,
                        const std::string& date, const std::string& warn,
                        const std::string& check) {
  char number[4];
  std::snprintf(number, sizeof number, "%3d", n);
  return std::string(number) + "  " + Pad(name, 20) + "  $" + balance + "     " + Pad(date, 9) +
         "   $" + warn + "    " + check;
}

TEST_F(AccountsTest, OverviewPagesThroughSeventeenSubAccounts) {
  std::vector<std::string> names;
  std::string states;
  for (int k = 1; k <= 17; ++k) {
    names.push_back("Sub " + std::to_string(k));
    states += StateRecord(k * 10.5, static_cast<float>(k), static_cast<int16_t>(-k));
  }
  Write("7SUBNM1.DAT", NameFile(names));
  Write("7INITC1.DAT", states);

  // F4 from the menu bar, which reads its keys with the form editor.
  ASSERT_FALSE(Run("", "{F4}"));
  EXPECT_EQ(ScreenText(5, 2, 76),
            "No.    SubAccount Name        Balance     Balance Date  Warning  Last Check");
  EXPECT_EQ(ScreenText(7, 2, 75),
            OverviewRow(1, "Sub 1", "      10.50", " 1/ 1/20", "    -1", "      1"));
  EXPECT_EQ(ScreenText(22, 2, 8), " 16  Su");
  EXPECT_EQ(ScreenText(25, 4, 29), "PgUp, PgDn, or Esc to quit");

  ASSERT_FALSE(Run("", "{F4}{PgDn}"));
  EXPECT_EQ(ScreenText(7, 2, 75),
            OverviewRow(17, "Sub 17", "     178.50", " 1/ 1/20", "   -17", "     17"));
  for (int row = 8; row <= 23; ++row) EXPECT_EQ(ScreenText(row, 1, 79), std::string(79, ' '));

  ASSERT_FALSE(Run("", "{F4}{PgDn}{PgDn}"));  // round to the first page
  EXPECT_EQ(ScreenText(7, 2, 11), "  1  Sub 1");
  ASSERT_FALSE(Run("", "{F4}{PgDn}{PgUp}"));  // the page before the second is the first
  EXPECT_EQ(ScreenText(7, 2, 11), "  1  Sub 1");
  EXPECT_EQ(ScreenText(22, 2, 12), " 16  Sub 16");
}

TEST_F(AccountsTest, OverviewWithoutSubAccountsShowsOnlyTheHeadings) {
  Write("7SUBNM1.DAT", "");
  ASSERT_FALSE(Run("", "{F4}{PgDn}"));
  EXPECT_EQ(ScreenText(25, 1, 27), "Done.  PgUp or Esc to quit ");
  EXPECT_EQ(platform::AttributeAt(25, 3), ui::SlotAttribute(ui::kMessageColours));
  EXPECT_EQ(ScreenText(7, 1, 79), std::string(79, ' '));
}

// A sub-account name file that cannot be opened leaves the count of the file
// read before it; the overview must go by the names it has, not that count.
TEST_F(AccountsTest, OverviewOfAnUnreadableNameFileShowsNoSubAccounts) {
  std::remove((dir + "7SUBNM1.DAT").c_str());
  ASSERT_EQ(mkdir((dir + "7SUBNM1.DAT").c_str(), 0700), 0);  // opening it fails
  // A key for the error box of the failed open, Esc for the overview.
  StartWithKeys("x{Esc}");
  G.DataPath = dir;
  G.Names.SubNameNext = 8;  // five names, as the last sub-account file read had
  ASSERT_TRUE(RunUntilKeysEnd([] { names::ShowSubAccounts(); })) << platform::ScreenText();
  StartWithKeys("x");
  G.DataPath = dir;
  G.Names.SubNameNext = 8;
  RunUntilKeysEnd([] { names::ShowSubAccounts(); });
  EXPECT_EQ(ScreenText(25, 1, 27), "Done.  PgUp or Esc to quit ");
  EXPECT_EQ(ScreenText(7, 1, 79), std::string(79, ' '));
}

TEST_F(AccountsTest, OverviewAndAccountNamesLeaveTheScreenAsItWas) {
  for (const char* keys : {"{F4}{Esc}", "{F5}x"}) {
    ASSERT_FALSE(Run("", ""));
    platform::ScreenCells before = platform::AllCells();
    ASSERT_FALSE(Run("", keys));
    const platform::ScreenCells& after = platform::AllCells();
    // The status area is the editor's own: any key clears its message.
    auto inStatusArea = [](size_t i) { return i / 80 == 24 && i % 80 >= 32 && i % 80 <= 54; };
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_TRUE(inStatusArea(i) || after[i] == before[i])
          << keys << " changed row " << i / 80 + 1 << ", column " << i % 80 + 1;
  }
  ASSERT_FALSE(Run("", "{F5}"));
  EXPECT_EQ(ScreenText(5, 30, 58), "Checking (Main) Account Names");
  EXPECT_EQ(ScreenText(8, 2, 23), "ACCOUNT # 1: Account 1");
  EXPECT_EQ(ScreenText(25, 1, 15), "Press Something");
}

// F4 reads every sub-account's state and name; the entry it interrupts goes
// on with its own: the deposit lands on sub-account 1 with its own last
// check number, and the group check still counts the purchase groups.
TEST_F(AccountsTest, DepositAfterTheOverviewPostsToItsOwnSubAccount) {
  std::string deposit = "D{Enter}{Enter}{Enter}{Enter}Pay{Enter}40{F4}{PgDn}{Esc}{Enter}{Enter}";
  ASSERT_FALSE(Run("CA", deposit + "4{End}"));  // group 4 of 3 is refused
  EXPECT_NE(Status().find("BAD GROUP"), std::string::npos) << Status();
  ASSERT_FALSE(Run("CA", deposit + "3{End}"));
  EXPECT_DOUBLE_EQ(DoubleAt(State(1), 11), 140);
  EXPECT_EQ(SingleAt(State(1), 6), 1041);
  EXPECT_EQ(State(3), StateRecord(50, 330, 25));
  std::string check = File("7CHECK1.DAT");
  ASSERT_EQ(check.size(), 3u * 64);
  EXPECT_EQ(check[64 * 2], 'D');
  EXPECT_EQ(check[64 * 2 + 10], 3);
  EXPECT_EQ(check[64 * 2 + 62], 1);
}

// A group added with F8 while the overview is open is a group of the form
// underneath once the overview closes: the form's check counts it.
TEST_F(AccountsTest, GroupAddedFromTheOverviewIsAcceptedByTheEntryForm) {
  const std::string check =
      "C{Enter}{Enter}{Enter}{Enter}{Enter}Shop{F4}{F8}Extra{Enter}{Esc}{Esc}";
  // The overview goes on with the sub-account names it shows.
  ASSERT_FALSE(Run("CA", "C{F4}{F8}Extra{Enter}{Esc}{PgDn}"));
  EXPECT_EQ(ScreenText(7, 2, 15), "  1  Household");
  Write("7GROUP1.DAT", NameFile({"Food", "Rent", "Car"}, "Jane Owner"));
  ASSERT_FALSE(Run("CA", check + "{Enter}10{Enter}{Enter}4{End}"));  // on to the next entry
  EXPECT_EQ(RecordOf(File("7GROUP1.DAT"), 6, 20), Pad("Extra", 20));
  std::string records = File("7CHECK1.DAT");
  ASSERT_EQ(records.size(), 3u * 64) << Status();
  EXPECT_EQ(records[64 * 2], 'C');
  EXPECT_EQ(records[64 * 2 + 10], 4);  // the new group
}

// F8 on the entry screen: the list of groups below the form shows the new
// group at once, as does a first group added to an empty list.
TEST_F(AccountsTest, GroupAddedWithF8ShowsInTheListBelowTheForm) {
  ASSERT_FALSE(Run("CA", "C{F8}Extra{Enter}{Esc}"));
  EXPECT_NE(platform::ScreenText().find("  4 Extra"), std::string::npos) << platform::ScreenText();
  EXPECT_NE(platform::ScreenText().find("  1 Food"), std::string::npos);
  // The first group, then one more from inside the overview.
  Write("7GROUP1.DAT", NameFile({}, "Jane Owner"));
  ASSERT_FALSE(Run("CA", "C{F8}Extra{Enter}{Esc}{F4}{F8}More{Enter}{Esc}{Esc}"));
  EXPECT_NE(platform::ScreenText().find("  1 Extra"), std::string::npos) << platform::ScreenText();
  EXPECT_NE(platform::ScreenText().find("  2 More"), std::string::npos) << platform::ScreenText();
  EXPECT_EQ(platform::ScreenText().find("prior to entering data"), std::string::npos)
      << platform::ScreenText();
}

}  // namespace
