// The name-list commands driven from their MenuCodes: adding and renaming
// names, and the deletes, inserts and renumberings that rewrite every
// reference in the data files. The files are hand-made bytes; the results
// are compared byte for byte with hand-made expectations.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/config.h"
#include "frame/dispatch.h"
#include "frame/startup.h"
#include "frame/wiring.h"
#include "names/references.h"
#include "names/renumbering.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "store/rewrite.h"
#include "tests/support/command_fixture.h"
#include "tests/support/headless.h"
#include "tests/support/record_files.h"
#include "ui/dates.h"

namespace {

using state::G;
using namespace testing_support;
using namespace recordfiles;

// A name's position in these lists, counted from 1, is the number the entries refer to: "Car" is
// group 3, "^Salary" group 5, "Savings" sub-account 2. The number 0 in an entry refers to no name.
// The tests below spell these numbers out, so reordering or shortening a list changes what they
// mean.
const std::vector<std::string> kGroups = {"Food", "Rent", "Car", "Fun", "^Salary"};
const std::vector<std::string> kSubs = {"Household", "Savings", "Travel"};

// Gives each test five groups, three sub-accounts and one state record per sub-account. Several
// tests call SetUp again midway to get these files back before the next run, so it has to rewrite
// all three files completely.
class NameListsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Write("7GROUP1.DAT", NameFile(kGroups, "Jane Owner"));
    Write("7SUBNM1.DAT", NameFile(kSubs));
    // State record n belongs to sub-account n. The balances 100, 200 and 300 and the second
    // numbers all differ, so a record that lands in the wrong place after a delete or insert shows
    // up in a byte comparison.
    Write("7INITC1.DAT", StateRecord(100, 1041) + StateRecord(200, 7) + StateRecord(300, 9));
  }
  // Reads the balance from the file, not from G, so the tests see what was really written.
  double Balance(int sub) const { return DoubleAt(RecordOf(File("7INITC1.DAT"), sub), 11); }
};

// The fields are kind, group, amount, link mark, sub-account and text. The link mark '*' is that
// of an entry without split lines; the split tests build their entries by hand with other marks.
Entry Check(int group, double amount, int sub = 1) { return {'C', group, amount, '*', sub, "chk"}; }
Entry Bill(int group, double amount, int sub = 1) { return {'U', group, amount, '*', sub, "bill"}; }
// A deletion changes only the kind byte to 'Z'. The record keeps its place, amount, group and
// sub-account, so Deleted(Check(3, 20)) still carries group 3 and 20.00, and the records after it
// do not move.
Entry Deleted(Entry e) {
  e.kind = 'Z';
  return e;
}
Entry WithGroup(Entry e, int group) {
  e.group = group;
  return e;
}

// ---- adding and renaming ------------------------------------------------------

TEST_F(NameListsTest, AddedNamesFollowTheListAndABlankNameCounts) {
  ASSERT_TRUE(Run("GA", "Gas{Enter}{Enter}{Esc}"));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile({"Food", "Rent", "Car", "Fun", "^Salary", "Gas", ""},
                                          "Jane Owner"));
  EXPECT_EQ(G.Names.GroupNext, 10);

  ASSERT_FALSE(Run("GA", ""));
  EXPECT_EQ(ScreenText(5, 22, 44), "Enter Group Name: 8    ");
  EXPECT_EQ(ScreenText(7, 25, 59), "Press ENTER to save, Esc to cancel,");
  EXPECT_EQ(ScreenText(8, 25, 54), "or F3 to view all Group Names.");
  EXPECT_EQ(ScreenText(12, 5, 12), "  1 Food");
}

TEST_F(NameListsTest, SubAccountsAndInvestmentAccountsAreAddedToTheirOwnFiles) {
  ASSERT_TRUE(Run("MA", "Kids{Enter}{Esc}"));
  EXPECT_EQ(File("7SUBNM1.DAT"), NameFile({"Household", "Savings", "Travel", "Kids"}));
  ASSERT_TRUE(Run("AA", "Broker{Enter}{Esc}"));
  // A new file: record 2, unused here, is the gap before the first name.
  EXPECT_EQ(File("7INVCAT.DAT"), Pad(" 4", 20) + std::string(20, '\0') + Pad("Broker", 20));
}

TEST_F(NameListsTest, TheHeadingOfAListThatGetsItsFirstNameIsDrawnWhole) {
  struct Case {
    const char* menu;
    const char* file;
    const char* empty;
    const char* title;
  };
  for (const Case& c :
       {Case{"MA", "7SUBNM1.DAT", "Enter CHECKING SUB-ACCOUNTS prior to entering data",
             "CHECKING SUB-ACCOUNTS "},
        Case{"GA", "7GROUP1.DAT", "Enter PURCHASE GROUPS prior to entering data",
             "PURCHASE GROUPS "}}) {
    Write(c.file, NameFile({}));
    const int width = static_cast<int>(std::string(c.empty).size());
    ASSERT_FALSE(Run(c.menu, "")) << c.menu;
    EXPECT_EQ(ScreenText(11, 20, 19 + width), c.empty) << c.menu;
    ASSERT_FALSE(Run(c.menu, "First{Enter}")) << c.menu;
    EXPECT_EQ(ScreenText(11, 20, 19 + width),
              std::string(11, ' ') + c.title +
                  std::string(static_cast<size_t>(width - 11) - std::string(c.title).size(), ' '))
        << c.menu;
  }
}

