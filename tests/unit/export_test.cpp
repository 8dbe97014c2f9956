// Export of a checking account: CSV fields and lines, QIF and the ledger
// journal of a hand-made account with a memo, split lines, a credit, a
// deleted record and two sub-accounts.
#include <gtest/gtest.h>

#include <string>

#include "state/runstate.h"
#include "store/namefiles.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/export.h"

namespace {

using utilities::AccountData;
using utilities::ExportChoice;
using utilities::ExportFormat;

// SetUp must keep its order: the base class prepares the data folder, the sample files are written
// into it, and only then can the names be loaded and account 1 be opened from them. gtest builds a
// new fixture for each test, so a test may change data_ freely.
class ExportTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    store::LoadAccountNames(1);
    ASSERT_TRUE(utilities::OpenAccount(1, data_));
  }
  std::string Export(ExportChoice choice) { return utilities::ExportAccount(choice, data_).text; }
  AccountData data_;
};

// A comma, quote, line feed or carriage return makes a field quoted, and a quote inside is
// doubled, so 6" pipe becomes "6"" pipe". An empty field stays bare.
TEST(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Grocer", "Grocer"},
      {"", ""},
      {"Acme, Inc.", "\"Acme, Inc.\""},
      {"6\" pipe", "\"6\"\" pipe\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
  };
  for (const auto& c : cases) EXPECT_EQ(utilities::CsvField(c.in), c.out) << c.in;
}

// Entries come out by sub-account, so Joint's of 10 January precedes Savings' of 1 January. Split
// lines follow their parent although their records, 6 and 7, come before its 8; split_of points
// back to it, and -40.25 and -9.75 add up to its -50.00.
TEST_F(ExportTest, CsvHasEveryKeptEntryWithItsSplitLinesAndMemo) {
  ExportChoice choice;
  choice.format = ExportFormat::Csv;
  EXPECT_EQ(Export(choice),
            "date,kind,check,payee,amount,tax,group,subaccount,cleared,memo,record,split_of\r\n"
            "2002-12-31,O,,Opening,1000.00,N,,Joint,Y,,1,\r\n"
            "2003-01-02,D,,\"Acme, Inc. \"\"payroll\"\"\",1500.00,N,Salary,Joint,Y,,2,\r\n"
            "2003-01-05,C,101,Landlord,-700.00,Y,Rent,Joint,N,\"January rent, paid late\",3,\r\n"
            "2003-01-09,W,,Cash machine,-50.00,N,,Joint,N,,8,\r\n"
            "2003-01-09,S,,Bread and milk,-40.25,N,Food,Joint,N,,6,8\r\n"
            "2003-01-09,S,,Key deposit,-9.75,N,Rent,Joint,N,,7,8\r\n"
            "2003-01-10,R,,Card purchase,33.00,N,Food,Joint,Y,,9,\r\n"
            "2003-01-01,O,,Opening savings,250.00,N,,Savings,Y,,11,\r\n"
            "2003-02-28,I,,Interest,1.17,N,,Savings,N,,12,\r\n");
}

TEST_F(ExportTest, ChoiceOfSubAccountAndDatesNarrowsTheEntries) {
  ExportChoice choice;
  choice.format = ExportFormat::Csv;
  // Sub-accounts are chosen by number as raw bytes, \x02 here, not as digits.
  choice.subAccounts = std::string(1, '\x02');
  choice.from = {2003, 1, 1};
  choice.to = {2003, 1, 31};
  EXPECT_EQ(Export(choice), utilities::CsvHeader() +
                                "2003-01-01,O,,Opening savings,250.00,N,,Savings,Y,,11,\r\n");
  choice.subAccounts = std::string(1, '\x01');
  // Both ends of the range are included, so equal dates select one day.
  choice.from = choice.to = {2003, 1, 9};
  const std::string text = Export(choice);
  EXPECT_NE(text.find("Cash machine"), std::string::npos);
  EXPECT_EQ(text.find("Landlord"), std::string::npos);
  EXPECT_EQ(text.find("Interest"), std::string::npos);
}

