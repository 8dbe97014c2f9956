// The report engine and the checking report bodies on small hand-made
// files: the balance correction of the activity summary, the mended rules
// of the register, paging on the screen, the printer through a stub
// spooler, and failures of the disk file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "reports/checkreports.h"
#include "reports/engine.h"
#include "state/runstate.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/report_fixture.h"
#include "tests/support/spooler.h"
#include "ui/windows.h"

namespace {

using reportdata::QuarterReport;
using reportdata::Rec;
using reportdata::RecordBytes;
using state::G;
using testing_support::ScreenText;

class ReportEngineTest : public ::testing::Test {
 protected:
  void Start(const std::string& keys) {
    testing_support::StartWithKeys(keys);
    G.DataPath = dir_.path();
    G.AccountNames[1] = "Family checking";
  }
  void WriteChecking(const std::vector<Rec>& records) {
    std::string data;
    for (const Rec& r : records) data += RecordBytes(r);
    testdata::WriteFileText(dir_ / "7CHECK1.DAT", reportdata::TransactionFile(data));
  }
  std::string Produce(reports::ReportParams p) {
    p.device = dir_ / "OUT.PWP";
    reports::RunReport(p);
    return testdata::ReadFileText(dir_ / "OUT.PWP");
  }
  // The data lines of a disk report: the lines after the five heading lines.
  std::vector<std::string> DataLines(const std::string& file) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < file.size()) {
      size_t end = file.find("\r\n", pos);
      if (end == std::string::npos) end = file.size();
      lines.push_back(file.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines.size() > 5 ? std::vector<std::string>(lines.begin() + 5, lines.end()) : lines;
  }
  double StoredBalance(int sub) {
    std::string bytes = testdata::ReadFileText(dir_ / "7INITC1.DAT");
    size_t at = static_cast<size_t>(sub - 1) * 64;
    return bytes.size() < at + 64 ? -1 : testdata::BalanceIn(bytes.substr(at, 64));
  }

  // The job the spooler gets for the register of one deposit printed on
  // `device` with the set-up codes `codes`.
  std::string PrintedJob(const std::string& device, const std::vector<int>& codes) {
    Start("");
    testdata::DataDir bin;
    testdata::WriteScript(bin / "lp", "/bin/cat > '" + (bin / "job") + "'");
    testdata::PathSetTo path(bin.path());
    G.DataPath = dir_.path();
    WriteChecking({{'D', 1, 1, 3, 100.0, "In", 0}});
    auto p = QuarterReport("CD", "");
    p.device = device;
    p.setupCodes = codes;
    reports::RunReport(p);
    return testdata::ReadFileText(bin / "job");
  }

  testdata::DataDir dir_;
};

// ---- account activity summary --------------------------------------------------

TEST_F(ReportEngineTest, ActivitySummaryStoresEachSubAccountsBalanceFromTheRecords) {
  Start("{Enter}{Enter}");  // the out-of-order warning, then the closing pause
  reportdata::WriteFixture(dir_);
  auto p = QuarterReport("CS", "OUT");
  Produce(p);
  // D + I + O - C - W over the whole file, per sub-account.
  EXPECT_NEAR(StoredBalance(1), 1000 + 1200 + 1200 + 250 + 1200 - 1867.84 - 200, 1e-9);
  EXPECT_NEAR(StoredBalance(2), 500 + 3.25 + 300 - 50, 1e-9);
  EXPECT_NEAR(G.SubState.Balance, StoredBalance(1), 1e-9);  // the active sub-account on show
}

TEST_F(ReportEngineTest, ActivitySummaryCorrectsSubAccountOneWithoutAnyNames) {
  Start("{Enter}");
  WriteChecking({{'O', 1, 1, 3, 100.0, "Open", 0, 0, 1}, {'C', 1, 2, 3, 30.0, "Check", 1, 7, 1},
                 {'D', 1, 3, 3, 50.0, "Other sub", 0, 0, 2}, {'B', 1, 4, 3, 999.0, "Budget", 1},
                 {'Z', 1, 5, 3, 999.0, "Deleted", 1}});
  auto p = QuarterReport("CS", "OUT");
  auto lines = DataLines(Produce(p));
  EXPECT_NEAR(StoredBalance(1), 70.0, 1e-9);
  EXPECT_EQ(lines.back().substr(0, 20), "     Ending Balances");
  EXPECT_EQ(testdata::ReadFileText(dir_ / "7INITC1.DAT").size(), 64u);  // only sub-account 1
  // Budget and deleted records have no row: they are in no total.
  EXPECT_NE(lines.back().find("$       120.00         $       120.00"), std::string::npos) << lines.back();  // 100 - 30 + 50
}

TEST_F(ReportEngineTest, StoppedActivitySummaryLeavesTheStoredBalancesAlone) {
  Start("{Esc}");
  WriteChecking({{'O', 1, 1, 3, 100.0, "Open", 0, 0, 1}});
  Produce(QuarterReport("CS", "OUT"));
  EXPECT_FALSE(testing_support::FileExists(dir_ / "7INITC1.DAT") &&
               testdata::ReadFileText(dir_ / "7INITC1.DAT").size() >= 64);
}

// ---- register rules --------------------------------------------------------------

TEST_F(ReportEngineTest, TooLargeABalanceIsCutWhereShownOnlyWithOneTone) {
  Start("");
  WriteChecking({{'D', 1, 1, 3, 9999999.0, "Big", 0}, {'D', 1, 2, 3, 5.0, "More", 0},
                 {'D', 1, 3, 3, 1.0, "More", 0}, {'C', 1, 4, 3, 10.0, "Less", 1, 5}});
  platform::ClearToneLog();
  auto lines = DataLines(Produce(QuarterReport("CD", "OUT")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(67), "  9999999.99");
  EXPECT_EQ(lines[2].substr(67), "  9999999.99");
  EXPECT_EQ(lines[3].substr(67), "  9999995.00");  // the running balance was never cut
  int tones = 0;
  for (const auto& tone : platform::ToneLog()) tones += tone.frequency == 3000 ? 1 : 0;
  EXPECT_EQ(tones, 1);
}

TEST_F(ReportEngineTest, TooLowABalanceIsCutTheSameWayAndTheLineKeepsItsWidth) {
  Start("");
  WriteChecking({{'C', 1, 1, 3, 9999999.0, "Big", 0, 5},
                 {'W', 1, 2, 3, 5.0, "More", 0},
                 {'W', 1, 3, 3, 1.0, "More", 0},
                 {'D', 1, 4, 3, 10.0, "Back", 1}});
  platform::ClearToneLog();
  auto lines = DataLines(Produce(QuarterReport("CD", "OUT")));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(67), " -9999999.00");
  EXPECT_EQ(lines[1].substr(67), " -9999999.99");
  EXPECT_EQ(lines[2].substr(67), " -9999999.99");
  EXPECT_EQ(lines[3].substr(67), " -9999995.00");  // the running balance was never cut
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 79u) << line;
  int tones = 0;
  for (const auto& tone : platform::ToneLog()) tones += tone.frequency == 3000 ? 1 : 0;
  EXPECT_EQ(tones, 1);
}

