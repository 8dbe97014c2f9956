// The command line's import over small hand-made downloads, one file for
// each way banks write them (tests/fixtures/import/): decimal commas and
// thousands separators, amounts with more than two decimals, amounts that
// read two ways, debit/credit words, check numbers, date-times and month
// names, Windows-1252 text, CDATA payees, QIF splits and cleared marks,
// several bank accounts in one file and the same bank ids in two accounts,
// the record limit and Pennwise's own CSV and QIF read back. Each case
// checks the checking file's bytes against the records it must hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checking/blockdelete.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/channels.h"
#include "store/entryfiles.h"
#include "tests/support/utilities_fixture.h"

namespace {

using state::G;
using testdata::Rec;

const std::string kFixtures = std::string(PENNWISE_SOURCE_DIR) + "/tests/fixtures/import/";

class ImportCasesTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
  }
  // Runs UTILPW7.OVL with `args` after "--data DIR"; its output and status.
  // These cases pin how each download is read and written, so an import
  // adds every line (--no-match); matching has tests of its own.
  std::string Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-c", "\"$0\" \"$@\" 2>&1; echo \"status=$?\"",
                                    std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL"};
    all.insert(all.end(), args.begin(), args.begin() + 1);
    all.insert(all.end(), {"--data", DataPath()});
    if (args[0] == "import") all.push_back("--no-match");
    all.insert(all.end(), args.begin() + 1, args.end());
    std::string output;
    platform::CaptureProgram("/bin/sh", all, output);
    return output;
  }
  std::string Import(const std::string& format, const std::string& fixture,
                     std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"import", "--format", format, "--account", "1"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(kFixtures + fixture);
    return Run(args);
  }
  // The checking file must be the sample account followed by `added`.
  void ExpectAdded(const std::vector<Rec>& added, const std::string& context) {
    std::vector<Rec> expected = testdata::SampleAccount();
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected))
        << context;
  }
  double Balance(int account, int sub) {
    store::AccountSuffix(account);
    store::ReadSubState(sub);
    return G.SubState.Balance;
  }
};

// An entry of 2024 as the import writes it (not cleared, no group).
Rec Entry(char kind, int month, int day, double amount, const std::string& remark,
          uint8_t sub = 1) {
  Rec r{kind,
        static_cast<uint8_t>(month),
        static_cast<uint8_t>(day),
        24,
        'N',
        'N',
        0,
        0,
        amount,
        remark,
        '*',
        sub,
        ""};
  return r;
}

