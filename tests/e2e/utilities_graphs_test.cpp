// The graphs of the utilities program driven through the headless screen
// with the MenuCode "PC" or "PI" pending: the options, the record
// selection of the reports, the charts stepped through with PgDn and PgUp,
// the .PWP file and the SVG picture, and the refusals of the options form.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "tests/support/spooler.h"
#include "tests/support/utilities_fixture.h"
#include "utilities/companion.h"

namespace {

class GraphScreenTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
  }
  // Runs the utilities program with `code` pending; true when the command
  // came back by itself before the keys ran out.
  bool RunWithKeys(const std::string& code, const std::string& keys) {
    testing_support::ScopedDirectory here(DataPath());
    testing_support::WriteFileBytes(Path("CONFIG.PW7"),
                                    "\"\",\"\",\"1:\",1,1\r\n15\r\n1\r\n14\r\n4\r\n7\r\n5\r\n9\r\n7\r\n15\r\n0\r\n4\r\n"
                                    "\"F\",\"[MM/DD/YY]\",0,\"$\",\"Y\",\"N\",1\r\n\"\",\"\",1,36,66,55,\"" +
                                        code + "\"\r\n");
    testing_support::StartWithKeys(keys);
    return testing_support::RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
  }
  static bool OnScreen(const std::string& text) {
    return platform::ScreenText().find(text) != std::string::npos;
  }
};

// Today is 5 January 2003: the proposed period is February 2002 to January
// 2003, the proposed sub-account the active one (1). Money in: the opening
// balance of December and January's deposit; out: the check, the split
// lines and the credit.
TEST_F(GraphScreenTest, CheckingChartsStepWithPageDownAndUp) {
  EXPECT_FALSE(RunWithKeys("PC", "{End}{End}"));
  EXPECT_TRUE(OnScreen("CHECKING GRAPHS")) << platform::ScreenText();
  EXPECT_TRUE(OnScreen("Graph 1 of 2"));
  EXPECT_TRUE(OnScreen("MONEY IN AND OUT BY MONTH"));
  EXPECT_TRUE(OnScreen("In $2,500.00   Out $783.00   Net $1,717.00")) << platform::ScreenText();
  EXPECT_EQ(testing_support::ScreenText(21, 14, 16), "Feb");

  EXPECT_FALSE(RunWithKeys("PC", "{End}{End}{PgDn}{PgDn}"));
  EXPECT_TRUE(OnScreen("Graph 2 of 2"));
  EXPECT_TRUE(OnScreen("  1 Food                         $73.25 "));
  EXPECT_TRUE(OnScreen("  2 Rent                        $709.75 ████"));
  EXPECT_TRUE(OnScreen("Total spent $783.00"));

  EXPECT_FALSE(RunWithKeys("PC", "{End}{End}{PgDn}{PgUp}{PgUp}"));
  EXPECT_TRUE(OnScreen("Graph 1 of 2"));

  // Esc leaves the charts for the options, Esc there goes back.
  EXPECT_TRUE(RunWithKeys("PC", "{End}{End}{PgDn}{Esc}{Esc}"));
}

TEST_F(GraphScreenTest, OneGroupFromTheRecordSelection) {
  // The record selection starts in its group field.
  EXPECT_FALSE(RunWithKeys("PC", "{End}2{End}{PgDn}"));
  EXPECT_TRUE(OnScreen("  2 Rent                        $709.75 ")) << platform::ScreenText();
  EXPECT_FALSE(OnScreen("Food"));
  EXPECT_TRUE(OnScreen("Total spent $709.75"));
}

