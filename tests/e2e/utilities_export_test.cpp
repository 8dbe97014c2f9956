// The export as other programs read it: the journal balanced by hledger
// equals what the account activity summary computes from the records, and
// the CSV read back by Python's csv module. Both run the real UTILPW7.OVL
// from the command line over a hand-made account.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/system.h"
#include "utilities/companion.h"
#include "utilities/export.h"
#include "reports/checkreports.h"
#include "reports/engine.h"
#include "store/namefiles.h"
#include "tests/support/utilities_fixture.h"

namespace {

// Checks the export from outside and from within. One fixture starts the built program as a child
// process on a sample account and gives its files to hledger and Python, or checks its exit status
// and messages. The other runs the pending command inside the test process, feeding it scripted
// keys and then reading the screen, CONFIG.PW7 and the files written. The child learns of the
// account only through its arguments and the data directory, while the in-process runs also share
// state::G.
const std::string kUtilities = std::string(PENNWISE_BINARY_DIR) + "/UTILPW7.OVL";

// The sub-account balances the activity summary arrives at.
std::map<int, double> SummaryBalances() {
  reports::ReportContext ctx;
  ctx.params.kind = "CS";
  ctx.params.startYear = 2;
  ctx.params.endYear = 3;
  reports::OpenReportData(ctx);
  reports::ReportBody body;
  reports::PrepareCheckingReport(ctx, body);
  // The stepper changes its progress as it goes, so it works on a copy of the starting state. The
  // balances are read from that same copy once the steps are done.
  reports::ReportProgress progress = body.start;
  reports::Lines lines;
  // A false return ends the report. The printed lines pile up unused, because only the running
  // balances matter here.
  while (body.step(ctx, progress, lines)) {
  }
  return {{1, progress.subBalances[1]}, {2, progress.subBalances[2]}};
}

std::string Capture(const std::string& program, const std::vector<std::string>& args) {
  std::string output;
  // A failing status is recorded without stopping, so the caller still gets the output for its own
  // messages. ASSERT_EQ would not compile in a function that returns a value.
  EXPECT_EQ(platform::CaptureProgram(program, args, output), 0) << program;
  return output;
}

class ExportReadBackTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
    // Loads the names into this process for the summary; the exporter is a separate process and
    // cannot see them.
    store::LoadAccountNames(1);
  }
  std::string ExportTo(const std::string& format, const std::string& file) {
    std::string output;
    const int rc = platform::CaptureProgram(
        kUtilities, {"export", "--format", format, "--account", "1", "--data", DataPath(), "--output", Path(file)},
        output);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(testing_support::FileExists(Path(file))) << output;
    return output;
  }
};

TEST_F(ExportReadBackTest, HledgerBalancesEqualTheActivitySummary) {
  ExportTo("ledger", "out.journal");
  // --flat prints full account names, one to a line, and -N drops the total row, which would
  // otherwise be read among the accounts.
  const std::string report =
      Capture("/usr/bin/hledger", {"-f", Path("out.journal"), "balance", "Assets", "--flat", "-N", "--no-elide"});
  std::map<int, double> summary = SummaryBalances();
  // Fixed figures come first, so that an export and a summary that are wrong in the same way
  // cannot pass by agreeing.
  ASSERT_NEAR(summary[1], 1750.00, 0.001);  // the fixture's own figures, worked by hand
  ASSERT_NEAR(summary[2], 251.17, 0.001);

  std::map<std::string, double> hledger;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    double amount = 0;
    std::string account;
    // Account names contain spaces, so the rest of the line is taken whole: "1750.00
    // Assets:Account 1:Joint" gives 1750.00 and "Assets:Account 1:Joint". A line that does not
    // start with a number is skipped.
    if (words >> amount && std::getline(words >> std::ws, account)) hledger[account] = amount;
  }
  EXPECT_NEAR(hledger["Assets:Account 1:Joint"], summary[1], 0.001) << report;
  EXPECT_NEAR(hledger["Assets:Account 1:Savings"], summary[2], 0.001) << report;
  // Shows that no third asset account was exported. A name missing above would also fail here,
  // since looking it up with [] adds it with a balance of 0.
  EXPECT_EQ(hledger.size(), 2u) << report;

  // The whole journal balances: every transaction's postings sum to zero,
  // which hledger checks on reading; income and expenses are as entered.
  const std::string groups = Capture("/usr/bin/hledger", {"-f", Path("out.journal"), "balance", "Expenses", "Income",
                                                      "--flat", "-N"});
  EXPECT_NE(groups.find("709.75  Expenses:Rent"), std::string::npos) << groups;  // the check and a split line
  EXPECT_NE(groups.find("40.25  Expenses:Food"), std::string::npos) << groups;
  // Income is negative because the postings of a transaction sum to zero: a deposit adds to the
  // asset and takes from the income account.
  EXPECT_NE(groups.find("-1500.00  Income:Salary"), std::string::npos) << groups;
}