TEST_F(NameListsTest, AFullListSaysSoInsteadOfAddingNothing) {
  // An entry holds its group number in a single byte, and 255 is the largest value that fits.
  std::vector<std::string> full(255, "x");
  Write("7GROUP1.DAT", NameFile(full));
  ASSERT_FALSE(Run("GA", ""));
  EXPECT_EQ(ScreenText(25, 1, 37), "The list is full: it holds 255 names.");
  // The "k" is the key the message waits for; the command then ends without offering a name field.
  ASSERT_TRUE(Run("GA", "k"));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile(full));
  // The 255th name is the last that goes in.
  full.pop_back();
  Write("7GROUP1.DAT", NameFile(full));
  // Starting from 254 names, "Last" becomes number 255. The form then finds the list full, so the
  // same message appears and needs the "k".
  ASSERT_TRUE(Run("GA", "Last{Enter}k"));
  full.push_back("Last");
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile(full));
}

TEST_F(NameListsTest, EditRenamesOrRefusesANumberBeyondTheList) {
  // The second {Enter} passes over the delete question, leaving its N, and the new name is typed
  // in the field after it. {End} saves.
  ASSERT_TRUE(Run("GE", "2{Enter}{Enter}Mortgage{End}"));
  EXPECT_EQ(File("7GROUP1.DAT"),
            NameFile({"Food", "Mortgage", "Car", "Fun", "^Salary"}, "Jane Owner"));

  // Five names exist, so 6 is refused, but the form stays open for another number; that is why Run
  // returns false here.
  ASSERT_FALSE(Run("GE", "6{Enter}"));
  EXPECT_EQ(ScreenText(7, 20, 48), "NONEXISTENT.  Choose another.");
  ASSERT_TRUE(Run("GE", "{Enter}"));  // no number: back to the menu
  // {Esc} drops the name already typed, so the file must still hold the result of the first
  // rename.
  ASSERT_TRUE(Run("GE", "3{Enter}{Enter}Anything{Esc}"));
  EXPECT_EQ(File("7GROUP1.DAT"),
            NameFile({"Food", "Mortgage", "Car", "Fun", "^Salary"}, "Jane Owner"));
}

TEST_F(NameListsTest, RenamingTheActiveSubAccountShowsInItsTitle) {
  ASSERT_TRUE(Run("ME", "1{Enter}{Enter}Home{End}"));
  // G keeps its own copy of the active name, padded to 20 characters, so a rename has to update it
  // as well as the file.
  EXPECT_EQ(G.SubAccountName, Pad("Home", 20));
}

// F8 on the entry form adds a group there and then; the form goes on where
// it was and takes the new group's number.
TEST_F(NameListsTest, NamesAddedWithF8AreTakenByTheFormAtOnce) {
  // Fills in the check as far as the Purchase Group field, where F8 is pressed. The three runs
  // share these keys and differ only in what follows.
  const std::string check = "C{Enter}{Enter}{Enter}{Enter}{Enter}Shop{Enter}10{Enter}{Enter}";
  // Without {Esc} the script ends in the add form. "Gas" has been saved as 6, so the form already
  // asks for 7.
  ASSERT_FALSE(Run("CA", check + "{F8}Gas{Enter}"));
  EXPECT_EQ(ScreenText(5, 22, 40), "Enter Group Name: 7");
  // Puts back the five-name list; otherwise the next run would add a second "Gas" as number 7 and
  // the checks for 6 would fail.
  SetUp();
  ASSERT_FALSE(Run("CA", check + "{F8}Gas{Enter}{Esc}{F3}"));
  EXPECT_EQ(ScreenText(10, 27, 41), "Purchase Group:");
  EXPECT_EQ(ScreenText(20, 5, 12), "  6 Gas ");  // F3 shows the list with it
  SetUp();
  ASSERT_FALSE(Run("CA", check + "{F8}Gas{Enter}{Esc}6{End}"));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile({"Food", "Rent", "Car", "Fun", "^Salary", "Gas"},
                                          "Jane Owner"));
  const std::string entries = File("7CHECK1.DAT");
  // Two 64-byte records come before the first entry, so one saved check makes three records and
  // starts at offset 128. Within it, byte 10 is the group and the payee starts at byte 19.
  ASSERT_EQ(entries.size(), 3u * 64);
  EXPECT_EQ(entries[2 * 64 + 10], 6);
  EXPECT_EQ(entries.substr(2 * 64 + 19, 4), "Shop");
}

TEST_F(NameListsTest, F8OnTheInvestmentFormAddsAnInvestmentAccount) {
  Write("7INVCAT.DAT", NameFile({"Broker"}));
  const std::string buy = "P{Enter}{Enter}{Enter}{Enter}Fund{Enter}25{Enter}10{Enter}";
  ASSERT_FALSE(Run("IA", buy + "{F8}Bank{Enter}{Esc}2{End}"));
  EXPECT_EQ(File("7INVCAT.DAT"), NameFile({"Broker", "Bank"}));
  const std::string entries = File("7INVEST.DAT");
  ASSERT_GE(entries.size(), 3u * 64);
  // Looks at the last 64 bytes of the file, where the new purchase was appended, whatever number
  // of records precede it.
  EXPECT_EQ(entries[entries.size() - 64 + 10], 2) << "the purchase is in the new account";
}

// ---- deleting a purchase group --------------------------------------------------