TEST_F(GraphScreenTest, TextFileAndPictureInTheDataDirectory) {
  EXPECT_TRUE(RunWithKeys("PC", "{Enter}{Enter}{Enter}{Enter}{Enter}graph{Enter}pic{End}{End}x{Esc}"));
  const std::string text = testing_support::ReadFileBytes(Path("GRAPH.PWP"));
  EXPECT_NE(text.find("MONEY IN AND OUT BY MONTH"), std::string::npos);
  EXPECT_NE(text.find("SPENDING BY PURCHASE GROUP"), std::string::npos);
  EXPECT_NE(text.find("  2 Rent                        $709.75 " + "████"_cp), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  const std::string svg = testing_support::ReadFileBytes(Path("PIC.SVG"));
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find(">SPENDING BY PURCHASE GROUP - Account 1<"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST_F(GraphScreenTest, ToThePrinterThroughTheSpooler) {
  testdata::DataDir bin;
  testdata::WriteScript(bin / "lp", "/bin/cat > '" + (bin / "job") + "'");
  testdata::PathSetTo path(bin.path());
  EXPECT_TRUE(RunWithKeys("PC", "{Enter}{Enter}{Enter}{Enter}P{End}{End}x{Esc}"));
  const std::string job = testing_support::ReadFileBytes(bin / "job");
  EXPECT_NE(job.find("MONEY IN AND OUT BY MONTH"), std::string::npos) << job;
  EXPECT_NE(job.find(" In $2,500.00   Out $783.00   Net $1,717.00\r\n"), std::string::npos) << job;
  EXPECT_NE(job.find("Total spent $783.00"), std::string::npos);
}

TEST_F(GraphScreenTest, OptionsAreRefusedWithAMessage) {
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"5{End}", "NO DATA IN ACCOUNT"},
      {"17{End}", "BAD ACCOUNT #"},
      {"{Enter}13{End}", "BAD MONTH"},
      {"{Enter}{Enter}  {End}", "BAD YEAR"},
      {"{Enter}{Enter}{Enter}13{End}", "1 TO 12 MONTHS"},
      {"{Enter}{Enter}{Enter}{Enter}X{End}", "S OR P"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(RunWithKeys("PC", c.keys)) << c.keys;
    EXPECT_TRUE(OnScreen(c.message)) << c.keys << "\n" << platform::ScreenText();
  }
  EXPECT_FALSE(testing_support::FileExists(Path("7CHECK5.DAT")));  // looking made no file
}

// The picture never replaces a data file, of this directory or another,
// and replaces any other file only when the user says so, as the export
// asks.
TEST_F(GraphScreenTest, APictureRefusesADataFilesNameAndAsksBeforeReplacingAFile) {
  const std::string toPicture = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";
  const std::string check = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  const std::string names = testing_support::ReadFileBytes(Path("ACCOUNT.PW7"));
  for (const std::string& name :
       {std::string("7check1.dat"), std::string("account.pw7"), DataPath() + "7GROUP1.DAT",
        std::string("/elsewhere/7invest.dat")}) {
    EXPECT_FALSE(RunWithKeys("PC", toPicture + name + "{End}")) << name;
    EXPECT_TRUE(OnScreen("NAME OF DATA FILE")) << name << "\n" << platform::ScreenText();
  }
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), check);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("ACCOUNT.PW7")), names);

  testing_support::WriteFileBytes(Path("OLD.SVG"), "mine");
  EXPECT_FALSE(RunWithKeys("PC", toPicture + "old{End}"));
  EXPECT_TRUE(OnScreen("REPLACE FILE? (Y/N)")) << platform::ScreenText();
  EXPECT_FALSE(RunWithKeys("PC", toPicture + "old{End}n"));
  EXPECT_TRUE(OnScreen("NEW NAME OR BLANK")) << platform::ScreenText();
  EXPECT_FALSE(RunWithKeys("PC", toPicture + "old{End}n{End}"));  // the form as it was: asked again
  EXPECT_TRUE(OnScreen("REPLACE FILE? (Y/N)")) << platform::ScreenText();
  EXPECT_EQ(testing_support::ReadFileBytes(Path("OLD.SVG")), "mine");
  EXPECT_TRUE(RunWithKeys("PC", toPicture + "old{End}y{End}x{Esc}{Esc}"));
  EXPECT_EQ(testing_support::ReadFileBytes(Path("OLD.SVG")).rfind("<?xml", 0), 0u);
}