TEST_F(ReportEngineTest, OneGroupTotalCountsSplitLinesNotTheirMainRecord) {
  Start("");
  WriteChecking({{'C', 1, 1, 3, 100.0, "Split check", 1, 5, 1, 'N', 'N', 'S'},
                 {'S', 1, 1, 3, 60.0, "Part one", 1, 5, 1, 'N', 'N', 'C'},
                 {'S', 1, 1, 3, 40.0, "Part two", 2, 5, 1, 'N', 'N', 'C'},
                 {'C', 1, 2, 3, 10.0, "Plain check", 1, 6}});
  auto p = QuarterReport("CD", "OUT");
  p.group = 1;
  auto lines = DataLines(Produce(p));
  ASSERT_EQ(lines.size(), 2u);  // the main record does not print
  EXPECT_NE(lines[0].find("Part one"), std::string::npos);
  EXPECT_EQ(lines[1].substr(67), "      -70.00");
}

TEST_F(ReportEngineTest, CheckOrderPrintsTheMemoOfACheckWithMemoOrWithBoth) {
  struct Case {
    char link;
    bool memoShown;
  };
  for (Case c : {Case{'M', true}, Case{'B', true}, Case{'*', false}}) {
    Start("");
    Rec check{'C', 1, 1, 3, 10.0, "Check", 1, 5, 1, 'N', 'N', c.link};
    std::string data = RecordBytes(check) + reportdata::MemoBytes(check, "Memo text");
    testdata::WriteFileText(dir_ / "7CHECK1.DAT", reportdata::TransactionFile(data));
    auto p = QuarterReport("CC", "OUT");
    p.typeLetters = "C";
    auto lines = DataLines(Produce(p));
    ASSERT_EQ(lines.size(), c.memoShown ? 2u : 1u) << c.link;
    if (c.memoShown) {
      EXPECT_EQ(lines[1], std::string(14, ' ') + reportdata::Pad("Memo text", 65));
    }
  }
}