// Remarks that a journal reader would take for a cleared mark, a code or a
// comment, and a deposit group named with its "^": hledger reads each
// transaction with the status, code, description and accounts Pennwise holds.
TEST_F(ExportReadBackTest, HledgerReadsEveryRemarkAndGroupAsPennwiseHoldsThem) {
  using testdata::Rec;
  testdata::WriteFileBytes(Path("7CHECK1.DAT"),
                           testdata::CheckingFile({
                               {'D', 1, 2, 3, 'N', 'N', 0, 2, 10.00, "*Star Market refund", '*', 1, ""},
                               {'W', 1, 3, 3, 'N', 'N', 0, 1, 5.00, "!Bang", '*', 1, ""},
                               {'W', 1, 4, 3, 'N', 'Y', 0, 1, 6.00, "(555) 123-4567 Phone", '*', 1, ""},
                               {'C', 1, 5, 3, 'N', 'Y', 102, 1, 7.00, "*Check", '*', 1, ""},
                               {'W', 1, 6, 3, 'N', 'N', 0, 1, 8.00, "Semi; colon", '*', 1, ""},
                               {'W', 1, 7, 3, 'N', 'N', 0, 1, 9.00, "", '*', 1, ""},
                           }));
  testdata::WriteFileBytes(Path("7GROUP1.DAT"), testdata::NameFile({"Food", "^Salary"}));
  ExportTo("ledger", "odd.journal");
  // One line per posting: status|code|description|account.
  const std::string printed = Capture(
      "/bin/sh", {"-c", "/usr/bin/hledger -f \"$0\" print -O csv | python3 -c \"import csv, sys\n"
                        "for r in list(csv.DictReader(sys.stdin)):"
                        " print('|'.join([r['status'], r['code'], r['description'], r['account']]))\"",
                  Path("odd.journal")});
  EXPECT_EQ(printed,
            "||*Star Market refund|Assets:Account 1:Joint\n"
            "||*Star Market refund|Income:Salary\n"
            "||!Bang|Assets:Account 1:Joint\n"
            "||!Bang|Expenses:Food\n"
            "*||(555) 123-4567 Phone|Assets:Account 1:Joint\n"
            "*||(555) 123-4567 Phone|Expenses:Food\n"
            "*|102|*Check|Assets:Account 1:Joint\n"
            "*|102|*Check|Expenses:Food\n"
            "||Semi, colon|Assets:Account 1:Joint\n"
            "||Semi, colon|Expenses:Food\n"
            "||(no remark)|Assets:Account 1:Joint\n"
            "||(no remark)|Expenses:Food\n");
}

TEST_F(ExportReadBackTest, CsvReadsBackWithPythonsCsvModule) {
  ExportTo("csv", "out.csv");
  // Rows with split_of filled in are left out of the sums, so a split entry's parts are not added
  // on top of the entry itself. Row numbers start at 0 after the header, so rows[1] is the second
  // record.
  const std::string script =
      "import csv, sys\n"
      "rows = list(csv.DictReader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
      "sums = {}\n"
      "for r in rows:\n"
      "    if r['kind'] in 'CDWIO' and r['split_of'] == '':\n"
      "        sums[r['subaccount']] = sums.get(r['subaccount'], 0) + float(r['amount'])\n"
      "print(len(rows), rows[1]['payee'], rows[2]['memo'], sep='|')\n"
      "for k in sorted(sums): print(k, '%.2f' % sums[k])\n";
  testing_support::WriteFileBytes(Path("read.py"), script);
  const std::string out = Capture("/usr/bin/env", {"python3", Path("read.py"), Path("out.csv")});
  std::map<int, double> summary = SummaryBalances();
  char expected[200];
  // The payee holds a comma and quotes and the memo a comma, so a quoting mistake would shift the
  // fields or change the text. The comparison is exact, and sorted() puts Joint before Savings.
  std::snprintf(expected, sizeof expected, "9|Acme, Inc. \"payroll\"|January rent, paid late\nJoint %.2f\nSavings %.2f\n",
                summary[1], summary[2]);
  EXPECT_EQ(out, expected);
}

TEST_F(ExportReadBackTest, CommandLineRefusesBadArgumentsWithStatusTwo) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"export", "--format", "xls", "--account", "1"}, "--format must be"},
      {{"export", "--format", "csv", "--account", "17"}, "--account needs"},
      {{"export", "--format", "csv", "--account", "1", "--from", "2003-02-30"}, "--from needs a date"},
      {{"export", "--format"}, "--format needs a value"},
      {{"frobnicate"}, "unknown command"},
      {{"export", "--format", "csv", "--account", "1", "--output", "x/7check1.dat"}, "names a data file"},
  };
  for (const auto& c : cases) {
    std::string output;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data", DataPath()});
    std::vector<std::string> shellArgs = {"-c", "\"$0\" \"$@\"; echo \"status=$?\"", kUtilities};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    platform::CaptureProgram("/bin/sh", shellArgs, output);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_NE(output.find("status=2"), std::string::npos) << output;
  }
}