TEST_F(NameListsTest, DeletingGroupThreeOfFiveRenumbersEverythingAfterIt) {
  // One check for each case: below the deleted number (stays), equal (deleted), above (4 becomes
  // 3, 5 becomes 4), no group (stays 0) and already deleted, which must be neither changed nor
  // counted again.
  const std::vector<Entry> checks = {Check(1, 10), Check(3, 20), Check(4, 30), Check(5, 40),
                                     Check(0, 50), Deleted(Check(3, 60))};
  Write("7CHECK1.DAT", EntryFile(checks));
  Write("7UNPDB1.DAT", EntryFile({Bill(3, 5), Bill(5, 6), Bill(0, 7)}));

  // "3{Enter}" picks the group, "Y{End}" answers the delete question and the last {Enter} confirms
  // the warning that data will be erased.
  ASSERT_TRUE(Run("GE", "3{Enter}Y{End}{Enter}"));

  EXPECT_EQ(File("7CHECK1.DAT"),
            EntryFile({Check(1, 10), Deleted(Check(3, 20)), Check(3, 30), Check(4, 40),
                       Check(0, 50), Deleted(Check(3, 60))}));
  EXPECT_EQ(File("7UNPDB1.DAT"), EntryFile({Deleted(Bill(3, 5)), Bill(4, 6), Bill(0, 7)}));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile({"Food", "Rent", "Fun", "^Salary"}, "Jane Owner"));
  // Four names are left in records 3 to 6, so the next free record is 7.
  EXPECT_EQ(File("7GROUP1.DAT").substr(0, 20), Pad(" 7", 20));
  // The deleted check of 20.00 no longer lowers the balance.
  EXPECT_DOUBLE_EQ(Balance(1), 120);
  EXPECT_EQ(RecordOf(File("7INITC1.DAT"), 2), StateRecord(200, 7));
}

TEST_F(NameListsTest, DeleteScreensAndEscapes) {
  Write("7CHECK1.DAT", EntryFile({Check(3, 20)}));
  ASSERT_FALSE(Run("GE", "3{Enter}"));
  EXPECT_EQ(ScreenText(5, 20, 70), "Delete this Group Name and associated data?   N, or");
  EXPECT_EQ(ScreenText(7, 20, 45), "Change Group Name:    Car ");
  // The script stops at the warning, before it is answered.
  ASSERT_FALSE(Run("GE", "3{Enter}Y{End}"));
  EXPECT_EQ(ScreenText(5, 15, 63), "DATA STORED IN THIS GROUP/ACCOUNT WILL BE ERASED!");
  EXPECT_EQ(ScreenText(9, 15, 71), "Press ESC to cancel the deletion or END/ENTER to continue");

  ASSERT_TRUE(Run("GE", "3{Enter}Y{End}{Esc}"));
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({Check(3, 20)}));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile(kGroups, "Jane Owner"));
}

// A check of 100.00 split 60.00 (group 2) and 40.00 (group 3): the 40.00
// line goes, the check becomes 60.00 and the balance is 40.00 higher.
TEST_F(NameListsTest, DeletingAGroupTakesItsSplitLineOutOfTheMainRecord) {
  // Split lines stand before their main record, and a line's link mark is the kind of that main,
  // here 'C'. The main itself carries 'S'.
  Entry line60{'S', 2, 60, 'C', 1, "line"}, line40{'S', 3, 40, 'C', 1, "line"};
  Entry main{'C', 1, 100, 'S', 1, "split"};
  Entry after{'D', 1, 5, '*', 1, "dep"};
  Write("7CHECK1.DAT", EntryFile({line60, line40, main, after}));

  ASSERT_TRUE(Run("GE", "3{Enter}Y{End}{Enter}"));
  Entry lowered = main;
  lowered.amount = 60;
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({line60, Deleted(line40), lowered, after}));
  // 100 + 40: only the share of the deleted line comes back, not the whole check.
  EXPECT_DOUBLE_EQ(Balance(1), 140);
}

// A line whose run of split lines ends in a record that is no split main
// (here a main without lines, LinkMark "*") lowers nothing; the unrelated
// split entry further on keeps its amount.
TEST_F(NameListsTest, ADeletedLineLowersOnlyTheRecordRightAfterItsRun) {
  Entry orphan{'S', 3, 40, 'C', 1, "line"};
  Entry plain{'C', 1, 0, '*', 1, "zero-sum"};
  // These two lines already add up to their main's 100.00. Taking the orphan's 40.00 from that
  // main would leave it at 60.00 with lines worth 100.00.
  Entry lineA{'S', 1, 70, 'C', 1, "line"}, lineB{'S', 2, 30, 'C', 1, "line"};
  Entry laterMain{'C', 1, 100, 'S', 1, "split"};
  Entry memoMain{'W', 1, 50, 'B', 1, "both"};
  Write("7CHECK1.DAT", EntryFile({orphan, Deleted(Check(1, 1)), plain, lineA, lineB, laterMain,
                                  {'S', 3, 15, 'W', 1, "l"}, memoMain}));

  ASSERT_TRUE(Run("GE", "3{Enter}Y{End}{Enter}"));
  Entry memoLowered = memoMain;
  memoLowered.amount = 35;  // "B": split lines and a memo
  EXPECT_EQ(File("7CHECK1.DAT"),
            EntryFile({Deleted(orphan), Deleted(Check(1, 1)), plain, lineA, lineB, laterMain,
                       Deleted({'S', 3, 15, 'W', 1, "l"}), memoLowered}));
  // 100 + 15. The orphan's 40.00 is not given back, because no main record was lowered for it;
  // otherwise this would be 155.
  EXPECT_DOUBLE_EQ(Balance(1), 115);  // the withdrawal is 15.00 smaller
}