TEST_F(ReportEngineTest, NumbersOutsideTheNameListsShowBlankNames) {
  Start("");
  testdata::WriteFileText(dir_ / "7GROUP1.DAT", reportdata::NameFile({"Groceries"}));
  WriteChecking({{'C', 1, 1, 3, 10.0, "Check", 9, 5, 7}});
  auto p = QuarterReport("CD", "OUT");
  p.typeLetters = "CGX";
  auto lines = DataLines(Produce(p));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(15, ' ') + "Group:   " + std::string(56, ' '));
  EXPECT_EQ(lines[2], std::string(15, ' ') + "SubAct:  " + std::string(56, ' '));
}

TEST_F(ReportEngineTest, OutOfOrderWarningShowsOnceAndTheReportGoesOn) {
  Start("{Enter}");  // one key: a second warning would end the script
  WriteChecking({{'D', 1, 5, 3, 1.0, "A", 0}, {'D', 1, 4, 3, 1.0, "B", 0},
                 {'Z', 1, 1, 3, 1.0, "Deleted, not looked at", 0}, {'D', 1, 3, 3, 1.0, "C", 0},
                 {'D', 1, 2, 3, 1.0, "D", 0}});
  bool ran = testing_support::RunUntilKeysEnd([&] { Produce(QuarterReport("CD", "OUT")); });
  EXPECT_TRUE(ran);
  EXPECT_EQ(platform::KeysLeft(), 0u);
  EXPECT_EQ(DataLines(testdata::ReadFileText(dir_ / "OUT.PWP")).size(), 4u);
}

// ---- screen ----------------------------------------------------------------------------

std::vector<Rec> Deposits(int count) {
  std::vector<Rec> records;
  for (int i = 0; i < count; ++i)
    records.push_back({'D', 1, 1 + i % 28, 3, 1.0 + i, "Deposit " + std::to_string(i + 1), 0});
  return records;
}

reports::ReportParams ScreenReport() {
  auto p = QuarterReport("CD", "");
  p.device = reports::kScreenDevice;
  return p;
}

TEST_F(ReportEngineTest, SixteenLinesFillTheFirstScreenPageAndEnd) {
  Start("{Idle}{Esc}");
  WriteChecking(Deposits(16));
  // The Esc is taken at the prompt: a report stopped in between would
  // leave no prompt on row 25.
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_EQ(ScreenText(21, 1, 20), "   16  1/16/03 DPOSI");
  EXPECT_EQ(ScreenText(25, 1, 31), "    Done. PgUp, or Esc to quit ");
}

TEST_F(ReportEngineTest, ScreenPagesGoForwardAndBackAndEscStops) {
  // 17 lines: page 1 (PgUp does nothing there), page 2, back to page 1, Esc.
  Start("{PgUp}{PgDn}");
  WriteChecking(Deposits(17));
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_EQ(ScreenText(6, 1, 14), "   17  1/17/03");
  EXPECT_EQ(ScreenText(7, 1, 80), std::string(80, ' '));  // the old page is gone
  EXPECT_EQ(ScreenText(25, 1, 31), "    Done. PgUp, or Esc to quit ");
  Start("{PgDn}{PgUp}");
  WriteChecking(Deposits(17));
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_EQ(ScreenText(6, 1, 14), "    1  1/ 1/03");  // page 1 produced again
  EXPECT_EQ(ScreenText(21, 61, 80), "  16.00      136.00 ");
  EXPECT_EQ(ScreenText(25, 1, 31), "    PgDn or Esc to quit        ");
  Start("{Idle}{Esc}");
  WriteChecking(Deposits(40));
  bool returned = testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_TRUE(returned);  // Esc at the first prompt ends the report
}

