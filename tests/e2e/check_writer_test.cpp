// The check writer of the utilities program, driven through its MenuCodes
// with keys: a batch written to a disk file and marked as printed, one
// check chosen and printed again, the test check, the layout form saved and
// a damaged layout file read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "tests/support/spooler.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/checkwriter.h"
#include "utilities/companion.h"

namespace {

using state::G;
using testdata::Rec;

const std::string kGoldenDir = std::string(PENNWISE_SOURCE_DIR) + "/tests/golden/checks/";

Rec Check(float number, double amount, const std::string& payee, char mark) {
  Rec r{'C', 2, 14, 3, 'N', 'N', number, 1, amount, payee, '*', 1, ""};
  r.writeCheck = mark;
  return r;
}

class CheckWriterTest : public testdata::StoreTest {
 protected:
  // Account 1: checks 101 (by hand), 102 with a memo, 104 and 103 to be
  // written, a deposit between them.
  void SetUp() override {
    StoreTest::SetUp();
    std::vector<Rec> records;
    records.push_back(Check(101, 35.00, "Written by hand", 'N'));  // 3
    Rec rent = Check(102, 1250.00, "Oak Street Rentals", 'Y');     // 4, memo 5 and 6
    rent.link = 'M';
    records.push_back(rent);
    for (const Rec& m : testdata::MemoRecords(rent, "February rent")) records.push_back(m);
    records.push_back({'D', 2, 15, 3, 'N', 'N', 0, 3, 2000.00, "Salary", '*', 1, ""});  // 7
    records.push_back(Check(104, 19.99, "Corner Books", 'Y'));                          // 8
    records.push_back(Check(103, 0.05, "Penny Candy", 'Y'));                            // 9
    testdata::WriteFileBytes(Path("7CHECK1.DAT"), testdata::CheckingFile(records));
    testdata::WriteFileBytes(Path("7GROUP1.DAT"), testdata::NameFile({"Food", "Rent", "Salary"}));
    testdata::WriteFileBytes(Path("7SUBNM1.DAT"), testdata::NameFile({"Joint", "Savings"}));
    before_ = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  }
  // Runs the utilities program with `menuCode` pending and `keys` to come.
  bool Run(const std::string& menuCode, const std::string& keys) {
    testing_support::WriteFileBytes(
        Path("CONFIG.PW7"),
        "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
        "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"" +
            menuCode + "\"\r\n");
    testing_support::StartWithKeys(keys);
    return testing_support::RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
  }
  std::string File(const std::string& name) { return testing_support::ReadFileBytes(Path(name)); }
  bool OnScreen(const std::string& text) {
    return platform::ScreenText().find(text) != std::string::npos;
  }
  std::string before_;
};

TEST_F(CheckWriterTest, BatchWritesTheMarkedChecksInNumberOrderAndMarksThemPrinted) {
  testing_support::ScopedDirectory here(DataPath());
  // The form proposes 102 to 104 (the marked checks); to the disk file CHECKS.PWP.
  EXPECT_TRUE(Run("WB", "{Enter}{Enter}{Enter}D{End}YYx"));
  EXPECT_EQ(File("CHECKS.PWP"), testing_support::ReadFileBytes(kGoldenDir + "BATCH.PWP"));
  EXPECT_TRUE(OnScreen("Marked as printed: the next batch leaves them out."));
  // Only the Write Check? letters of records 4, 8 and 9 went from Y to N.
  std::string expected = before_;
  for (size_t record : {4, 8, 9}) expected[(record - 1) * 64 + 61] = 'N';
  EXPECT_EQ(File("7CHECK1.DAT"), expected);

  // The next batch finds nothing to write and says so.
  EXPECT_FALSE(Run("WB", "101{Enter}104{End}"));
  EXPECT_TRUE(OnScreen("NO CHECKS MARKED Y"));
}

TEST_F(CheckWriterTest, BatchToThePrinterSendsTheControlCodesBeforeEachCheck) {
  testing_support::ScopedDirectory here(DataPath());
  testdata::DataDir bin;
  testdata::WriteScript(bin / "lp", "/bin/cat > '" + (bin / "job") + "'");
  testdata::PathSetTo path(bin.path());
  utilities::CheckLayout layout;
  layout.controls = "27,200";
  testing_support::WriteFileBytes(Path("CHECKS.PW7"), utilities::FormatCheckLayout(layout));
  // 102 to 104 on the printer (the form proposes P), then marked.
  EXPECT_TRUE(Run("WB", "{End}YYx"));
  EXPECT_TRUE(OnScreen("3 checks were sent to the printer."));
  const std::string job = testing_support::ReadFileBytes(bin / "job");
  // The golden checks (ASCII, so the same in UTF-8), 22 lines each, every
  // one after the codes.
  const std::string golden = testing_support::ReadFileBytes(kGoldenDir + "BATCH.PWP");
  std::string expected;
  size_t from = 0;
  for (int check = 0; check < 3; ++check) {
    size_t end = from;
    for (int line = 0; line < 22; ++line) end = golden.find("\r\n", end) + 2;
    if (check == 2) end = golden.size();  // the form feed ends the page
    expected += "\x1b\xC8" + golden.substr(from, end - from);
    from = end;
  }
  EXPECT_EQ(job, expected);
}

TEST_F(CheckWriterTest, BatchKeepsTheMarksWhenTheChecksDidNotComeOutRight) {
  testing_support::ScopedDirectory here(DataPath());
  // Only 103 of the range; N to the question whether it came out right.
  EXPECT_TRUE(Run("WB", "103{Enter}103{Enter}{Enter}D{End}YNx"));
  EXPECT_TRUE(OnScreen("They were not marked as printed."));
  EXPECT_EQ(File("7CHECK1.DAT"), before_);
  EXPECT_NE(File("CHECKS.PWP").find("Penny Candy"), std::string::npos);
  EXPECT_EQ(File("CHECKS.PWP").find("Corner Books"), std::string::npos);
}

TEST_F(CheckWriterTest, BatchFormRefusesABadRangeAndEscWritesNothing) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(Run("WB", "104{Enter}103{End}"));
  EXPECT_TRUE(OnScreen("LAST BEFORE FIRST"));
  EXPECT_TRUE(Run("WB", "{Esc}"));
  EXPECT_TRUE(Run("WB", "{Enter}{Enter}{Enter}D{End}N"));  // N to "WRITE THEM?"
  EXPECT_FALSE(platform::FileExists(Path("CHECKS.PWP")));
  EXPECT_EQ(File("7CHECK1.DAT"), before_);
}