TEST_F(ImportCasesTest, EachDownloadIsWrittenExactlyOrItsLineRefusedWithTheReason) {
  Rec check = Entry('C', 3, 2, 250.00, "Landlord");
  check.checkNo = 1001;
  check.group = 2;  // the group of the sample's Landlord check: the account's history files it
  Rec plumber = Entry('C', 3, 1, 80.00, "Plumber");
  plumber.checkNo = 1043;
  const struct {
    const char* format;
    const char* file;
    std::vector<std::string> options;
    std::vector<Rec> added;
    std::vector<std::string> said;  // texts the output must hold
  } cases[] = {
      {"csv",
       "decimal-comma.csv",  // ';'-separated, byte-order mark, "-1.234,56"
       {"--date-order", "dmy"},
       {Entry('W', 3, 5, 1234.56, "Miete M\x84rz"), Entry('D', 3, 6, 2500.00, "Gehalt"),
        Entry('W', 3, 7, 12345.00, "Auto 's Werkstatt"), Entry('D', 3, 8, 0.50, "Zinsen")},
       {"written as \"Auto 's Werkstatt\"", "4 entries imported", "status=0"}},
      {"qif",
       "decimal-comma.qif",
       {},
       {Entry('W', 3, 5, 1234.56, "Miete"), Entry('D', 3, 6, 2500.00, "Gehalt")},
       {"status=0"}},
      {"csv",
       "rounding.csv",
       {},
       {Entry('W', 3, 1, 17.78, "Fuel 1"), Entry('W', 3, 2, 0.01, "Fuel 2"),
        Entry('D', 3, 3, 12.35, "Refund"), Entry('W', 3, 4, 1234.50, "Shop")},
       {"amount \"-17.7839\" rounded to -17.78", "status=0"}},
      {"csv",
       "ambiguous.csv",  // "-1.234" and "-5,000" with no other amount to tell
       {},
       {Entry('D', 3, 3, 100.00, "Pay")},
       {":2: amount \"-1.234\" reads two ways", ":3: amount \"-5,000\" reads two ways",
        "status=0"}},
      {"csv",
       "ambiguous.csv",
       {"--decimal-comma"},
       {Entry('W', 3, 1, 1234.00, "Shop"), Entry('W', 3, 2, 5.00, "Rent"),
        Entry('D', 3, 3, 100.00, "Pay")},
       {"3 entries imported", "status=0"}},
      {"ofx",
       "checks-cdata.ofx",  // 12,5; CHECKNUM 0000001001; a CDATA name; 01/01/2069
       {},
       {Entry('W', 3, 1, 12.50, "Bakery"), check, Entry('W', 3, 3, 3.20, "Smith & Sons <Deli>")},
       {":13: not a date: \"01/01/2069\"", "3 entries imported", "status=0"}},
      {"ofx",
       "windows-1252.ofx",  // encoding='windows-1252'
       {},
       {Entry('W', 3, 5, 9.99, "Caf\x82 EUR Cr\x8Ame \"Bio\"")},
       {"read as Windows-1252", "status=0"}},
      {"csv",
       "windows-1252.csv",
       {},
       {Entry('W', 3, 1, 4.50, "Caf\x82 du Parc"),
        Entry('W', 3, 2, 1.00, "EUR transfer - Bj\x94rk")},
       {"read as Windows-1252", "status=0"}},
      {"csv",
       "debit-credit.csv",  // unsigned amounts and a "Transaction Type" column
       {},
       {Entry('W', 3, 1, 29.99, "Amazon Marketplace"), Entry('D', 3, 2, 1500.00, "Salary ACME"),
        Entry('W', 3, 3, 2.50, "Card fee"), Entry('D', 3, 4, 10.00, "Refund shop")},
       {"status=0"}},
      {"csv", "check-number.csv", {}, {plumber, Entry('W', 3, 2, 5.00, "Shop")}, {"status=0"}},
      {"csv",
       "blank-thousands.csv",  // "-1 234,56", a no-break space in "2 500,00"
       {"--columns", "date,payee,amount", "--date-order", "dmy"},
       {Entry('W', 3, 1, 1234.56, "Loyer"), Entry('D', 3, 2, 2500.00, "Salaire"),
        Entry('W', 3, 3, 1.20, "Pain")},
       {"3 entries imported", "status=0"}},
      {"csv",
       "dates.tsv",  // tab-separated; date-times and month names
       {},
       {Entry('W', 3, 5, 3.10, "Coffee"), Entry('W', 3, 5, 2.40, "Bakery"),
        Entry('D', 3, 6, 100.00, "Pay"), Entry('W', 3, 7, 9.00, "Book")},
       {"status=0"}},
  };
  for (const auto& c : cases) {
    testdata::WriteSampleAccount(DataPath());
    std::remove(Path("IMPORT1.PW7").c_str());
    std::remove(Path("CSVREAD.PW7").c_str());  // each file read as if it were the first
    const std::string out = Import(c.format, c.file, c.options);
    const std::string context = std::string(c.file) + "\n" + out;
    for (const std::string& text : c.said)
      EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << context;
    ExpectAdded(c.added, context);
  }
}

TEST_F(ImportCasesTest, QifSplitsClearedMarksCategoriesAndALastEntryWithoutItsEnd) {
  const std::string out = Import("qif", "splits-cleared.qif");
  Rec shop = Entry('W', 3, 1, 50.00, "Corner shop");  // the split's D is not the entry's
  shop.cleared = 'Y';
  shop.group = 1;  // L Food
  Rec kiosk = Entry('W', 3, 2, 5.00, "Kiosk");
  kiosk.cleared = 'Y';
  Rec refund = Entry('D', 3, 3, 10.00, "Refund");
  refund.group = 3;  // "salary" names the group Salary
  ExpectAdded({shop, kiosk, refund}, out);
  EXPECT_NE(out.find("3 entries imported"), std::string::npos) << out;
}