TEST_F(ReportEngineTest, PgUpGoesBackOverMoreThanTwoHundredAndFiftyFivePages) {
  // 16 lines a page: 4,200 deposits of 1.00 on one day give 263 pages.
  // PgDn to page 261, then PgUp back to page 1, which must be produced
  // again from its own start, balance and all.
  std::string keys;
  for (int i = 0; i < 260; ++i) keys += "{PgDn}";
  for (int i = 0; i < 260; ++i) keys += "{PgUp}";
  Start(keys);
  WriteChecking(std::vector<Rec>(4200, Rec{'D', 1, 1, 3, 1.0, "Deposit", 0}));
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_EQ(ScreenText(6, 1, 14), "    1  1/ 1/03");
  EXPECT_EQ(ScreenText(21, 61, 80), "   1.00       16.00 ");
  EXPECT_EQ(ScreenText(25, 1, 31), "    PgDn or Esc to quit        ");

  // Stopped halfway back, the page is the one that many pages on.
  keys.resize(keys.size() - 130 * std::string("{PgUp}").size());
  Start(keys);
  WriteChecking(std::vector<Rec>(4200, Rec{'D', 1, 1, 3, 1.0, "Deposit", 0}));
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_EQ(ScreenText(6, 1, 14), " 2081  1/ 1/03");  // page 131: 130 pages of 16 before it
}

TEST_F(ReportEngineTest, ScreenLinesBelowTheWarningLevelShowInWarningColours) {
  Start("");
  WriteChecking({{'D', 1, 1, 3, 100.0, "In", 0}, {'C', 1, 2, 3, 150.0, "Out", 1, 5}});
  testdata::WriteFileText(dir_ / "7INITC1.DAT", testdata::StateRecord(0, 0, 10));  // warning level 10
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(ScreenReport()); });
  EXPECT_EQ(platform::AttributeAt(6, 70), ui::SlotAttribute(ui::kNormalColours));  // 100.00, above 10
  EXPECT_EQ(platform::AttributeAt(7, 70), ui::SlotAttribute(ui::kMessageColours));  // -50.00
}

// ---- printer ---------------------------------------------------------------------------

using testdata::PathSetTo;
using testdata::WriteScript;

TEST_F(ReportEngineTest, PrinterGetsOneJobStartingWithTheSetUpCodesInCrLfLines) {
  const std::string job = PrintedJob("LPT1:", {27, 64});
  ASSERT_GE(job.size(), 3u);
  EXPECT_EQ(job.substr(0, 3), "\x1b@ ");
  EXPECT_NE(job.find("CHECK REGISTER REPORT FOR Family checking"), std::string::npos);
  EXPECT_NE(job.find("\r\n    1  1/ 1/03 DPOSIT       0 In                             100.00      100.00\r\n"),
            std::string::npos);
  // Every line ends in CR LF: no lone line feed, no lone carriage return.
  for (size_t i = 0; i < job.size(); ++i) {
    if (job[i] == '\n') {
      EXPECT_TRUE(i > 0 && job[i - 1] == '\r') << i;
    }
    if (job[i] == '\r') {
      EXPECT_TRUE(i + 1 < job.size() && job[i + 1] == '\n') << i;
    }
  }
}

TEST_F(ReportEngineTest, SetUpCodesAboveOneTwentySevenReachThePrinterAsTyped) {
  // The report's text goes to the spooler as UTF-8, but a set-up code is a
  // byte for the printer: 200 must arrive as byte 200, not as the UTF-8 of
  // the character CP437 has there.
  const std::string job = PrintedJob("PRN", {27, 200});
  ASSERT_GE(job.size(), 3u);
  EXPECT_EQ(job.substr(0, 3), "\x1b\xC8 ");
  EXPECT_EQ(job.find('\xC8', 2), std::string::npos) << "the code is sent once, before the text";
}

TEST_F(ReportEngineTest, FailingSpoolerAndUnknownDeviceShowThePrinterErrors) {
  struct Case {
    std::string device;
    std::string spooler;
    std::string message;
  };
  for (const Case& c : {Case{"PRN", "exit 3", "PRINTER IS OFF, JAMMED"},
                        Case{"COM1:", "/bin/cat > /dev/null", "WRONG PRINTER SELECTED"}}) {
    Start("");
    testdata::DataDir bin;
    WriteScript(bin / "lp", c.spooler);
    PathSetTo path(bin.path());
    G.DataPath = dir_.path();
    WriteChecking({{'D', 1, 1, 3, 100.0, "In", 0}});
    auto p = QuarterReport("CD", "");
    p.device = c.device;
    // The error box waits for a key: the script ends there.
    bool returned = testing_support::RunUntilKeysEnd([&] { reports::RunReport(p); });
    EXPECT_FALSE(returned) << c.device;
    EXPECT_NE(platform::ScreenText().find(c.message), std::string::npos) << c.device;
  }
}