TEST_F(CheckWriterTest, SelectedPrintsOneCheckAgainFromTheList) {
  testing_support::ScopedDirectory here(DataPath());
  // The list shows every check in number order; 101 (written by hand) is
  // printed to the disk file, and nothing is asked about marks.
  EXPECT_TRUE(Run("WS", "101{Down}{Down}{Down}D{End}Yx"));
  EXPECT_TRUE(OnScreen("The check was written to CHECKS.PWP in the data directory."));
  const std::string text = File("CHECKS.PWP");
  EXPECT_NE(text.find("Written by hand"), std::string::npos);
  EXPECT_NE(text.find("Thirty-Five and 00/100"), std::string::npos);
  EXPECT_EQ(text.find("Corner Books"), std::string::npos);
  EXPECT_EQ(File("7CHECK1.DAT"), before_);

  // The list, and a number that is not there.
  EXPECT_FALSE(Run("WS", "999{End}"));
  EXPECT_TRUE(OnScreen("NO SUCH CHECK"));
  const std::string screen = platform::ScreenText();
  const size_t first = screen.find("   101   2/14/03"), last = screen.find("   104   2/14/03");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(first, screen.find("   103   2/14/03"));
  EXPECT_LT(screen.find("   103   2/14/03"), last);
}

TEST_F(CheckWriterTest, SelectedListTurnsItsPagesWithPgDnAndPgUp) {
  testing_support::ScopedDirectory here(DataPath());
  // Ten more checks, 201 to 210: fourteen in all, eleven to a page.
  std::vector<Rec> records;
  for (int n = 210; n >= 201; --n) records.push_back(Check(static_cast<float>(n), 5.00, "Page test", 'N'));
  const std::string more = [&] {
    const testdata::Bytes file = testdata::CheckingFile(records);
    return std::string(file.begin() + 128, file.end());
  }();
  testing_support::WriteFileBytes(Path("7CHECK1.DAT"), before_ + more);
  EXPECT_FALSE(Run("WS", "{PgDn}"));
  EXPECT_TRUE(OnScreen("Page 2 of 2"));
  EXPECT_EQ(testing_support::ScreenText(12, 6, 11), "   208");
  EXPECT_EQ(testing_support::ScreenText(14, 6, 11), "   210");
  EXPECT_FALSE(Run("WS", "{PgDn}{PgUp}"));
  EXPECT_TRUE(OnScreen("Page 1 of 2"));
  EXPECT_EQ(testing_support::ScreenText(12, 6, 11), "   101");
}