TEST_F(ImportCasesTest, AFileThatGivesNothingToImportEndsWithAFailureAndSaysWhy) {
  const std::string before = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  const struct {
    const char* format;
    const char* file;
    const char* said;
  } cases[] = {
      {"csv", "nothing.csv", "not a date: \"yesterday\""},
      {"csv", "unsigned.csv", "no amount of the file has a sign"},
      {"csv", "december-checking.csv",  // day-month dates read as month-day
       ":6: the file's dates read as DMY, not MDY: \"31.12.2026\"; skipped"},
      {"ofx", "nothing.csv", "not an OFX file"},
      {"ofx", "two-accounts.ofx",
       "bank account 2222: 2 entries left out (give --accounts 2222=SUB)"},
  };
  for (const auto& c : cases) {
    const std::string out = Import(c.format, c.file);
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    EXPECT_NE(out.find("nothing imported"), std::string::npos) << out;
    EXPECT_NE(out.find("status=1"), std::string::npos) << out;
  }
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before);
}

// Two statements of one OFX go to the sub-accounts given for their bank
// accounts, which are remembered: the next import of the file finds them
// all, each in its own sub-account. A QIF of two accounts likewise.
TEST_F(ImportCasesTest, EachStatementGoesToTheSubAccountOfItsBankAccount) {
  std::string out = Import("ofx", "two-accounts.ofx", {"--accounts", "1111=1,2222=2"});
  const std::vector<Rec> added = {
      Entry('W', 3, 10, 40.00, "Grocer"), Entry('D', 3, 11, 1000.00, "Payroll"),
      Entry('D', 3, 10, 465000.00, "House sale", 2), Entry('W', 3, 12, 100.00, "To checking", 2)};
  ExpectAdded(added, out);
  EXPECT_NE(out.find("4 entries imported into account 1, sub-account 1,sub-account 2"),
            std::string::npos)
      << out;
  EXPECT_DOUBLE_EQ(Balance(1, 1), 960.00);
  EXPECT_DOUBLE_EQ(Balance(1, 2), 464900.00);
  out = Import("ofx", "two-accounts.ofx");
  EXPECT_NE(out.find("0 entries imported"), std::string::npos) << out;
  EXPECT_NE(out.find("4 duplicates"), std::string::npos) << out;
  ExpectAdded(added, out);

  out = Import("qif", "two-accounts.qif", {"--accounts", "Rainy day=2,Everyday=1"});
  std::vector<Rec> more = added;
  more.push_back(Entry('W', 3, 1, 10.00, "Shop"));
  more.push_back(Entry('D', 3, 1, 250.00, "Saving", 2));
  ExpectAdded(more, out);
}

// A checking download and a savings download that happen to use the same
// bank ids: both are imported, each into its sub-account.
TEST_F(ImportCasesTest, TheSameBankIdsInTwoBankAccountsAreNotDuplicates) {
  std::string out = Import("ofx", "checking.ofx", {"--sub", "1"});
  EXPECT_NE(out.find("3 entries imported"), std::string::npos) << out;
  out = Import("ofx", "savings.ofx", {"--sub", "2"});
  EXPECT_NE(out.find("3 entries imported"), std::string::npos) << out;
  ExpectAdded({Entry('W', 4, 1, 12.00, "Pharmacy"), Entry('W', 4, 2, 7.50, "Bus"),
               Entry('D', 4, 3, 300.00, "Payroll"), Entry('D', 4, 1, 5.01, "Interest", 2),
               Entry('W', 4, 2, 50.00, "To checking", 2), Entry('D', 4, 3, 20.00, "Deposit", 2)},
              out);
  out = Import("ofx", "savings.ofx");  // remembered: sub-account 2, all known
  EXPECT_NE(out.find("0 entries imported"), std::string::npos) << out;
}