TEST_F(NameListsTest, ASplitMainDeletedWithItsGroupTakesItsLines) {
  // The lines are in groups 1 and 2, which both survive. They are deleted only because their main
  // record is in group 3.
  Entry line1{'S', 1, 70, 'D', 1, "line"}, line2{'S', 2, 30, 'D', 1, "line"};
  Entry main{'D', 3, 100, 'S', 2, "split deposit"};
  Write("7CHECK1.DAT", EntryFile({line1, line2, main}));
  ASSERT_TRUE(Run("GE", "3{Enter}Y{End}{Enter}"));
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({Deleted(line1), Deleted(line2), Deleted(main)}));
  // 200 - 100: undoing a deposit lowers the balance, where undoing a check raises it.
  EXPECT_DOUBLE_EQ(Balance(2), 100);  // the deposit of 100.00 on sub-account 2 is undone
  // The lines carry sub-account 1 but do not count by themselves; only the main record moves a
  // balance.
  EXPECT_DOUBLE_EQ(Balance(1), 100);
}

TEST_F(NameListsTest, DeletingAnInvestmentAccountRewritesTheInvestmentFile) {
  Write("7INVCAT.DAT", NameFile({"Broker", "Bank", "Fund"}));
  // In the investment file the kind 'S' is a sale, not a split line, so the sale is simply
  // renumbered from account 3 to 2.
  Entry buy{'P', 2, 10, ' ', 0, "buy"}, sale{'S', 3, 12, ' ', 0, "sale"};
  Write("7INVEST.DAT", EntryFile({buy, sale, WithGroup(buy, 1)}));
  // The 2 in this bill is a purchase group, not an investment account, so the file must stay as it
  // is although account 2 is deleted.
  const std::string bills = EntryFile({Bill(2, 1)});
  Write("7UNPDB1.DAT", bills);
  ASSERT_TRUE(Run("AE", "2{Enter}Y{End}{Enter}"));
  EXPECT_EQ(File("7INVEST.DAT"), EntryFile({Deleted(buy), WithGroup(sale, 2), WithGroup(buy, 1)}));
  EXPECT_EQ(File("7INVCAT.DAT"), NameFile({"Broker", "Fund"}));
  EXPECT_EQ(File("7UNPDB1.DAT"), bills);
}

// ---- sub-accounts ---------------------------------------------------------------

TEST_F(NameListsTest, DeletingSubAccountTwoMovesTheStatesAndFreesTheLast) {
  Write("7CHECK1.DAT", EntryFile({Check(1, 10, 1), Check(1, 20, 2), Check(1, 30, 3)}));
  Write("7UNPDB1.DAT", EntryFile({Bill(1, 5, 3)}));
  ASSERT_TRUE(Run("ME", "2{Enter}Y{End}{Enter}"));
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({Check(1, 10, 1), Deleted(Check(1, 20, 2)),
                                            Check(1, 30, 2)}));
  EXPECT_EQ(File("7UNPDB1.DAT"), EntryFile({Bill(1, 5, 2)}));
  EXPECT_EQ(File("7SUBNM1.DAT"), NameFile({"Household", "Travel"}));
  const std::string states = File("7INITC1.DAT");
  EXPECT_EQ(RecordOf(states, 1), StateRecord(100, 1041));
  EXPECT_EQ(RecordOf(states, 2), StateRecord(300, 9));
  EXPECT_EQ(RecordOf(states, 3), StateRecord(0));

  // The next sub-account added starts from nothing.
  ASSERT_TRUE(Run("MA", "New{Enter}{Esc}"));
  ASSERT_TRUE(Run("MS", "3{Enter}"));
  EXPECT_DOUBLE_EQ(G.SubState.Balance, 0);
  EXPECT_EQ(G.SubAccountName, Pad("New", 20));
}

TEST_F(NameListsTest, InsertingBeforeSubAccountTwoMovesEverythingAndAsksTheName) {
  Write("7CHECK1.DAT", EntryFile({Check(1, 10, 1), Check(1, 20, 2), Check(1, 30, 3)}));
  // The second bill has sub-account 0, which refers to none and so is not shifted.
  Write("7UNPDB1.DAT", EntryFile({Bill(1, 5, 2), Bill(1, 6, 0)}));
  ASSERT_TRUE(Run("MI", "2{Enter}YKids{End}"));  // the "Y" does not delete
  EXPECT_EQ(File("7CHECK1.DAT"),
            EntryFile({Check(1, 10, 1), Check(1, 20, 3), Check(1, 30, 4)}));
  EXPECT_EQ(File("7UNPDB1.DAT"), EntryFile({Bill(1, 5, 3), Bill(1, 6, 0)}));
  EXPECT_EQ(File("7SUBNM1.DAT"), NameFile({"Household", "Kids", "Savings", "Travel"}));
  // An empty state record goes in at place 2 and the old records 2 and 3 become 3 and 4, matching
  // the renumbered entries.
  EXPECT_EQ(File("7INITC1.DAT"),
            StateRecord(100, 1041) + StateRecord(0) + StateRecord(200, 7) + StateRecord(300, 9));
}