TEST_F(CheckWriterTest, SelectedMarksACheckThatWasStillToBeWritten) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_TRUE(Run("WS", "102{Down}{Down}{Down}D{End}YYx"));
  std::string expected = before_;
  expected[(4 - 1) * 64 + 61] = 'N';
  EXPECT_EQ(File("7CHECK1.DAT"), expected);
  EXPECT_NE(File("CHECKS.PWP").find("February rent"), std::string::npos);
}

// Checks of February 2003 and either side of it, in two sub-accounts:
// 202 is printed already (N), 206 is another book's.
class DatedCheckTest : public CheckWriterTest {
 protected:
  void SetUp() override {
    CheckWriterTest::SetUp();
    auto dated = [](float number, uint8_t month, uint8_t day, double amount,
                    const std::string& payee, char mark, uint8_t sub) {
      Rec r = Check(number, amount, payee, mark);
      r.month = month;
      r.day = day;
      r.sub = sub;
      return r;
    };
    const std::vector<Rec> records = {
        dated(201, 1, 31, 75.00, "January Bill", 'Y', 1),      // 3
        dated(204, 2, 28, 48.10, "Phone Company", 'Y', 1),     // 4
        dated(202, 2, 14, 310.00, "Hardware Store", 'N', 1),   // 5
        {'D', 2, 10, 3, 'N', 'N', 0, 3, 900.00, "Salary", '*', 1, ""},  // 6
        dated(206, 2, 20, 15.00, "Savings Book", 'Y', 2),      // 7
        dated(203, 2, 1, 62.37, "Gas Company", 'Y', 1),        // 8
        dated(205, 3, 1, 20.00, "Past the Range", 'Y', 1),     // 9
    };
    testdata::WriteFileBytes(Path("7CHECK1.DAT"), testdata::CheckingFile(records));
    before_ = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  }
};

TEST_F(DatedCheckTest, SelectedPrintsTheChecksOfADateRangeInNumberOrder) {
  testing_support::ScopedDirectory here(DataPath());
  // No number; from 2/01/03 to 2/28/03 (each full field moves on), sub-account 1, disk.
  EXPECT_TRUE(Run("WS", "{Enter}020103022803{Enter}D{End}YYx"));
  EXPECT_EQ(File("CHECKS.PWP"), testing_support::ReadFileBytes(kGoldenDir + "DATED.PWP"));
  EXPECT_TRUE(OnScreen("3 checks were written to CHECKS.PWP in the data directory."));
  // 203 and 204 were still to be written and are marked now; 202 was N.
  std::string expected = before_;
  for (size_t record : {4, 8}) expected[(record - 1) * 64 + 61] = 'N';
  EXPECT_EQ(File("7CHECK1.DAT"), expected);
}