// After a year-end close (block delete) the closed entries live in the
// archive: an old download imported again, with bank ids or without,
// adds none of them again.
TEST_F(ImportCasesTest, AnOldDownloadAfterABlockDeleteAddsNothingAgain) {
  testing_support::WriteFileBytes(Path("old.qif"), "!Type:Bank\nD4/5/24\nT-3.00\nPNewsagent\n^\n");
  std::string out = Import("ofx", "checking.ofx");
  EXPECT_NE(out.find("3 entries imported"), std::string::npos) << out;
  out = Run({"import", "--format", "qif", "--account", "1", Path("old.qif")});
  EXPECT_NE(out.find("1 entry imported"), std::string::npos) << out;

  std::vector<store::EntryRecord> records;
  std::vector<store::RecordBytes> reserved;
  ASSERT_TRUE(checking::ReadCheckingFile(1, records, reserved));
  const checking::BlockDeletePlan plan = checking::PlanBlockDelete(records, 1, 5, 1, 24);
  ASSERT_GT(plan.recordsGoing, 4);
  ASSERT_TRUE(checking::CarryOutBlockDelete(plan, records, reserved));
  store::CloseAllFiles();

  const std::string closed = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  out = Import("ofx", "checking.ofx");
  EXPECT_NE(out.find("0 entries imported"), std::string::npos) << out;
  EXPECT_NE(out.find("3 duplicates"), std::string::npos) << out;
  out = Run({"import", "--format", "qif", "--account", "1", Path("old.qif")});
  EXPECT_NE(out.find("0 entries imported"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), closed);
}

// The import counts the records it would write, memos included, and
// refuses before writing when the file would hold more than Organize can
// sort.
TEST_F(ImportCasesTest, AnImportPastTheRecordLimitIsRefusedBeforeAnythingIsWritten) {
  std::vector<Rec> full = testdata::SampleAccount();
  while (full.size() < 32698) full.push_back(Entry('W', 1, 1, 1.00, "Filler"));
  testdata::WriteFileBytes(Path("7CHECK1.DAT"), testdata::CheckingFile(full));
  testing_support::WriteFileBytes(
      Path("long.qif"), "!Type:Bank\nD3/1/24\nT-1\nPNorthern Electricity Company Ltd\n^\n");
  testing_support::WriteFileBytes(Path("short.qif"), "!Type:Bank\nD3/1/24\nT-1\nPKiosk\n^\n");
  const std::string before = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  std::string out = Run({"import", "--format", "qif", "--account", "1", Path("long.qif")});
  EXPECT_NE(
      out.find(
          "holds 32,698 records and the import would add 3 (entries and their memos): more than "
          "the 32,699"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("status=1"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before);
  out = Run({"import", "--format", "qif", "--account", "1", Path("short.qif")});
  EXPECT_NE(out.find("1 entry imported"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")).size(), before.size() + 64);
}

// Pennwise's own CSV and QIF read back into empty accounts give the
// balance of the account they came from: split lines are not counted
// twice and the kinds that never moved the bank's money stay out.
TEST_F(ImportCasesTest, PennwisesOwnCsvAndQifReadBackToTheSameBalance) {
  const double total = 1000.00 + 1500.00 - 700.00 - 50.00 + 250.00 + 1.17;  // both sub-accounts
  const struct {
    const char* format;
    int account;
  } trips[] = {{"csv", 2}, {"qif", 3}};
  for (const auto& t : trips) {
    const std::string file = Path(std::string("export.") + t.format);
    std::string out = Run({"export", "--format", t.format, "--account", "1", "--output", file});
    ASSERT_NE(out.find("status=0"), std::string::npos) << out;
    out = Run({"import", "--format", t.format, "--account", std::to_string(t.account), file});
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    EXPECT_NEAR(Balance(t.account, 1), total, 0.001) << t.format << "\n" << out;
  }
  // The kinds and the cleared and tax marks of the CSV come back as they were.
  const std::string back = testing_support::ReadFileBytes(Path("7CHECK2.DAT"));
  ASSERT_GE(back.size(), 128u + 64 * 6);
  std::string kinds, cleared, tax;
  for (size_t at = 128; at + 64 <= back.size(); at += 64) {
    if (back[at] == 'M') continue;
    kinds += back[at];
    tax += back[at + 4];
    cleared += back[at + 5];
  }
  EXPECT_EQ(kinds, "ODCWOI");
  EXPECT_EQ(cleared, "YYNNYN");
  EXPECT_EQ(tax, "NNYNNN");
}

}  // namespace