TEST_F(NameListsTest, TheActiveSubAccountStaysWithItsData) {
  struct Case {
    const char* menuCode;
    const char* keys;
    int activeBefore, activeAfter;
  };
  // An insert at 2 moves active 2 to 3 and leaves 1 alone. A delete of 2 moves active 3 to 2; if
  // the active sub-account is itself deleted, number 1 takes over.
  for (const Case& c : {Case{"MI", "2{Enter}{Enter}Kids{End}", 2, 3},
                        Case{"MI", "2{Enter}{Enter}Kids{End}", 1, 1},
                        Case{"ME", "2{Enter}Y{End}{Enter}", 3, 2},
                        Case{"ME", "2{Enter}Y{End}{Enter}", 2, 1}}) {
    // Each case rewrites the files, so each one starts from fresh ones.
    SetUp();
    startSub = c.activeBefore;
    ASSERT_TRUE(Run(c.menuCode, c.keys)) << c.menuCode << " " << c.activeBefore;
    EXPECT_EQ(G.ActiveSubAccount, c.activeAfter) << c.menuCode << " " << c.activeBefore;
    // The code is a one-character string whose byte is the number itself, not its digit.
    EXPECT_EQ(G.SubAccountCode, std::string(1, static_cast<char>(c.activeAfter)));
    EXPECT_EQ(G.SubAccountName, Pad(c.activeAfter == 1 ? "Household" : c.activeBefore == 3 ? "Travel" : "Savings", 20));
  }
}

// Lines 2..14 of a CONFIG.PW7 with no account or MenuCode in use.
const std::string kConfigLines2To14 =
    "15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
    "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",0,36,66,55,\"\"\r\n";

// CONFIG.PW7 keeps the active sub-account for the next start. A delete or
// insert renumbers it as it does the one in use, so a quit and a start
// land on the same sub-account; the rest of the file stays byte for byte.
// Other lists, renumbering and a number that does not move leave the file
// alone, and a missing file is not made.
TEST_F(NameListsTest, TheStoredSubAccountFollowsADeleteOrInsert) {
  auto config = [&](int sub) {
    return "\"C:\\PW7\\\",\"\",\"2:\",1," + std::to_string(sub) + "\r\n" + kConfigLines2To14;
  };
  const std::string deleteTwo = "2{Enter}Y{End}{Enter}";
  struct Case {
    const char* menuCode;
    std::string keys;
    int storedBefore, storedAfter;
  };
  const Case cases[] = {
      {"ME", deleteTwo, 3, 2},
      {"ME", deleteTwo, 2, 1},
      {"ME", "3{Enter}Y{End}{Enter}", 2, 2},
      {"MI", "1{Enter}{Enter}Kids{End}", 2, 3},
      {"MI", "3{Enter}{Enter}Kids{End}", 2, 2},
      {"MI", "3{Enter}{Enter}Kids{End}", 3, 4},
      {"GE", deleteTwo, 3, 3},
      {"MR", "3{Enter}1{Enter}x", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menuCode) + " " + c.keys + " stored " +
                 std::to_string(c.storedBefore));
    SetUp();
    Write("CONFIG.PW7", config(c.storedBefore));
    startSub = c.storedBefore;
    ASSERT_TRUE(Run(c.menuCode, c.keys));
    EXPECT_EQ(File("CONFIG.PW7"), config(c.storedAfter));
    // The quit and the next start.
    std::string menuCode;
    frame::ConfigFile(frame::kConfigClearTemporary, menuCode);
    G.ActiveSubAccount = 1;
    frame::ConfigFile(frame::kConfigLoad, menuCode);
    EXPECT_EQ(G.ActiveSubAccount, c.storedAfter);
  }

  SetUp();
  std::filesystem::remove(dir + "CONFIG.PW7");
  ASSERT_TRUE(Run("ME", deleteTwo));
  EXPECT_FALSE(FileExists(dir + "CONFIG.PW7"));
  // A file cut short after line 1 is written whole, as a save writes it.
  SetUp();
  Write("CONFIG.PW7", "\"\",\"\",\"1:\",1,3\r\n");
  ASSERT_TRUE(Run("ME", deleteTwo));
  EXPECT_EQ(File("CONFIG.PW7"), "\"\",\"\",\"1:\",1,2\r\n" + kConfigLines2To14);
}

// CONFIG.PW7 lies outside the rewrite of the data files. When it cannot be
// written after a delete of sub-accounts has gone through (as when the
// program stops between the two), the note the rewrite left with the data
// files stays, and the next start sets the stored sub-account from it and
// starts on that sub-account; a start after that finds nothing to do.
TEST_F(NameListsTest, AStoredSubAccountLeftBehindByTheChangeIsSetRightAtTheNextStart) {
  auto config = [&](int sub) {
    return "\"\",\"\",\"1:\",1," + std::to_string(sub) + "\r\n" + kConfigLines2To14;
  };
  const std::string namesAfter = NameFile({"Household", "Travel"});
  startSub = 3;
  // A fault at each change to the disk in turn, until one leaves the data
  // files wholly new and the file as it was (a key for the error box).
  bool found = false;
  for (int skip = 0; skip < 200 && !found; ++skip) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(entry.path());
    SetUp();
    Write("CONFIG.PW7", config(3));
    armed = [skip] {
      platform::InjectFileFault(platform::err::kDiskFull, skip, 1, platform::FaultOn::Changes);
    };
    Run("ME", "2{Enter}Y{End}{Enter} ");
    const bool reached = platform::PendingFileFaults() == 0;
    platform::InjectFileFault(0, 0, 0);
    if (!reached) break;
    found = File("7SUBNM1.DAT") == namesAfter && !store::RewritePending(dir) &&
            File("CONFIG.PW7") == config(3);
  }
  ASSERT_TRUE(found);
  armed = nullptr;

  ScopedDirectory here(dir);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    StartWithKeys("");
    RunUntilKeysEnd([] { frame::RunSession("Q"); });
    EXPECT_EQ(File("CONFIG.PW7"), config(2));
    EXPECT_EQ(G.ActiveSubAccount, 2);
    EXPECT_FALSE(FileExists(dir + names::kSubAccountNote));
  }
}

