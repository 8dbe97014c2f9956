// A bank's CSV reading remembered by the file's header line: on the import
// form (proposed, and read so with End) and on the command line (applied,
// options over it), a changed header line not matched, and a readings file
// with bad lines refused line by line with the import going on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "tests/support/utilities_fixture.h"

namespace {

using testdata::Rec;

// A German bank's statement: two lines about the account and a blank line
// above a header line no column name is known in; ';' between the fields,
// day-month dates, decimal commas.
const char* const kMarch =
    "Girokonto;DE12 3456 7890 1234\n"
    "Zeitraum;01.03.2024 - 31.03.2024\n"
    "\n"
    "Buchungstag;Verwendungszweck;Betrag\n"
    "05.03.2024;Baeckerei;-4,50\n"
    "06.03.2024;Gehalt;2.500,00\n"
    "07.03.2024;Miete;-1.234,56\n";
// The next month: a line more above the header line, which is written in
// capitals, with blanks and quotes.
const char* const kApril =
    "Girokonto;DE12 3456 7890 1234\n"
    "Inhaber;E. Muster\n"
    "Zeitraum;01.04.2024 - 30.04.2024\n"
    "\n"
    "BUCHUNGSTAG ; \"Verwendungszweck\";Betrag\r\n"
    "02.04.2024;Apotheke;-12,30\r\n"
    "03.04.2024;Gehalt;2.500,00\r\n";

class CsvReadingsTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
  }
  bool RunWithKeys(const std::string& keys) { return testdata::ImportOnScreen(DataPath(), keys); }
  // UTILPW7.OVL import of `file` into account 1 with `options`; its output
  // (both streams) and status.
  std::string Import(const std::string& file, std::vector<std::string> options) {
    std::vector<std::string> all = {"-c", "\"$0\" \"$@\" 2>&1; echo \"status=$?\"",
                                    std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL"};
    for (const char* word : {"import", "--format", "csv", "--account", "1", "--data"})
      all.emplace_back(word);
    all.push_back(DataPath());
    all.insert(all.end(), options.begin(), options.end());
    all.push_back(Path(file));
    std::string output;
    platform::CaptureProgram("/bin/sh", all, output);
    return output;
  }
  // The checking file is the sample account followed by `added`.
  void ExpectAdded(const std::vector<Rec>& added) {
    std::vector<Rec> expected = testdata::SampleAccount();
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_TRUE(testdata::ReadFileBytes(Path("7CHECK1.DAT")) == testdata::CheckingFile(expected));
  }
  std::string Screen() { return platform::ScreenText(); }
};

// An entry the import adds in 2024: cleared, as the bank has it.
Rec Added(char kind, int month, int day, double amount, const std::string& remark) {
  Rec r;
  r.kind = kind;
  r.month = static_cast<uint8_t>(month);
  r.day = static_cast<uint8_t>(day);
  r.year = 24;
  r.cleared = 'Y';
  r.amount = amount;
  r.remark = remark;
  return r;
}