TEST_F(DatedCheckTest, SelectedDatesOfAllSubAccountsAndWhatTheFormRefuses) {
  testing_support::ScopedDirectory here(DataPath());
  // ALL takes 206 of sub-account 2 as well; N to the question keeps the marks.
  EXPECT_TRUE(Run("WS", "{Enter}021403022003ALLD{End}YNx"));
  EXPECT_TRUE(OnScreen("2 checks were written to CHECKS.PWP"));
  const std::string text = File("CHECKS.PWP");
  EXPECT_LT(text.find("Hardware Store"), text.find("Savings Book"));
  EXPECT_EQ(text.find("Phone Company"), std::string::npos);
  EXPECT_EQ(File("7CHECK1.DAT"), before_);

  struct Case {
    std::string keys, message;
  };
  const Case cases[] = {
      {"{End}", "CHECK NO. OR DATES"},
      {"202{Enter}02{End}", "NOT NUMBER AND DATES"},
      {"{Enter}022803020103{End}", "BAD END DATE"},
      {"{Enter}021503021903{End}", "NO CHECKS IN THE DATES"},
      {"{Enter}023003{End}", "BAD DATE"},  // February has no 30th
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run("WS", c.keys)) << c.keys;
    EXPECT_TRUE(OnScreen(c.message)) << c.keys;
  }
  EXPECT_EQ(File("7CHECK1.DAT"), before_);
}

TEST_F(CheckWriterTest, TestPrintWritesTheAlignmentPattern) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_TRUE(Run("WT", "D{End}x"));
  EXPECT_TRUE(OnScreen("The test check was written to CHECKS.PWP"));
  EXPECT_EQ(File("CHECKS.PWP"), testing_support::ReadFileBytes(kGoldenDir + "TEST.PWP"));
}

TEST_F(CheckWriterTest, ChangeConfigurationSavesTheLayoutAndRefusesAnItemOffTheCheck) {
  testing_support::ScopedDirectory here(DataPath());
  // One check a page of 30 lines (a full field moves on to the next), and
  // the control codes 27,64 in the last field.
  std::string toCodes;
  for (int field = 3; field < 16; ++field) toCodes += "{Enter}";
  EXPECT_TRUE(Run("WC", "130" + toCodes + "27,64{End}x"));
  std::string problem;
  const utilities::CheckLayout saved = utilities::ParseCheckLayout(File("CHECKS.PW7"), problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(saved.checksPerPage, 1);
  EXPECT_EQ(saved.linesPerCheck, 30);
  EXPECT_EQ(saved.controls, "27,64");

  // A check of 5 lines holds the date on row 3 but not the payee on row 6:
  // refused at the payee's row, nothing saved.
  const std::string kept = File("CHECKS.PW7");
  EXPECT_FALSE(Run("WC", "{Enter}5{End}"));
  EXPECT_TRUE(OnScreen("ROW NOT ON THE CHECK"));
  EXPECT_EQ(File("CHECKS.PW7"), kept);
}

TEST_F(CheckWriterTest, ADamagedLayoutFileIsToldAndTheStandardLayoutUsed) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(Path("CHECKS.PW7"),
                                  "\"CHECKS PER PAGE\",1\r\n\x01\x02 garbage\r\n");
  EXPECT_FALSE(Run("WT", ""));
  EXPECT_TRUE(OnScreen("The check layout in CHECKS.PW7 is damaged:"));
  EXPECT_TRUE(OnScreen("line 2 cannot be read."));
  // A key goes on to the screen, with what could be read (one check a page).
  EXPECT_FALSE(Run("WT", "x"));
  EXPECT_TRUE(OnScreen("1 check a page, 22 lines a check"));
}

}  // namespace