// The state file must open before a sub-account is deleted, inserted or
// renumbered (here it cannot: read-only, which the error handler passes
// over in silence); the change is refused with a message and nothing is
// written.
TEST_F(NameListsTest, ADeleteOrInsertNeedsTheStateFile) {
  Write("7CHECK1.DAT", EntryFile({Check(1, 20, 2)}));
  const std::string check = File("7CHECK1.DAT"), names = File("7SUBNM1.DAT"),
                    states = File("7INITC1.DAT");
  for (auto kind :
       {names::NumberChange::Delete, names::NumberChange::Insert, names::NumberChange::Renumber}) {
    names::RewriteOutcome outcome = names::RewriteOutcome::Done;
    for (const char* keys : {"", "x"}) {  // the message waits for a key
      StartWithKeys(keys);
      G.DataPath = dir;
      G.NameListLetter = "S";
      G.NameFileNumber = store::SubAccountNamesCode(1);
      store::OpenNameFile(G.NameFileNumber);
      platform::InjectFileFault(platform::err::kPermission, 0, 1);
      RunUntilKeysEnd([&] { outcome = names::RewriteForChange({kind, 2, 1}); });
      EXPECT_EQ(platform::PendingFileFaults(), 0);
      if (*keys == '\0') {
        EXPECT_EQ(ScreenText(25, 1, 44), "Can't open 7INITC1.DAT: nothing was changed.");
      }
    }
    EXPECT_EQ(outcome, names::RewriteOutcome::StateFileMissing);
    EXPECT_EQ(File("7CHECK1.DAT"), check);
    EXPECT_EQ(File("7SUBNM1.DAT"), names);
    EXPECT_EQ(File("7INITC1.DAT"), states);
  }
  // The delete then offers the rename of the same sub-account, which Esc
  // leaves; nothing is deleted.
  std::filesystem::remove(dir + "7INITC1.DAT");
  std::filesystem::create_directory(dir + "7INITC1.DAT");
  EXPECT_TRUE(Run("ME", "2{Enter}Y{End}{Enter}" + std::string(20, 'x') + "{Esc}"));
  EXPECT_EQ(File("7CHECK1.DAT"), check);
  EXPECT_EQ(File("7SUBNM1.DAT"), names);
}

// ---- inserting and renumbering ----------------------------------------------------

TEST_F(NameListsTest, InsertingAGroupLeavesReferencesOfNoneAlone) {
  // Numbers from 2 up move by one, so 2 becomes 3 and 5 becomes 6. Group 1 lies before the insert,
  // and 0 means no group.
  Write("7CHECK1.DAT", EntryFile({Check(0, 1), Check(2, 2), Check(1, 3), Check(5, 4)}));
  ASSERT_TRUE(Run("GI", "2{Enter}{Enter}Gifts{End}"));
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({Check(0, 1), Check(3, 2), Check(1, 3), Check(6, 4)}));
  EXPECT_EQ(File("7GROUP1.DAT"),
            NameFile({"Food", "Gifts", "Rent", "Car", "Fun", "^Salary"}, "Jane Owner"));
  EXPECT_EQ(ScreenText(7, 20, 45), "Change Group Name:    Gift");
}

TEST_F(NameListsTest, AnInsertThatWouldOverflowIsRefusedBeforeAnythingIsWritten) {
  Write("7CHECK1.DAT", EntryFile({Check(2, 1), Check(255, 2)}));
  Write("7UNPDB1.DAT", EntryFile({Bill(3, 1)}));
  const std::string check = File("7CHECK1.DAT"), bills = File("7UNPDB1.DAT"),
                    groups = File("7GROUP1.DAT");
  ASSERT_FALSE(Run("GI", "1{Enter}"));
  // The refusal ends before the right end of the status row.
  EXPECT_EQ(ScreenText(25, 1, 80),
            "Number 255 is used: no room to insert.  Press Something│Esc to Quit│F1 FOR HELP│");
  ASSERT_TRUE(Run("GI", "1{Enter}k"));
  EXPECT_EQ(File("7CHECK1.DAT"), check);
  EXPECT_EQ(File("7UNPDB1.DAT"), bills);
  EXPECT_EQ(File("7GROUP1.DAT"), groups);
  // No journal or temporary file is left behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 5u);

  std::vector<std::string> full(255, "x");
  Write("7GROUP1.DAT", NameFile(full));
  Write("7CHECK1.DAT", EntryFile({Check(2, 1)}));
  ASSERT_TRUE(Run("GI", "k"));
  EXPECT_EQ(ScreenText(25, 1, 37), std::string(37, ' '));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile(full));
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({Check(2, 1)}));
}

