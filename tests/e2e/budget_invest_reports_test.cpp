// The budget and investment reports of small hand-made files, printed to
// disk files and checked line by line. The expected lines are laid out here
// with printf, column by column, from figures worked out by hand.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "reports/engine.h"
#include "state/runstate.h"
#include "tests/support/data_dir.h"
#include "tests/support/headless.h"
#include "tests/support/report_fixture.h"

namespace {

using reportdata::Rec;
using state::G;
using Lines = std::vector<std::string>;

std::string F(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string S(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Rule(int n) { return std::string(static_cast<size_t>(n), '='); }

// The lines of a disk report (CR LF between lines).
Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

std::string File(const std::vector<Rec>& records) {
  std::string data;
  for (const Rec& r : records) data += reportdata::RecordBytes(r);
  return reportdata::TransactionFile(data);
}

// A register line of the budget details, laid out column by column.
std::string Reg(int rec, const char* date, const char* type, char tax, int group, const char* remark,
                double amount, double total) {
  return F("%5d %s %-6s %c   %3d %-25s %11.2f %11.2f", rec, date, type, tax, group, remark, amount, total);
}

// The dated title line: start date, the title centred in 60, end date.
std::string DatedTitle(const std::string& start, const std::string& title, const std::string& end) {
  const size_t pad = (60 - title.size()) / 2;
  std::string centred = S(static_cast<int>(pad)) + title + S(static_cast<int>(pad));
  centred.resize(60, ' ');
  return start + " " + centred + "  " + end;
}

// The title line of a budget summary: the title centred in 60 columns,
// from column 9.
std::string SummaryTitle(const std::string& title) {
  const int pad = static_cast<int>(60 - title.size()) / 2;
  return S(8) + S(pad) + title + S(pad);
}

// Food, ^Salary, Rent, Unused; 1990 in date order: budgets in January, a
// yearly budget in February, checks, deposits, a split deposit over Food
// and Rent, a memo, a deleted record, an opening balance and records of
// group 0 and of a group beyond the list. REC numbers run 1, 2, ... in
// this order; the memo of "Market" (REC 10) takes 11 and 12.
std::vector<Rec> BudgetRecords() {
  Rec market{'C', 3, 5, 90, 150.00, "Market", 1, 103, 1, 'N', 'N', 'M'};
  return {
      {'B', 1, 1, 90, 200.00, "Food budget", 1, 0, 1, 'M'},
      {'B', 1, 1, 90, 1000.00, "Pay budget", 2, 0, 1, 'M'},
      {'B', 1, 1, 90, 300.00, "Unused budget", 4, 0, 1, 'M'},
      {'C', 1, 15, 90, 150.00, "Grocer", 1, 101, 1},
      {'D', 1, 20, 90, 1000.00, "Paycheck", 2, 0, 1},
      {'B', 2, 1, 90, 500.00, "Food for the year", 1, 0, 1, 'Y'},
      {'C', 2, 10, 90, 230.00, "Grocer", 1, 102, 1},
      {'O', 3, 1, 90, 500.00, "Opening", 1, 0, 1},
      {'Z', 3, 2, 90, 70.00, "Deleted", 1, 0, 1},
      market,
      {'D', 3, 5, 90, 1100.00, "Paycheck", 2, 0, 1},
      {'D', 3, 10, 90, 100.00, "Refunds", 0, 0, 1, 'N', 'N', 'S'},
      {'S', 3, 10, 90, 60.00, "Returned food", 1, 0, 1, 'N', 'N', 'D'},
      {'S', 3, 10, 90, 40.00, "Rent back", 3, 0, 1, 'N', 'N', 'D'},
      {'C', 3, 20, 90, 40.00, "No group", 0, 104, 1},
      {'C', 3, 21, 90, 55.00, "Group beyond the list", 7, 105, 1},
      {'C', 4, 2, 90, 99.00, "After March", 1, 106, 1},
  };
}

std::string BudgetFile() {
  std::vector<Rec> records = BudgetRecords();
  std::string data;
  for (const Rec& r : records) {
    data += reportdata::RecordBytes(r);
    if (r.link == 'M') data += reportdata::MemoBytes(r, "Market day");
  }
  return reportdata::TransactionFile(data);
}

class BudgetInvestReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::StartWithKeys("");
    G.DataPath = dir_.path();
    G.AccountNames[1] = "Family";
    testdata::WriteFileText(dir_ / "7GROUP1.DAT", testdata::NameFile({"Food", "^Salary", "Rent", "Unused"}));
    testdata::WriteFileText(dir_ / "7SUBNM1.DAT", testdata::NameFile({"Household"}));
    testdata::WriteFileText(dir_ / "7CHECK1.DAT", BudgetFile());
  }

  static reports::ReportParams Params(const std::string& kind, int m1, int d1, int m2, int d2) {
    reports::ReportParams p;
    p.kind = kind;
    p.startMonth = static_cast<int16_t>(m1), p.startDay = static_cast<int16_t>(d1), p.startYear = 90;
    p.endMonth = static_cast<int16_t>(m2), p.endDay = static_cast<int16_t>(d2), p.endYear = 90;
    p.typeLetters = "BCRDIWPOSM";
    return p;
  }

  Lines Run(reports::ReportParams p) {
    p.device = dir_ / "OUT.PWP";
    reports::RunReport(p);
    return SplitLines(testdata::ReadFileText(dir_ / "OUT.PWP"));
  }

  testdata::DataDir dir_;
};

// ---- budget summaries ---------------------------------------------------------------

std::string SummaryLine(const std::string& number, const char* name, double a, double b, double c, double d) {
  return number + F("%-20s  %11.2f  %12.2f  %12.2f  %12.2f", name, a, b, c, d);
}

TEST_F(BudgetInvestReportTest, MonthlySummaryStartedMidMonthCountsTheWholeMonthAndNoDayTwice) {
  // Start 15 March: the report covers 1..31 March. Food: budget 200, spent
  // 150 - 60 (a split deposit line) = 90, to date 150 + 230, carryover
  // 3 x 200 - 380 - 90 = 130. Rent has no budget: remaining = its spending.
  // ^Salary: deposits 1100 against 1000; carryover 3000 - 1000 - 1100 = 900,
  // shown with the deposit sign. Groups 0 and 7 and "Unused"'s budget stay
  // out of the totals.
  const Lines out = Run(Params("CM", 3, 15, 3, 20));
  const std::string title = SummaryTitle("Family, MONTHLY BUDGET FOR: 03/90");
  const std::string under = "=== " + Rule(20) + "  " + Rule(12) + "  " + Rule(12) + "  " + Rule(12) + "  " + Rule(11);
  const Lines expected = {
      title, Rule(79),
      "No.   Purchase Group       $ Budgeted       $ Spent   $ Remaining   $ Carryover", under, "",
      SummaryLine("  1 ", "Food", 200, 90, 110, 130),
      SummaryLine("  3 ", "Rent", 0, -40, 40, 40),
      SummaryLine("  4 ", "Unused", 300, 0, 300, 900),
      S(80),
      SummaryLine(S(4), "TOTAL:", 500, 50, 450, 1070),
      title, Rule(79),  // the deposit section follows at once, counting pages from 1
      "No.   Deposit Group        $ Budgeted    $ Deposits   $ Difference  $ Carryover", under, "",
      SummaryLine("  2 ", "Salary", 1000, 1100, 100, -900),
      S(80),
      SummaryLine(S(4), "TOTAL:", 1000, 1100, 100, -900),
  };
  EXPECT_EQ(out, expected);
}

TEST_F(BudgetInvestReportTest, MonthlyCarryoverOfTheIssueExample) {
  // FOOD budget 200 from 1/1/90, checks 150 (1/15), 230 (2/10), 150 (3/5),
  // start 3/15: carryover 600 - 380 - 150 = 70, not -80.
  testdata::WriteFileText(dir_ / "7GROUP1.DAT", testdata::NameFile({"FOOD"}));
  testdata::WriteFileText(dir_ / "7CHECK1.DAT", File({{'B', 1, 1, 90, 200.00, "", 1, 0, 1, 'M'},
                                                      {'C', 1, 15, 90, 150.00, "", 1, 1, 1},
                                                      {'C', 2, 10, 90, 230.00, "", 1, 2, 1},
                                                      {'C', 3, 5, 90, 150.00, "", 1, 3, 1}}));
  const Lines out = Run(Params("CM", 3, 15, 3, 15));
  ASSERT_GT(out.size(), 5u);
  EXPECT_EQ(out[5], SummaryLine("  1 ", "FOOD", 200, 150, 50, 70));
}

TEST_F(BudgetInvestReportTest, TheBudgetInForceIsTheLastOnOrBeforeTheStart) {
  testdata::WriteFileText(dir_ / "7GROUP1.DAT", testdata::NameFile({"Food"}));
  testdata::WriteFileText(dir_ / "7CHECK1.DAT", File({{'B', 1, 1, 90, 200.00, "", 1, 0, 1, 'M'},
                                                      {'B', 3, 1, 90, 250.00, "", 1, 0, 1, 'M'},
                                                      {'B', 3, 1, 90, 900.00, "", 1, 0, 1, 'Y'}}));
  struct Case {
    int month, day;
    double budget;
  } cases[] = {{4, 1, 250}, {3, 1, 250}, {2, 15, 200}, {3, 20, 250}, {1, 1, 200}};
  for (const Case& c : cases) {
    const Lines out = Run(Params("CM", c.month, c.day, c.month, c.day));
    ASSERT_GT(out.size(), 5u);
    const double carry = c.month * c.budget;
    EXPECT_EQ(out[5], SummaryLine("  1 ", "Food", c.budget, 0, c.budget, carry)) << c.month << "/" << c.day;
  }
}

TEST_F(BudgetInvestReportTest, YearlySummaryAveragesOverThePeriodsMonths) {
  // 1 March .. 30 April is 61 days: 61 / 30.4 months. Food spent 150 - 60
  // (split deposit line) = 90 against the yearly budget of 500.
  const Lines out = Run(Params("CY", 3, 1, 4, 30));
  const double months = 61 / 30.4;
  const std::string under = "=== " + Rule(20) + "  " + Rule(11) + "  " + Rule(12) + "  " + Rule(12) + "  " + Rule(12);
  ASSERT_GE(out.size(), 10u);
  EXPECT_EQ(out[0], SummaryTitle("Family, YEARLY BUDGET: 3/90 -  4/90"));
  EXPECT_EQ(out[2], "No.   Purchase Group       $ Budgeted     $ Spent    Avg Spent/mo   $ Remaining");
  EXPECT_EQ(out[3], under);
  // The April check of 99 is within this period.
  EXPECT_EQ(out[5], SummaryLine("  1 ", "Food", 500, 189, 189 / months, 311));
  EXPECT_EQ(out[6], SummaryLine("  3 ", "Rent", 0, -40, -40 / months, 40));
  EXPECT_EQ(out[7], SummaryLine("  4 ", "Unused", 0, 0, 0, 0));  // monthly budgets only
  EXPECT_EQ(out[9], SummaryLine(S(4), "TOTAL:", 500, 149, 149 / months, 351));
  const auto deposit = std::find(out.begin(), out.end(),
                                 "No.   Deposit Group        $ Budgeted   $ Deposited  Avg Depos/mo  $ Difference");
  ASSERT_NE(deposit, out.end());
  EXPECT_EQ(*(deposit + 3), SummaryLine("  2 ", "Salary", 0, 1100, 1100 / months, 1100));
}

// ---- budget details -------------------------------------------------------------------

TEST_F(BudgetInvestReportTest, MonthlyDetailsOfEveryGroupWithTheirBudgetLines) {
  // Each group with lines in March is a part of its own; "Unused" has a
  // budget but no records in March and prints nothing. The typed heading is
  // not used: the details carry their own titles.
  auto p = Params("Cm", 3, 15, 3, 20);
  p.group = reports::kAllGroups;
  p.heading = "MY OWN HEADING";
  const Lines out = Run(p);
  const std::string start = " 3/ 1/90", end = " 3/31/90";
  const std::string columns1 = "  REC TRANSA'N CHECK  T R PUR          REMARKS            TRANSAC'N       TOTAL";
  const std::string columns2 = "  NO.   DATE     NO.  X ? GRP" + S(32) + "AMOUNT";
  const Lines expected = {
      DatedTitle(start, "MONTHLY BUDGET:  Food, Family", end), Rule(79), columns1, columns2, "",
      Reg(1, " 1/ 1/90", "BUDGET", 'M', 1, "Food budget", 200, 200),
      Reg(8, " 3/ 1/90", "OPNBAL", ' ', 1, "Opening", 500, 200),
      Reg(10, " 3/ 5/90", "   103", ' ', 1, "Market", 150, 50),
      S(14) + "Market day" + S(55),
      Reg(15, " 3/10/90", "DPOSIT", ' ', 1, "Returned food", 60, 110),
      "", "",  // then the next group's heading at once, on the same sheet
      DatedTitle(start, "MONTHLY BUDGET:  Salary, Family", end), Rule(79), columns1, columns2, "",
      Reg(2, " 1/ 1/90", "BUDGET", 'M', 2, "Pay budget", 1000, 1000),
      Reg(13, " 3/ 5/90", "DPOSIT", ' ', 2, "Paycheck", 1100, -100),
      "", "",
      DatedTitle(start, "MONTHLY BUDGET:  Rent, Family", end), Rule(79), columns1, columns2, "",
      Reg(16, " 3/10/90", "DPOSIT", ' ', 3, "Rent back", 40, 40),
  };
  EXPECT_EQ(out, expected);
}

TEST_F(BudgetInvestReportTest, DetailsOfAGroupWithoutRecordsInThePeriodShowOnlyTheHeading) {
  auto p = Params("Cy", 6, 1, 6, 30);
  p.group = 4;  // "Unused": a budget in January, nothing in June
  const Lines out = Run(p);
  ASSERT_EQ(out.size(), 5u);  // title, rule, two column lines, blank: no budget line
  EXPECT_EQ(out[0], DatedTitle(" 6/ 1/90", "YEARLY BUDGET:  Unused, Family", " 6/30/90"));
}

TEST_F(BudgetInvestReportTest, YearlyDetailsOfOneGroupKeepOnlyYearlyBudgets) {
  auto p = Params("Cy", 3, 1, 3, 31);
  p.group = 1;
  p.typeLetters = "C";  // checks only: the opening balance and the split line stay out
  const Lines out = Run(p);
  const Lines data(out.begin() + 5, out.end());
  EXPECT_EQ(data, (Lines{Reg(6, " 2/ 1/90", "BUDGET", 'Y', 1, "Food for the year", 500, 500),
                         Reg(10, " 3/ 5/90", "   103", ' ', 1, "Market", 150, 350)}));
}

// The deposit section of a summary and each further group of the details
// go on on the same sheet: a form feed when configured, else nothing (the
// summary) or two empty lines (the details), and never the line feeds to
// the next form, since the page count starts again.
TEST_F(BudgetInvestReportTest, TheNextPartOfABudgetReportFollowsOnTheSameSheet) {
  const std::string summaryTitle = SummaryTitle("Family, MONTHLY BUDGET FOR: 03/90");
  const std::string detailsTitle =
      DatedTitle(" 3/ 1/90", "MONTHLY BUDGET:  Salary, Family", " 3/31/90");
  struct Case {
    const char* kind;
    const char* formFeed;
    std::string between;  // after the line end of the part's last line
  } cases[] = {{"CM", "N", ""}, {"CM", "Y", "\f"}, {"Cm", "N", "\r\n\r\n"}, {"Cm", "Y", "\f\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " form feed " + c.formFeed);
    G.Config.FormFeedFlag = c.formFeed;
    auto p = Params(c.kind, 3, 1, 3, 31);
    p.group = reports::kAllGroups;
    p.device = dir_ / "OUT.PWP";
    reports::RunReport(p);
    const std::string file = testdata::ReadFileText(dir_ / "OUT.PWP");
    const std::string& title = c.kind[1] == 'M' ? summaryTitle : detailsTitle;
    const size_t second = file.find(title + "\r\n", 1);
    ASSERT_NE(second, std::string::npos);
    const std::string before = file.substr(0, second);
    const std::string gap = "\r\n" + c.between;
    ASSERT_GT(before.size(), gap.size() + 1);
    EXPECT_EQ(before.substr(before.size() - gap.size()), gap);
    EXPECT_NE(before[before.size() - gap.size() - 1], '\n');  // a line of the part ends there
    // Every line feed of the file ends a line.
    size_t feeds = 0, lineEnds = 0;
    for (size_t at = 0; at < file.size(); ++at) {
      feeds += file[at] == '\n';
      lineEnds += file.compare(at, 2, "\r\n") == 0;
    }
    EXPECT_EQ(feeds, lineEnds);
  }
}

// ---- investment reports -----------------------------------------------------------------

// Account 1 "Growth fund": buy 10 at 5, value 6, sell 4, reinvest 2 at 6,
// a paid dividend, a broker fee, a fee from the account, a deleted record
// and a change of value after March. Account 2 "Bonds": bought without
// shares, interest reinvested and paid. A record of account 5 (not in the
// list) in April.
std::string InvestFile() {
  return File({
      {'P', 1, 10, 90, 5.00, "Buy", 1, 0, 0, 'N', 'N', ' ', 10},  
      {'C', 2, 1, 90, 6.00, "New price", 1, 0, 0, 'N', 'N', ' ', 10},
      {'P', 2, 5, 90, 1000.00, "Bond buy", 2},                    
      {'S', 3, 1, 90, 6.00, "Sell", 1, 0, 0, 'N', 'N', ' ', 4},
      {'D', 3, 10, 90, 6.00, "Reinvest", 1, 0, 0, 'N', 'N', ' ', 2},
      {'V', 3, 15, 90, 5.00, "Dividend", 1},
      {'F', 3, 16, 90, 10.00, "Broker", 1},                       
      {'E', 3, 20, 90, 3.00, "Account fee", 1},
      {'I', 3, 25, 90, 20.00, "Bond interest", 2},                
      {'N', 3, 26, 90, 15.00, "Interest paid", 2},
      {'Z', 3, 27, 90, 999.00, "Deleted", 1, 0, 0, 'N', 'N', ' ', 5},
      {'C', 4, 5, 90, 7.00, "April price", 1, 0, 0, 'N', 'N', ' ', 8},
      {'P', 4, 6, 90, 50.00, "Stray", 5},                         
  });
}

class InvestReportTest : public BudgetInvestReportTest {
 protected:
  void SetUp() override {
    BudgetInvestReportTest::SetUp();
    testdata::WriteFileText(dir_ / "7INVCAT.DAT", testdata::NameFile({"Growth fund", "^Bonds"}));
    testdata::WriteFileText(dir_ / "7INVEST.DAT", InvestFile());
  }
};

std::string Statement(int rec, const char* date, const char* type, const char* remark, double amount,
                      double value) {
  return F("%5d %s %-7s    %-25s  $%10.2f   $%11.2f", rec, date, type, remark, amount, value);
}
std::string Shares(double record, double total) { return S(53) + F("%12.3f   %12.3f", record, total); }

TEST_F(InvestReportTest, StatementOfOneAccountCarriesItsValueFromBeforeThePeriod) {
  auto p = Params("Id", 2, 1, 3, 31);
  p.group = 1;
  p.typeLetters = "PSCFEINDV";
  const Lines out = Run(p);
  const Lines expected = {
      DatedTitle(" 2/ 1/90", "INVESTMENT REPORT FOR Growth fund", " 3/31/90"), Rule(79),
      " REC    ENTRY   ENTRY            REMARKS                 $/SHARE        $ VALUE",
      " NO.    DATE    TYPE" + S(36) + "& SHARES    # OF SHARES", "",
      Statement(2, " 2/ 1/90", "CHG VAL", "New price", 6, 60), Shares(10, 10),  // shows the account's shares
      Statement(4, " 3/ 1/90", "SALE", "Sell", 6, 36), Shares(4, 6),
      Statement(5, " 3/10/90", "DIV-rnv", "Reinvest", 6, 48), Shares(2, 8),
      Statement(6, " 3/15/90", "DIV-pd", "Dividend", 5, 48), Shares(0, 8),
      Statement(7, " 3/16/90", "BKR Fee", "Broker", 10, 48), Shares(0, 8),
      Statement(8, " 3/20/90", "Bkr fEe", "Account fee", 3, 45), Shares(0, 8),
  };
  EXPECT_EQ(out, expected);
}

TEST_F(InvestReportTest, StatementWithAccountNamesAlwaysHasItsSecondLine) {
  auto p = Params("Id", 2, 5, 3, 31);
  p.group = 2;
  p.typeLetters = "PING";
  const Lines out = Run(p);
  const std::string name = S(15) + "Name:      " + "Bonds" + S(15) + S(7);
  const Lines data(out.begin() + 5, out.end());
  EXPECT_EQ(data, (Lines{Statement(3, " 2/ 5/90", "PURCHAS", "Bond buy", 1000, 1000),
                         name + F("%12.3f   %12.3f", 0.0, 0.0),
                         Statement(9, " 3/25/90", "INT-rnv", "Bond interest", 20, 1020),
                         name + F("%12.3f   %12.3f", 0.0, 0.0),
                         Statement(10, " 3/26/90", "INT-pd", "Interest paid", 15, 1020),
                         name + F("%12.3f   %12.3f", 0.0, 0.0)}));
}

TEST_F(InvestReportTest, StatementOfAllAccounts) {
  auto p = Params("Id", 3, 20, 4, 30);
  p.group = reports::kAllGroups;
  p.typeLetters = "PSCFEINDVZ";
  const Lines out = Run(p);
  auto line = [](int rec, const char* date, const char* type, int account, const char* remark, double amount,
                 double shares) {
    return F("%5d %s %-7s  %3d %-25s  $%10.2f %12.3f", rec, date, type, account, remark, amount, shares);
  };
  const Lines expected = {
      DatedTitle(" 3/20/90", "INVESTMENT REPORT FOR ALL ACCOUNTS", " 4/30/90"), Rule(79),
      " REC    ENTRY   ENTRY  AC'T       REMARKS                $/SHARE    # OF SHARES",
      " NO.    DATE    TYPE   NO.", "",
      line(8, " 3/20/90", "Bkr fEe", 1, "Account fee", 3, 0),
      line(9, " 3/25/90", "INT-rnv", 2, "Bond interest", 20, 0),
      line(10, " 3/26/90", "INT-pd", 2, "Interest paid", 15, 0),
      line(11, " 3/27/90", "**DEL**", 1, "Deleted", 999, 5),
      line(12, " 4/ 5/90", "CHG VAL", 1, "April price", 7, 8),
      line(13, " 4/ 6/90", "PURCHAS", 5, "Stray", 50, 0),
  };
  EXPECT_EQ(out, expected);
}

TEST_F(InvestReportTest, ActivitySummaryOfOneAccount) {
  // Within February and March: the sale (4 shares, 24), the reinvested
  // dividend (2, 12), the paid dividend 5, fees 10 + 3. Before: the
  // purchase of 10 at 5 (start value 50). The change of value has no row.
  // Current value 53 (the April price 7 on 8 shares). Potential profit
  // 53 - 50 - 10 (broker fee; the account fee already lowered the value)
  // + 24 + 5 = 22; gains 45 - 50 + 24 - 12 = 7.
  auto p = Params("I1", 2, 1, 3, 31);
  p.group = 1;
  const Lines out = Run(p);
  auto withShares = [](const char* label, double s1, double m1, double s2, double m2) {
    return F(" %-17s %11.2f   $%10.2f     %11.2f   $%10.2f", label, s1, m1, s2, m2);
  };
  auto moneyOnly = [](const char* label, double m1, double m2) {
    return F(" %-17s%s$%10.2f%s$%10.2f", label, S(15).c_str(), m1, S(19).c_str(), m2);
  };
  const Lines expected = {
      DatedTitle(" 2/ 1/90", "INVESTMENT SUMMARY FOR Growth fund", " 3/31/90"), Rule(79),
      S(21) + "[Within Time Frame]" + S(11) + "[For Entire Account]",
      " Transaction       # of Shares     Total $       # of Shares    Total $",
      " " + Rule(16) + "  " + Rule(11) + "   " + Rule(11) + "     " + Rule(11) + "   " + Rule(11), "",
      withShares("Purchases:", 0, 0, 10, 50), "",
      withShares("Dividend (reinv):", 2, 12, 2, 12), "",
      withShares("Dividend  (paid):", 0, 5, 0, 5), "",
      moneyOnly("Interest (reinv):", 0, 0), "",
      moneyOnly("Interest  (paid):", 0, 0), "",
      moneyOnly("Fees (all):", 13, 13), "",
      withShares("Sales:", 4, 24, 4, 24), "",
      " " + Rule(74),
      F(" Start date value: $%10.2f%sCurrent Value:      $%10.2f", 50.0, S(13).c_str(), 53.0),
      F(" End   date value: $%10.2f%sPotential Profits:  $%10.2f", 45.0, S(13).c_str(), 22.0),
      F(" Gains during time:$%10.2f", 7.0) + S(12) + " [Gain is not for tax use] ",
  };
  EXPECT_EQ(out, expected);
}

TEST_F(InvestReportTest, ActivitySummaryOfAllAccountsHasAPartForEach) {
  auto p = Params("I1", 2, 1, 3, 31);
  p.group = reports::kAllGroups;
  const Lines out = Run(p);
  std::vector<size_t> titles;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].find("INVESTMENT SUMMARY FOR") != std::string::npos) titles.push_back(i);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(out[titles[1]], DatedTitle(" 2/ 1/90", "INVESTMENT SUMMARY FOR Bonds", " 3/31/90"));
  // Bonds: bought for 1000 without shares in the period, interest 20 + 15.
  EXPECT_EQ(out[titles[1] + 6], F(" %-17s %11.2f   $%10.2f     %11.2f   $%10.2f", "Purchases:", 0.0, 1000.0, 0.0, 1000.0));
  EXPECT_EQ(out[titles[1] + 12], F(" %-17s%s$%10.2f%s$%10.2f", "Interest (reinv):", S(15).c_str(), 20.0, S(19).c_str(), 20.0));
  // Potential profit: current 1020 - 1000 purchased + 15 interest paid.
  EXPECT_EQ(out[titles[1] + 22], F(" End   date value: $%10.2f%sPotential Profits:  $%10.2f", 1020.0, S(13).c_str(), 35.0));
}