TEST_F(CsvReadingsTest, TheFormProposesTheReadingOfAHeaderLineImportedBefore) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(Path("march.csv"), kMarch);
  testing_support::WriteFileBytes(Path("april.csv"), kApril);
  // The first time everything is typed: the columns, DMY, the decimal
  // comma and the four lines above the first entry (a full field moves on).
  EXPECT_TRUE(
      RunWithKeys("{Enter}{Enter}Cmarch.csv{Enter}date,payee,amount{Enter}DMYY4{End}{Enter}Yx"));
  std::vector<Rec> added = {Added('W', 3, 5, 4.50, "Baeckerei"),
                            Added('D', 3, 6, 2500.00, "Gehalt"),
                            Added('W', 3, 7, 1234.56, "Miete")};
  ExpectAdded(added);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("CSVREAD.PW7")),
            "\"buchungstag;verwendungszweck;betrag\",\";\",\"date,payee,amount\",\"dmy\","
            "\"comma\",\"file\"\r\n");

  // The next month's file comes back to the form with that reading.
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Capril.csv{End}"));
  const std::string form = Screen();
  EXPECT_NE(form.find("Reading remembered for this bank's file"), std::string::npos) << form;
  EXPECT_NE(form.find("REMEMBERED READING"), std::string::npos) << form;
  EXPECT_NE(form.find("CSV columns:      date,payee,amount"), std::string::npos) << form;
  EXPECT_NE(form.find("Date order:       DMY"), std::string::npos) << form;
  EXPECT_NE(form.find("Decimal comma:    Y"), std::string::npos) << form;
  EXPECT_NE(form.find("Lines to skip:    5"), std::string::npos) << form;  // its own place

  // End reads it so, without a key typed into the form.
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Capril.csv{End}{End}{Enter}Yx"));
  added.push_back(Added('W', 4, 2, 12.30, "Apotheke"));
  added.push_back(Added('D', 4, 3, 2500.00, "Gehalt"));
  ExpectAdded(added);

  // A field changed on the proposal is what is read, and remembered.
  testdata::WriteSampleAccount(DataPath());
  EXPECT_TRUE(RunWithKeys("{Enter}{Enter}Capril.csv{End}{Enter}MDY{End}{Enter}Yx"));
  ExpectAdded({Added('W', 2, 4, 12.30, "Apotheke"), Added('D', 3, 4, 2500.00, "Gehalt")});
  EXPECT_NE(testing_support::ReadFileBytes(Path("CSVREAD.PW7")).find("\"mdy\""), std::string::npos);
}

TEST_F(CsvReadingsTest, AChangedHeaderLineIsNotMatched) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(Path("march.csv"), kMarch);
  EXPECT_TRUE(
      RunWithKeys("{Enter}{Enter}Cmarch.csv{Enter}date,payee,amount{Enter}DMYY4{End}{Enter}Yx"));
  std::string changed = kApril;
  changed.replace(changed.find(";Betrag"), 7, ";Betrag;Saldo");
  testing_support::WriteFileBytes(Path("april.csv"), changed);
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}Capril.csv{End}"));
  EXPECT_EQ(Screen().find("Reading remembered"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("REMEMBERED READING"), std::string::npos) << Screen();
}