TEST_F(NameListsTest, RenumberingMovesTheDataAndLeavesTheNames) {
  // Group 5 is merged into group 2, which already has a check. A record that is already deleted is
  // renumbered as well, but the check without a group stays at 0.
  const std::vector<Entry> checks = {Check(5, 1), Check(2, 2), Check(0, 3), Deleted(Check(5, 4))};
  Write("7CHECK1.DAT", EntryFile(checks));
  Write("7UNPDB1.DAT", EntryFile({Bill(5, 1)}));
  ASSERT_TRUE(Run("GR", "5{Enter}2{Enter}"));
  EXPECT_EQ(File("7CHECK1.DAT"),
            EntryFile({Check(2, 1), Check(2, 2), Check(0, 3), Deleted(Check(2, 4))}));
  EXPECT_EQ(File("7UNPDB1.DAT"), EntryFile({Bill(2, 1)}));
  EXPECT_EQ(File("7GROUP1.DAT"), NameFile(kGroups, "Jane Owner"));

  // A number beyond the five names, 0 on either side and {Esc} each end the command without a
  // change. Moving from 0 would otherwise sweep up the entries that have no group.
  for (const char* refused : {"2{Enter}6{Enter}", "0{Enter}2{Enter}", "2{Enter}0{Enter}",
                              "2{Enter}2{Esc}"}) {
    ASSERT_TRUE(Run("GR", refused)) << refused;
    EXPECT_EQ(File("7CHECK1.DAT"),
              EntryFile({Check(2, 1), Check(2, 2), Check(0, 3), Deleted(Check(2, 4))}));
  }
}

// Renumbering sub-account 3 to 2 moves its entries and, in the same
// change, its balance: every stored balance is again the sum of its
// sub-account's entries (100.00; 250.00 - 50.00 + 320.00 - 20.00; none),
// and the sub-account in use shows it at once. Nothing is left to be put
// right by a report, so the command ends without a message.
TEST_F(NameListsTest, RenumberingSubAccountsMovesTheirBalances) {
  auto deposit = [](double amount, int sub) { return Entry{'D', 1, amount, '*', sub, "dep"}; };
  Write("7CHECK1.DAT", EntryFile({deposit(100, 1), deposit(250, 2), Check(1, 50, 2),
                                  deposit(320, 3), Check(2, 20, 3), Check(0, 0, 0)}));
  Write("7UNPDB1.DAT", EntryFile({Bill(1, 5, 3)}));
  startSub = 2;
  ASSERT_TRUE(Run("MR", "3{Enter}2{Enter}"));
  EXPECT_EQ(File("7CHECK1.DAT"), EntryFile({deposit(100, 1), deposit(250, 2), Check(1, 50, 2),
                                            deposit(320, 2), Check(2, 20, 2), Check(0, 0, 0)}));
  EXPECT_EQ(File("7UNPDB1.DAT"), EntryFile({Bill(1, 5, 2)}));
  EXPECT_EQ(File("7SUBNM1.DAT"), NameFile(kSubs));
  EXPECT_DOUBLE_EQ(Balance(1), 100);
  EXPECT_DOUBLE_EQ(Balance(2), 500);
  EXPECT_DOUBLE_EQ(Balance(3), 0);
  EXPECT_EQ(SingleAt(RecordOf(File("7INITC1.DAT"), 2), 6), 9) << "the higher last check";
  EXPECT_DOUBLE_EQ(G.SubState.Balance, 500);
}