std::string SummaryOf(int account, const char* name, double value, double shares, double years, double ret) {
  return F("%3d %-20s   $%10.2f   %11.3f      %5.1f     %7.1f%%", account, name, value, shares, years, ret);
}

TEST_F(InvestReportTest, SummaryOfAllAccountsAndTheBottomLine) {
  // Up to 31 March. Growth fund: value 45, 8 shares, first record 80 days
  // before the end; cash received 24 + 5 - 50 = -21; invested 50 x 80/365;
  // return 100 x 24 / (4000/365) = 219.0. Bonds: value 1020, cash -985,
  // invested 1000 x 54/365: return 23.7. Fees 10 + 3 (both kinds).
  auto p = Params("Is", 1, 1, 3, 31);
  const Lines out = Run(p);
  auto total = [](const char* name, const char* amount) { return S(27) + F("TOTAL %-16s:   $%14s", name, amount); };
  const Lines expected = {
      DatedTitle(" 1/ 1/90", "SUMMARY OF ALL INVESTMENTS", " 3/31/90"), Rule(79),
      "    Account Name             Current    Total Shares    Duration   Avg Annual",
      S(30) + "Value         Owned       (years)      Return ", "",
      SummaryOf(1, "Growth fund", 45, 8, 80 / 365.0, 219.0),
      SummaryOf(2, "Bonds", 1020, 0, 54 / 365.0, 3500 * 365 / 54000.0),
      "", Rule(79), "", S(27) + "THE BOTTOM LINE", "",
      total("PURCHASES", "1,050.00"), total("SALES", "24.00"), total("INTEREST (reinv)", "20.00"),
      total("DIVIDEND (reinv)", "12.00"), total("INTEREST (paid)", "15.00"), total("DIVIDEND (paid)", "5.00"),
      total("FEES", "13.00"),
      total("CAPITAL GAIN", "7.00"),  // 24 - 1050 - 20 - 12 + 1065
      total("CURRENT VALUE", "1,065.00"),
  };
  EXPECT_EQ(out, expected);
}