// A bank with separate debit and credit columns and a quoted header line:
// the columns chosen the first time (its reference column left out) are
// used again for a file whose header line differs only in letter case,
// blanks and quotes, and said; an option still decides over them.
TEST_F(CsvReadingsTest, TheCommandLineUsesTheRememberedReadingUnlessAnOptionSaysOtherwise) {
  testing_support::WriteFileBytes(Path("first.csv"),
                                  "\"Date\",\"Reference\",\"Description\",\"Debit\",\"Credit\"\n"
                                  "\"03/01/2024\",\"REF-1\",\"Coffee House\",\"3.75\",\"\"\n"
                                  "\"03/02/2024\",\"REF-2\",\"Payroll\",\"\",\"1,500.00\"\n");
  std::string out = Import("first.csv", {"--columns", "date,skip,payee,debit,credit"});
  EXPECT_NE(out.find("2 entries imported"), std::string::npos) << out;
  EXPECT_EQ(out.find("reading remembered"), std::string::npos) << out;

  testing_support::WriteFileBytes(Path("second.csv"),
                                  " DATE , \"reference\",description,\"DEBIT\",Credit\r\n"
                                  "03/09/2024,REF-3,Book Shop,12.00,\r\n");
  out = Import("second.csv", {});
  EXPECT_NE(out.find("reading remembered for this bank's file: columns "
                     "date,skip,payee,debit,credit; date order mdy; 1 line above the entries\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("1 entry imported"), std::string::npos) << out;
  // No memo records: the reference column is still left out.
  ExpectAdded({Added('W', 3, 1, 3.75, "Coffee House"), Added('D', 3, 2, 1500.00, "Payroll"),
               Added('W', 3, 9, 12.00, "Book Shop")});

  testing_support::WriteFileBytes(Path("third.csv"),
                                  "Date,Reference,Description,Debit,Credit\n"
                                  "03/12/2024,REF-4,Bakery,2.00,\n");
  out = Import("third.csv", {"--dry-run", "--date-order", "dmy"});
  EXPECT_NE(out.find("date order dmy"), std::string::npos) << out;
  EXPECT_NE(out.find("2024-12-03 W        Bakery"), std::string::npos) << out;

  // A column more is another layout: read by its own header's names.
  testing_support::WriteFileBytes(Path("other.csv"),
                                  "Date,Reference,Description,Debit,Credit,Balance\n"
                                  "03/12/2024,REF-4,Bakery,2.00,,100.00\n");
  out = Import("other.csv", {"--dry-run"});
  EXPECT_EQ(out.find("reading remembered"), std::string::npos) << out;
  EXPECT_NE(out.find("1 entry would be imported"), std::string::npos) << out;
}

// Each line of the readings file that cannot be read is said with its
// reason and kept as it is; the good ones still serve, and a file that
// cannot be read at all leaves the import to the file's own header line.
TEST_F(CsvReadingsTest, ABadReadingsLineIsRefusedWithItsReasonAndTheImportGoesOn) {
  const std::string bad =
      "\"date,payee,amount\",\",\",\"date,payee,amount\",\"xyz\",\"file\",\"file\"\r\n"
      "\"date,payee,amount,kind\",\"|\",\"date,payee,amount\",\"mdy\",\"file\",\"file\"\r\n"
      "\"date;payee\",\";\",\"date,pay\r\n";
  const std::string good =
      "\"date,what,sum\",\",\",\"date,payee,amount\",\"dmy\",\"comma\",\"file\"\r\n";
  testing_support::WriteFileBytes(Path("CSVREAD.PW7"), bad + good);
  testing_support::WriteFileBytes(Path("bank.csv"), "Date,What,Sum\n05/03/2024,Shop,\"-1,50\"\n");
  std::string out = Import("bank.csv", {});
  EXPECT_NE(
      out.find("CSVREAD.PW7 line 1: the date order \"xyz\" is not mdy, dmy or ymd; passed over"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("CSVREAD.PW7 line 2: the delimiter \"|\" is not , ; or tab; passed over"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("CSVREAD.PW7 line 3: holds 3 items, 6 expected (cut short?); passed over"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("reading remembered for this bank's file"), std::string::npos) << out;
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  ExpectAdded({Added('W', 3, 5, 1.50, "Shop")});
  // Nothing of it changed: the file is as it was, bad lines and all.
  EXPECT_EQ(testing_support::ReadFileBytes(Path("CSVREAD.PW7")), bad + good);

  std::filesystem::remove(Path("CSVREAD.PW7"));
  std::filesystem::create_directory(Path("CSVREAD.PW7"));
  testdata::WriteSampleAccount(DataPath());
  testing_support::WriteFileBytes(Path("plain.csv"), "Date,Payee,Amount\n03/05/2024,Shop,-2.50\n");
  out = Import("plain.csv", {});
  EXPECT_NE(out.find("CSVREAD.PW7 could not be read; no reading is remembered"), std::string::npos)
      << out;
  EXPECT_NE(out.find("1 entry imported"), std::string::npos) << out;
  ExpectAdded({Added('W', 3, 5, 2.50, "Shop")});
  EXPECT_TRUE(std::filesystem::is_directory(Path("CSVREAD.PW7")));

  // The form says so before it is shown.
  std::filesystem::remove(Path("CSVREAD.PW7"));
  testing_support::WriteFileBytes(Path("CSVREAD.PW7"), bad + good);
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(RunWithKeys(""));
  EXPECT_NE(Screen().find("What is remembered of banks' CSV files is read in part:"),
            std::string::npos)
      << Screen();
  EXPECT_NE(Screen().find("CSVREAD.PW7 line 3: holds 3 items"), std::string::npos) << Screen();
}

}  // namespace