TEST_F(ExportReadBackTest, CommandLineHelpGoesToStandardOutputWithStatusZero) {
  // No data directory is given, and the last case also lacks a file and an account: help must win
  // over missing arguments.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"help"}, {"export", "--help"}, {"import", "--format", "csv", "--help"}};
  for (const auto& args : cases) {
    std::string output;
    // Standard error is thrown away: the usage must come on standard output.
    std::vector<std::string> shellArgs = {"-c", "\"$0\" \"$@\" 2>/dev/null; echo \"status=$?\"", kUtilities};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    platform::CaptureProgram("/bin/sh", shellArgs, output);
    EXPECT_NE(output.find("Usage:\n  UTILPW7.OVL export"), std::string::npos) << args[0] << ": " << output;
    EXPECT_NE(output.find("status=0"), std::string::npos) << args[0] << ": " << output;
  }
}

}  // namespace

namespace {

// The export form as Pennwise hands it over: CONFIG.PW7 with the MenuCode
// "UE" pending in the start directory.
class ExportScreenTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    testdata::WriteSampleAccount(DataPath());
  }
  // Each run is one hand-over from Pennwise.
  // `dateStyle` and `dateOrder` as CONFIG.PW7 gives them.
  bool RunWithKeys(const std::string& keys, const std::string& dateStyle = "[MM/DD/YY]",
                   int dateOrder = 0) {
    testing_support::WriteFileBytes(Path("CONFIG.PW7"),
                                    testdata::PendingConfig("UE", dateStyle, dateOrder));
    testing_support::StartWithKeys(keys);
    state::G.DataPath = DataPath();
    return testing_support::RunUntilKeysEnd([] { utilities::RunPendingCommand(); });
  }
  std::string PendingLine() {
    std::string config = testing_support::ReadFileBytes(Path("CONFIG.PW7"));
    return config.substr(config.rfind("\"\",\"\","));
  }
};

TEST_F(ExportScreenTest, TheMenuCodeIsConsumedBeforeTheFormIsShown) {
  // The program looks for CONFIG.PW7 in the current directory, so the test must run from the data
  // directory.
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(RunWithKeys(""));  // stops in the form
  EXPECT_NE(platform::ScreenText().find("EXPORT DATA"), std::string::npos);
  EXPECT_EQ(state::G.HelpTopics, "313233");
  // Only the code is emptied; the numbers before it must survive.
  EXPECT_EQ(PendingLine(), "\"\",\"\",1,36,66,55,\"\"\r\n");
}

TEST_F(ExportScreenTest, FormWritesTheChosenFormatAndEscWritesNothing) {
  testing_support::ScopedDirectory here(DataPath());
  // Sub-account 2 only, ledger format.
  EXPECT_TRUE(
      RunWithKeys("{Enter}2{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{"
                  "Enter}L{End}x"));
  const std::string journal = testing_support::ReadFileBytes(Path("EXPORT1.JOURNAL"));
  EXPECT_NE(journal.find("2003-01-01 * Opening savings\n    Assets:Account 1:Savings"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Joint"), std::string::npos);

  EXPECT_TRUE(RunWithKeys("{Esc}"));
  EXPECT_NE(platform::ScreenText().find("EXPORT DATA"), std::string::npos);
  EXPECT_FALSE(testing_support::FileExists(Path("EXPORT1.CSV")));
}

TEST_F(ExportScreenTest, AnExistingFileIsReplacedOnlyAfterYes) {
  testing_support::ScopedDirectory here(DataPath());
  testing_support::WriteFileBytes(Path("EXPORT1.CSV"), "keep me");
  // No x follows the N: a refusal returns at once, with nothing written.
  EXPECT_TRUE(RunWithKeys("{End}N"));
  EXPECT_EQ(testing_support::ReadFileBytes(Path("EXPORT1.CSV")), "keep me");
  EXPECT_TRUE(RunWithKeys("{End}Yx"));
  // rfind with position 0 tests only the start of the file, so the header must stand where "keep
  // me" was.
  EXPECT_EQ(testing_support::ReadFileBytes(Path("EXPORT1.CSV")).rfind(utilities::CsvHeader(), 0), 0u);
}

// An export never takes the place of a data file, whatever the letter case
// or directory; the file is named again.
TEST_F(ExportScreenTest, ADataFileNameIsRefusedAndTheFileKept) {
  testing_support::ScopedDirectory here(DataPath());
  const std::string before = testing_support::ReadFileBytes(Path("7CHECK1.DAT"));
  for (const std::string& name : {std::string("7check1.dat"), DataPath() + "7GROUP1.DAT"}) {
    // Enter past the account, five sub-accounts, two dates of three fields
    // and the format.
    EXPECT_FALSE(
        RunWithKeys("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{"
                    "Enter}{Enter}" +
                    name + "{End}"));
    EXPECT_NE(platform::ScreenText().find("NAME OF DATA FILE"), std::string::npos) << platform::ScreenText();
  }
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), before);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7GROUP1.DAT")).substr(40, 4), "Food");
}