// ---- disk -------------------------------------------------------------------------------

// The "Press Esc" box stays on the screen from the first page to the last:
// the out-of-order warning met on the fifth page finds it under itself,
// and it is there when the report ends.
TEST_F(ReportEngineTest, ThePrintingBoxStaysOnTheScreenThroughEveryPage) {
  Start("");
  std::vector<Rec> records;
  for (int i = 0; i < 200; ++i) records.push_back({'D', 1, 1 + i / 8, 3, 1.0, "In order", 0});
  records.push_back({'D', 1, 1, 3, 1.0, "Out of order", 0});
  WriteChecking(records);
  const std::string box = "Press Esc to terminate printing";
  std::vector<std::string> underTheWarning;
  platform::SetKeyBeforeScript([&]() -> std::string {
    const auto& saved = G.ScreenSlots[2];
    std::string text;
    for (size_t col = 28; saved && col < 28 + box.size(); ++col)
      text += static_cast<char>((*saved)[6 * platform::kCols + col - 1].ch);
    underTheWarning.push_back(text);
    return " ";
  });
  const std::string file = Produce(QuarterReport("CD", "OUT"));
  platform::SetKeyBeforeScript(nullptr);
  size_t pages = 0;
  for (size_t at = file.find("CHECK REGISTER REPORT"); at != std::string::npos;
       at = file.find("CHECK REGISTER REPORT", at + 1))
    ++pages;
  EXPECT_EQ(pages, 5u);
  EXPECT_EQ(underTheWarning, std::vector<std::string>{box});
  EXPECT_EQ(ScreenText(7, 28, 58), box);
}

TEST_F(ReportEngineTest, EscWhilePrintingStopsAfterTheCurrentLine) {
  Start("{Esc}");
  WriteChecking(Deposits(30));
  std::string file = Produce(QuarterReport("CD", "OUT"));
  EXPECT_EQ(DataLines(file).size(), 1u) << file;
  EXPECT_EQ(file.find('\f'), std::string::npos);
}

TEST_F(ReportEngineTest, AFileThatCannotBeMadeIsToldAndNothingIsWritten) {
  Start("");
  WriteChecking(Deposits(3));
  auto p = QuarterReport("CD", "");
  p.device = dir_ / "missing-directory/OUT.PWP";
  bool returned = testing_support::RunUntilKeysEnd([&] { reports::RunReport(p); });
  EXPECT_FALSE(returned);  // the message waits for a key
  EXPECT_EQ(ScreenText(25, 1, 37), "THE REPORT FILE COULD NOT BE CREATED.");
  EXPECT_FALSE(testing_support::FileExists(dir_ / "missing-directory/OUT.PWP"));
}

TEST_F(ReportEngineTest, AFailedWriteIsShownOnceAndStopsTheReport) {
  Start("{Enter}");
  WriteChecking(Deposits(3));
  auto p = QuarterReport("CD", "");
  p.device = dir_ / "OUT.PWP";
  bool returned = testing_support::RunUntilKeysEnd([&] {
    G.DataPath = dir_.path();
    reports::ReportContext ctx;
    ctx.params = p;
    reports::OpenReportData(ctx);
    reports::ReportBody body;
    reports::PrepareCheckingReport(ctx, body);
    reports::RecordAt(ctx.records, 3);  // the records are in memory: only writing fails
    platform::InjectFileFault(platform::err::kDiskFull, 1, 1000);  // after the file is opened
    EXPECT_FALSE(reports::ProduceReport(ctx, body));
  });
  platform::InjectFileFault(0, 0, 0);
  EXPECT_TRUE(returned);  // one message, one key
  EXPECT_EQ(testdata::ReadFileText(dir_ / "OUT.PWP"), "");
}