TEST_F(InvestReportTest, SummaryReturnsWithoutMoneyInvestedForAnyTimeOrTooLarge) {
  struct Case {
    const char* what;
    std::vector<Rec> records;
    double expected;
  } cases[] = {
      {"bought on the end date", {{'P', 3, 31, 90, 100.00, "", 1}, {'I', 3, 31, 90, 5.00, "", 1}}, 0},
      {"only interest paid", {{'N', 1, 31, 90, 100.00, "", 1}}, 0},
      {"a tiny purchase", {{'P', 1, 1, 90, 0.01, "", 1}, {'I', 2, 1, 90, 1000.00, "", 1}}, 99999.9},
      {"deleted and change of value only", {{'Z', 1, 1, 90, 5, "", 1}, {'C', 1, 2, 90, 5, "", 1, 0, 0, 'N', 'N', ' ', 1}}, 0},
  };
  for (const Case& c : cases) {
    testdata::WriteFileText(dir_ / "7INVEST.DAT", File(c.records));
    const Lines out = Run(Params("Is", 1, 1, 3, 31));
    ASSERT_GT(out.size(), 5u) << c.what;
    EXPECT_EQ(out[5].substr(out[5].size() - 9), F("%7.1f%%", c.expected).insert(0, " ")) << c.what;
  }
}