TEST_F(GraphScreenTest, APictureThatCannotBeWrittenIsReportedAndTheTextFileStillGoes) {
  const std::string keys = "{Enter}{Enter}{Enter}{Enter}{Enter}graph{Enter}" + DataPath() + "missing/pic.svg{End}{End}";
  EXPECT_FALSE(RunWithKeys("PC", keys));
  EXPECT_TRUE(OnScreen("ERROR MESSAGE")) << platform::ScreenText();
  EXPECT_FALSE(RunWithKeys("PC", keys + "x"));
  EXPECT_TRUE(OnScreen("Graphs written to")) << platform::ScreenText();
  EXPECT_NE(testing_support::ReadFileBytes(Path("GRAPH.PWP")).find("MONEY IN AND OUT"), std::string::npos);
  EXPECT_FALSE(testing_support::FileExists(Path("missing")));
}

// A checking file cut off in its last record: the whole records are
// graphed, and the file is left as it was.
TEST_F(GraphScreenTest, AFileCutOffInARecordIsGraphedUpToItsLastWholeRecord) {
  std::string bytes = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  bytes += bytes.substr(128, 30);
  testing_support::WriteFileBytes(Path("7CHECK1.DAT"), bytes);
  EXPECT_FALSE(RunWithKeys("PC", "{End}{End}"));
  EXPECT_TRUE(OnScreen("In $2,500.00   Out $783.00   Net $1,717.00")) << platform::ScreenText();
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), bytes);
}

// Two investment accounts; the whole file's total first, then the money,
// then each account.
TEST_F(GraphScreenTest, InvestmentChartsOfTheWholeFile) {
  EXPECT_FALSE(RunWithKeys("PI", "{End}"));
  EXPECT_TRUE(OnScreen("NO INVESTMENT DATA"));
  EXPECT_FALSE(testing_support::FileExists(Path("7INVEST.DAT")));

  testdata::WriteFileBytes(Path("7INVCAT.DAT"), testdata::NameFile({"Bonds", "Fund"}));
  // Records 1 and 2 reserved; 10 shares at 100 in Bonds, 500 in Fund.
  testdata::Bytes file(128, 0);
  for (const auto& [record, shares] : {std::pair{testdata::Rec{'P', 3, 1, 2, 'N', 'N', 0, 1, 100.00, "Bought", '*', 0, ""}, 10.0},
                                       std::pair{testdata::Rec{'P', 6, 1, 2, 'N', 'N', 0, 2, 500.00, "Paid in", '*', 0, ""}, 0.0}}) {
    const testdata::Bytes bytes = testdata::RecordBytes(record, shares);
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  testdata::WriteFileBytes(Path("7INVEST.DAT"), file);
  EXPECT_FALSE(RunWithKeys("PI", "{End}{End}"));
  EXPECT_TRUE(OnScreen("INVESTMENT GRAPHS")) << platform::ScreenText();
  EXPECT_TRUE(OnScreen("Graph 1 of 4"));
  EXPECT_TRUE(OnScreen("TOTAL VALUE OF ALL INVESTMENT ACCOUNTS"));
  EXPECT_TRUE(OnScreen("Value at the end of the period: $1,500.00")) << platform::ScreenText();
  EXPECT_FALSE(RunWithKeys("PI", "{End}{End}{PgDn}{PgDn}{PgDn}"));
  EXPECT_TRUE(OnScreen("VALUE OF Fund"));
  // Out of date order: the values follow the file, and the user is told to sort.
  std::string swapped = testing_support::ReadFileBytes(Path("7INVEST.DAT"));
  swapped = swapped.substr(0, 128) + swapped.substr(192, 64) + swapped.substr(128, 64);
  testing_support::WriteFileBytes(Path("7INVEST.DAT"), swapped);
  EXPECT_FALSE(RunWithKeys("PI", "{End}{End}"));
  EXPECT_TRUE(OnScreen("RECORDS ARE OUT OF ORDER. SORT!")) << platform::ScreenText();
  EXPECT_FALSE(RunWithKeys("PI", "{End}{End}x"));
  EXPECT_TRUE(OnScreen("Value at the end of the period: $1,500.00"));
  // The investment options have no account field: the month comes first.
  EXPECT_FALSE(RunWithKeys("PI", "13{End}"));
  EXPECT_TRUE(OnScreen("BAD MONTH"));
  EXPECT_FALSE(OnScreen("Checking account:"));
}

}  // namespace