// Nor does it take the place of a file the program keeps beside the data: a
// CSV in place of the lock file lets a second program in to write, one in
// place of the change marker or the journal is read at the next start.
TEST_F(ExportScreenTest, TheProgramsOwnFilesAreRefusedAndKept) {
  testing_support::ScopedDirectory here(DataPath());
  for (const std::string& name : {std::string("PENNWISE.LCK"), std::string("7change.mrk"),
                                  std::string("7REWRITE.JNL"), std::string("BACKUP.PW7")}) {
    // Enter past the account, five sub-accounts, two dates of three fields
    // and the format.
    const std::string keys =
        "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{"
        "Enter}" +
        name + "{End}";
    testing_support::WriteFileBytes(Path(name), "kept\n");
    EXPECT_FALSE(RunWithKeys(keys));
    EXPECT_NE(platform::ScreenText().find("NAME OF DATA FILE"), std::string::npos)
        << name << platform::ScreenText();
    // A Y as if to a question to replace it changes nothing either (the
    // program writes its own number into the lock file while it runs).
    EXPECT_FALSE(RunWithKeys(keys + "Y"));
    EXPECT_EQ(testing_support::ReadFileBytes(Path(name)).find("date,kind"), std::string::npos)
        << name;
    std::remove(Path(name).c_str());
  }
}

TEST_F(ExportScreenTest, SubAccountsAreCheckedAgainstTheChosenAccount) {
  testing_support::ScopedDirectory here(DataPath());
  // Account 1, on show, has two sub-accounts; account 2 has none named.
  EXPECT_FALSE(RunWithKeys("2{Enter}2{End}"));
  EXPECT_NE(platform::ScreenText().find("BAD ACCOUNT #"), std::string::npos) << platform::ScreenText();
  EXPECT_FALSE(testing_support::FileExists(Path("EXPORT2.CSV")));
}

TEST_F(ExportScreenTest, ABadDateSendsTheUserBackToTheField) {
  testing_support::ScopedDirectory here(DataPath());
  EXPECT_FALSE(RunWithKeys("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}023003{End}"));
  EXPECT_NE(platform::ScreenText().find("BAD DATE"), std::string::npos);
  EXPECT_FALSE(testing_support::FileExists(Path("EXPORT1.CSV")));
}

// The period is typed in the configured order, three fields a date, as on
// every other form; either end may be left blank.
TEST_F(ExportScreenTest, ThePeriodIsTypedInTheConfiguredOrder) {
  testing_support::ScopedDirectory here(DataPath());
  const std::string toTheDates = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";
  EXPECT_FALSE(RunWithKeys("", "[DD/MM/YY]", 1));
  EXPECT_EQ(platform::ScreenLine(9).substr(23, 40), "  /  /      [DD/MM/YY]  blank: all dates");
  EXPECT_EQ(platform::ScreenLine(10).substr(23, 8), "  /  /  ");
  const struct {
    std::string dates;
    std::vector<std::string> in, out;
  } cases[] = {
      // 5 to 9 January 2003, day-month-year: the check and the withdrawal.
      {"050103090103", {"2003-01-05,C", "2003-01-09,W"}, {"2003-01-02,", "2003-02-28,"}},
      {"100103", {"2003-02-28,I"}, {"2003-01-05,", "2003-01-09,"}},
      {"{Enter}{Enter}{Enter}020103", {"2003-01-02,D", "2003-01-01,O"}, {"2003-01-05,"}},
  };
  for (const auto& c : cases) {
    std::remove(Path("EXPORT1.CSV").c_str());
    EXPECT_TRUE(RunWithKeys(toTheDates + c.dates + "{End}x", "[DD/MM/YY]", 1)) << c.dates;
    const std::string csv = testing_support::ReadFileBytes(Path("EXPORT1.CSV"));
    for (const std::string& line : c.in)
      EXPECT_NE(csv.find("\n" + line), std::string::npos) << c.dates << ": " << line << "\n" << csv;
    for (const std::string& line : c.out)
      EXPECT_EQ(csv.find("\n" + line), std::string::npos) << c.dates << ": " << line << "\n" << csv;
  }
}

}  // namespace