TEST_F(InvestReportTest, BottomLineStartsANewPageWhenFewLinesAreLeft) {
  auto p = Params("Is", 1, 1, 3, 31);
  p.linesPerPage = 20;  // 6 heading lines + 2 accounts: line 8 > 20 - 13
  p.formLength = 24;
  const Lines out = Run(p);
  ASSERT_GT(out.size(), 8u);
  EXPECT_EQ(out[6], SummaryOf(2, "Bonds", 1020, 0, 54 / 365.0, 3500 * 365 / 54000.0));
  EXPECT_EQ(out[7], std::string(24 - 8, '\n'));  // to the next form, then the heading again
  EXPECT_EQ(out[8], DatedTitle(" 1/ 1/90", "SUMMARY OF ALL INVESTMENTS", " 3/31/90"));
  EXPECT_EQ(out[13], "");
  EXPECT_EQ(out[14], Rule(79));
}

// On the screen the bottom line has a cleared screen of its own after the
// accounts' page, "PRESS ENTER/END" at the foot, and any key ends it.
TEST_F(InvestReportTest, BottomLineOnTheScreenEndsTheReportWithAnyKey) {
  auto p = Params("Is", 1, 1, 3, 31);
  p.device = reports::kScreenDevice;
  for (const char* key : {"{Enter}", "{End}", "x"}) {
    testing_support::StartWithKeys(std::string("{PgDn}") + key);
    G.DataPath = dir_.path();
    G.AccountNames[1] = "Family";
    const bool ended = testing_support::RunUntilKeysEnd([&] { reports::RunReport(p); });
    EXPECT_TRUE(ended) << key << "\n" << platform::ScreenText();
    EXPECT_EQ(testing_support::ScreenText(1, 1, 80), S(80)) << key;  // no heading again
    EXPECT_EQ(testing_support::ScreenText(4, 28, 42), "THE BOTTOM LINE") << key;
    EXPECT_EQ(testing_support::ScreenText(14, 28, 47), "TOTAL CURRENT VALUE ") << key;
  }
  // Before the key: the totals and the prompt, nothing of the accounts' page.
  testing_support::StartWithKeys("{PgDn}");
  G.DataPath = dir_.path();
  testing_support::RunUntilKeysEnd([&] { reports::RunReport(p); });
  EXPECT_EQ(testing_support::ScreenText(25, 1, 15), "PRESS ENTER/END");
  EXPECT_EQ(platform::ScreenText().find("Growth fund"), std::string::npos)
      << platform::ScreenText();
}

}  // namespace