// What the import remembers of account 1 numbers sub-accounts (the bank
// account each goes to, the ids and fingerprints of what was imported into
// it, the bank's closing balance) and groups (a payee's last group): every
// number follows a delete, insert or renumbering in the same change, and
// what belonged to a deleted name goes with its data.
TEST_F(NameListsTest, WhatTheImportRemembersFollowsTheNumbers) {
  auto memory = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  };
  const std::string before =
      memory({R"("PAYEE","SHELL","3")", R"("PAYEE","RENT CO","5")", R"("ACCOUNT","111","1")",
              R"("ACCOUNT","222","2")", R"("ACCOUNT","333","3")", R"("ID","F1","S1")",
              R"("ID","F2","S2")", R"("ID","F3","S3")", R"("ID","F9","A222")", R"("ID","F0","")",
              R"("ENTRIES","1/2024-03-05","-4512")", R"("ENTRIES","2/2024-03-05","-1250/1043")",
              R"("ENTRIES","3/2024-03-06","9900")", R"("BALANCE","2","-12.50 2024-03-31")",
              R"("BALANCE","3","99.00 2024-03-31")"});
  struct Case {
    const char* menuCode;
    const char* keys;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"ME",
       "2{Enter}Y{End}{Enter}",
       {R"("PAYEE","SHELL","3")", R"("PAYEE","RENT CO","5")", R"("ACCOUNT","111","1")",
        R"("ACCOUNT","333","2")", R"("ID","F1","S1")", R"("ID","F3","S2")", R"("ID","F0","")",
        R"("ENTRIES","1/2024-03-05","-4512")", R"("ENTRIES","2/2024-03-06","9900")",
        R"("BALANCE","2","99.00 2024-03-31")"}},
      {"MI",
       "2{Enter}YKids{End}",
       {R"("PAYEE","SHELL","3")", R"("PAYEE","RENT CO","5")", R"("ACCOUNT","111","1")",
        R"("ACCOUNT","222","3")", R"("ACCOUNT","333","4")", R"("ID","F1","S1")",
        R"("ID","F2","S3")", R"("ID","F3","S4")", R"("ID","F9","A222")", R"("ID","F0","")",
        R"("ENTRIES","1/2024-03-05","-4512")", R"("ENTRIES","3/2024-03-05","-1250/1043")",
        R"("ENTRIES","4/2024-03-06","9900")", R"("BALANCE","3","-12.50 2024-03-31")",
        R"("BALANCE","4","99.00 2024-03-31")"}},
      // Two statements in one sub-account: neither closing balance holds.
      {"MR",
       "3{Enter}2{Enter}",
       {R"("PAYEE","SHELL","3")", R"("PAYEE","RENT CO","5")", R"("ACCOUNT","111","1")",
        R"("ACCOUNT","222","2")", R"("ACCOUNT","333","2")", R"("ID","F1","S1")",
        R"("ID","F2","S2")", R"("ID","F3","S2")", R"("ID","F9","A222")", R"("ID","F0","")",
        R"("ENTRIES","1/2024-03-05","-4512")", R"("ENTRIES","2/2024-03-05","-1250/1043")",
        R"("ENTRIES","2/2024-03-06","9900")"}},
      {"GE",
       "3{Enter}Y{End}{Enter}",
       {R"("PAYEE","RENT CO","4")", R"("ACCOUNT","111","1")", R"("ACCOUNT","222","2")",
        R"("ACCOUNT","333","3")", R"("ID","F1","S1")", R"("ID","F2","S2")", R"("ID","F3","S3")",
        R"("ID","F9","A222")", R"("ID","F0","")", R"("ENTRIES","1/2024-03-05","-4512")",
        R"("ENTRIES","2/2024-03-05","-1250/1043")", R"("ENTRIES","3/2024-03-06","9900")",
        R"("BALANCE","2","-12.50 2024-03-31")", R"("BALANCE","3","99.00 2024-03-31")"}},
  };
  for (const Case& c : cases) {
    SetUp();
    Write("7CHECK1.DAT", EntryFile({Check(1, 10, 1), Check(3, 20, 2), Check(5, 30, 3)}));
    Write("IMPORT1.PW7", before);
    ASSERT_TRUE(Run(c.menuCode, c.keys)) << c.menuCode;
    EXPECT_EQ(File("IMPORT1.PW7"), memory(c.after)) << c.menuCode;
  }

  // A change that moves none of its numbers leaves the file alone.
  SetUp();
  Write("IMPORT1.PW7", before);
  ASSERT_TRUE(Run("GR", "4{Enter}2{Enter}"));
  EXPECT_EQ(File("IMPORT1.PW7"), before);
}

// ---- one change, all or nothing ---------------------------------------------------

// A failure at any file operation of a delete with data, or the program
// ending there (the script runs out at the error box), leaves the files of
// the account either all as they were or all as the delete makes them,
// once a start has finished what the journal records.
TEST_F(NameListsTest, AFaultAnywhereInADeleteLeavesEveryFileOldOrNew) {
  Entry line{'S', 3, 40, 'C', 1, "line"}, main{'C', 1, 100, 'S', 1, "split"};
  const std::vector<std::string> names = {"7CHECK1.DAT", "7UNPDB1.DAT", "7GROUP1.DAT",
                                          "7INITC1.DAT", "IMPORT1.PW7"};
  auto writeOld = [&] {
    SetUp();
    Write("7CHECK1.DAT", EntryFile({Check(3, 20), line, main, Check(4, 5)}));
    Write("7UNPDB1.DAT", EntryFile({Bill(3, 5), Bill(5, 6)}));
    Write("IMPORT1.PW7", "\"PAYEE\",\"SHELL\",\"4\"\r\n");
  };
  auto contents = [&] {
    std::string all;
    for (const std::string& name : names) all += File(name) + "|";
    return all;
  };
  writeOld();
  const std::string before = contents();
  ASSERT_TRUE(Run("GE", "3{Enter}Y{End}{Enter}"));
  const std::string after = contents();
  ASSERT_NE(before, after);

  // Runs the delete with a fault at operation `skip` (and `count` - 1 more);
  // true when the fault was reached.
  auto runWithFault = [&](const std::string& keys, int skip, int count) {
    writeOld();
    StartWithKeys(keys);
    G.DataPath = dir;
    store::LoadOwnerAndSubName(1, 1);
    platform::InjectFileFault(platform::err::kDeviceIo, skip, count);
    RunUntilKeysEnd([] { frame::RunCommand("GE"); });
    bool reached = platform::PendingFileFaults() < count;
    platform::InjectFileFault(0, 0, 0);
    store::CloseAllFiles();
    return reached;
  };
  // The file operations of the dialogs before the delete itself: a fault
  // there changes what the user sees, not how the files are rewritten.
  int dialogSteps = 0;
  while (runWithFault("3{Enter}Y{End}", dialogSteps, 1)) ++dialogSteps;

  bool sawOld = false, sawNew = false;
  int steps = 0;
  for (int count : {1, 1000}) {
    for (int skip = dialogSteps;; ++skip) {
      bool reached = runWithFault("3{Enter}Y{End}{Enter}" + std::string(5, 'x'), skip, count);
      if (!reached) break;
      ++steps;
      ASSERT_TRUE(store::RecoverRewrites(dir));
      std::string now = contents();
      EXPECT_TRUE(now == before || now == after) << "fault " << count << " after " << skip;
      sawOld = sawOld || now == before;
      sawNew = sawNew || now == after;
    }
  }
  EXPECT_GT(steps, 20);
  EXPECT_TRUE(sawOld && sawNew);
}

}  // namespace