TEST_F(ReportEngineTest, EveryPaperPageIsOneFormLongAlsoWhenTheFormHoldsJustThePrintedLines) {
  struct Case {
    int lines, form;
  };
  for (Case c : {Case{20, 20}, Case{20, 24}, Case{55, 66}}) {
    Start("");
    WriteChecking(std::vector<Rec>(120, Rec{'D', 1, 1, 3, 1.0, "Deposit", 0}));
    auto p = QuarterReport("CD", "");
    p.linesPerPage = c.lines;
    p.formLength = c.form;
    const std::string file = Produce(p);
    // Each title line starts a form: it stands a whole number of forms
    // from the start of the file.
    int pages = 0;
    for (size_t at = file.find("CHECK REGISTER REPORT FOR"); at != std::string::npos;
         at = file.find("CHECK REGISTER REPORT FOR", at + 1)) {
      const auto lineNumber = std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at), '\n');
      EXPECT_EQ(lineNumber, static_cast<std::ptrdiff_t>(pages) * c.form) << c.lines << "/" << c.form;
      ++pages;
    }
    // A page holds the heading and lines up to the printed lines less one.
    const int perPage = c.lines - 6;
    EXPECT_EQ(pages, (120 + perPage - 1) / perPage) << c.lines << "/" << c.form;
  }
}

// ---- reports in parts ---------------------------------------------------------------

namespace parts {

// Two report parts ("sections") of three lines each; `running` holds the
// section's number.
bool Step(reports::ReportContext&, reports::ReportProgress& p, reports::Lines& out) {
  if (p.next >= 3) return false;
  out.push_back({"section " + std::to_string(static_cast<int>(p.running) + 1) + " line " +
                 std::to_string(++p.next)});
  return true;
}

bool NextPart(const reports::ReportContext&, reports::ReportProgress& p, reports::ReportBody& body) {
  if (p.running >= 1) return false;
  p.running = 1;
  p.next = 0;
  body.title = "PART TWO";
  return true;
}

reports::ReportBody Body() {
  reports::ReportBody body;
  body.start.next = 0;
  body.title = "PART ONE";
  body.columns = {"COLUMNS", "----"};
  body.step = Step;
  body.nextPart = NextPart;
  body.nextPartPrompt = "PgDn for Part Two";
  return body;
}

}  // namespace parts

TEST_F(ReportEngineTest, PartsOnPaperStartOnANewForm) {
  for (const char* formFeed : {"Y", "N"}) {
    Start("");
    G.Config.FormFeedFlag = formFeed;
    reports::ReportContext ctx;
    ctx.params = QuarterReport("CD", "OUT");
    reports::ReportBody body = parts::Body();
    ASSERT_TRUE(reports::ProduceReport(ctx, body));
    std::string file = testdata::ReadFileText(dir_ / "OUT.PWP");
    size_t second = file.find("PART TWO");
    ASSERT_NE(second, std::string::npos) << formFeed;
    std::string before = file.substr(0, file.rfind("\r\n", second) + 2);
    if (G.Config.FormFeedFlag == "Y") {
      const std::string end = "section 1 line 3\r\n\f\r\n";
      EXPECT_EQ(before.substr(before.size() - end.size()), end);
      EXPECT_EQ(file.back(), '\f');
    } else {
      // 5 heading lines and 3 lines, then line feeds to the top of the next
      // 66-line form.
      EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 66);
      EXPECT_EQ(file.find('\f'), std::string::npos);
    }
    EXPECT_NE(file.find("section 2 line 3\r\n"), std::string::npos);
  }
}

TEST_F(ReportEngineTest, PartsOnTheScreenFollowWithPgDnAtDone) {
  Start("{Idle}{PgDn}");
  reports::ReportContext ctx;
  ctx.params = QuarterReport("CD", "");
  ctx.params.device = reports::kScreenDevice;
  reports::ReportBody body = parts::Body();
  testing_support::RunUntilKeysEnd([&] { reports::ProduceReport(ctx, body); });
  EXPECT_NE(ScreenText(1, 1, 80).find("PART TWO"), std::string::npos);
  EXPECT_EQ(ScreenText(6, 1, 16), "section 2 line 1");
  EXPECT_EQ(ScreenText(25, 1, 31), "    Done. PgUp, or Esc to quit ");  // no part after it
  EXPECT_EQ(ScreenText(25, 32, 80), std::string(49, ' '));

  Start("{Idle}");
  body = parts::Body();
  testing_support::RunUntilKeysEnd([&] { reports::ProduceReport(ctx, body); });
  EXPECT_EQ(ScreenText(25, 32, 80), std::string(25, ' ') + "PgDn for Part Two" + std::string(7, ' '));
}

}  // namespace