// The card purchase of 10 January, kind R, lies within this choice, so its absence shows that the
// kind is skipped.
TEST_F(ExportTest, QifHasTheBankEntriesOnly) {
  ExportChoice choice;
  choice.format = ExportFormat::Qif;
  choice.subAccounts = std::string(1, '\x01');
  choice.from = {2003, 1, 5};
  choice.to = {2003, 1, 10};
  EXPECT_EQ(Export(choice),
            "!Type:Bank\n"
            "D01/05/2003\nT-700.00\nN101\nPLandlord\nMJanuary rent, paid late\nLRent\n^\n"
            "D01/09/2003\nT-50.00\nPCash machine\n"
            "SFood\nEBread and milk\n$-40.25\nSRent\nEKey deposit\n$-9.75\n^\n");
}

// The last posting carries no amount, since ledger programs infer what balances the transaction:
// -50.00 and 40.25 leave 9.75 for Rent. Cleared entries get a star.
TEST_F(ExportTest, LedgerTransactionsBalanceAgainstGroupAccounts) {
  ExportChoice choice;
  choice.format = ExportFormat::Ledger;
  choice.from = {2003, 1, 2};
  choice.to = {2003, 1, 10};
  EXPECT_EQ(Export(choice),
            "; Pennwise account 1 (Account 1)\n\n"
            "2003-01-02 * Acme, Inc. \"payroll\"\n"
            "    Assets:Account 1:Joint                      1500.00\n"
            "    Income:Salary\n\n"
            "2003-01-05 (101) Landlord\n"
            "    ; January rent, paid late\n"
            "    Assets:Account 1:Joint                      -700.00\n"
            "    Expenses:Rent\n\n"
            "2003-01-09 Cash machine\n"
            "    Assets:Account 1:Joint                      -50.00\n"
            "    Expenses:Food                               40.25\n"
            "      ; Bread and milk\n"
            "    Expenses:Rent\n"
            "      ; Key deposit\n\n");
}

TEST_F(ExportTest, AccountNamesNeverBreakTheJournal) {
  // Colons separate account levels and two blanks end a name in a journal.
  data_.accountName = "Home: main  account";
  // Number 1 has an empty name and 7 has no place in the list; both must fall back to a numbered
  // name.
  data_.subNames = {"", ""};
  EXPECT_EQ(utilities::AssetAccount(data_, 1), "Assets:Home- main account:Sub-account 1");
  EXPECT_EQ(utilities::AssetAccount(data_, 7), "Assets:Home- main account:Sub-account 7");
}

TEST_F(ExportTest, EntriesWithoutARealDateAreLeftOutAndNamed) {
  // The fields after the kind are month, day and year, with 3 standing for 2003: this is 30
  // February.
  testdata::Rec bad{'D', 2, 30, 3, 'N', 'N', 0, 0, 5.0, "Impossible", '*', 1, ""};
  testdata::Rec good{'D', 3, 1, 3, 'N', 'N', 0, 0, 6.0, "Fine", '*', 1, ""};
  testdata::WriteFileBytes(Path("7CHECK1.DAT"), testdata::CheckingFile({bad, good}));
  // The account must be opened again, or data_ would still hold the sample entries.
  ASSERT_TRUE(utilities::OpenAccount(1, data_));
  ExportChoice choice;
  choice.format = ExportFormat::Ledger;
  const utilities::ExportResult result = utilities::ExportAccount(choice, data_);
  EXPECT_EQ(result.entries, 1);
  ASSERT_EQ(result.badDates.size(), 1u);
  // Records are numbered from 1, so this names the first one.
  EXPECT_EQ(result.badDates[0], 1);
  EXPECT_EQ(result.text.find("Impossible"), std::string::npos);
  EXPECT_NE(result.text.find("2003-03-01 Fine"), std::string::npos);
}

}  // namespace
