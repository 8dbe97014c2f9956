// The charts of the graphs command from hand-made records: the figures
// they add up, their text lines against golden files in tests/golden/graphs
// (set PENNWISE_UPDATE_GOLDEN=1 to write them again after a deliberate
// change, then read the difference), and the SVG document read back by an
// XML parser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/system.h"
#include "reports/report.h"
#include "tests/support/headless.h"
#include "utilities/graphs.h"

namespace {

using store::EntryRecord;
using utilities::Chart;
using utilities::GraphPeriod;

const std::string kGoldenDir = std::string(PENNWISE_SOURCE_DIR) + "/tests/golden/graphs/";

EntryRecord Rec(char kind, int month, int day, int year, int group, double amount, char link = '*', int sub = 1) {
  EntryRecord r;
  r.Kind = kind;
  r.Month = static_cast<uint8_t>(month);
  r.Day = static_cast<uint8_t>(day);
  r.Year = static_cast<uint8_t>(year);
  r.GroupNo = static_cast<uint8_t>(group);
  r.Amount = amount;
  r.LinkMark = link;
  r.SubAcct = static_cast<uint8_t>(sub);
  r.TaxFlag = 'N';
  r.ClearFlag = 'N';
  return r;
}

// Account "Household": groups Food, Rent, Salary; the records of
// October 2002 to March 2003, in date order.
std::vector<EntryRecord> Household() {
  return {
      Rec('O', 10, 1, 2, 0, 1000.00),          // before the period
      Rec('D', 11, 1, 2, 3, 1500.00),          // November: in 1500, out 700
      Rec('C', 11, 3, 2, 2, 700.00, 'M'),
      Rec('M', 11, 3, 2, 2, 0, 'C'),           // its memo: never money
      Rec('M', 11, 3, 2, 2, 0, 'C'),
      Rec('B', 11, 4, 2, 1, 300.00),           // a budget: not money
      // December: nothing.
      Rec('D', 1, 2, 3, 3, 400.00),            // January: in 400, out 1250
      Rec('C', 1, 5, 3, 2, 700.00),
      Rec('S', 1, 9, 3, 1, 40.25, 'W'),        // a split withdrawal of 550
      Rec('S', 1, 9, 3, 2, 509.75, 'W'),
      Rec('W', 1, 9, 3, 0, 550.00, 'S'),
      Rec('Z', 1, 11, 3, 1, 999.00),           // deleted
      Rec('R', 2, 10, 3, 1, 33.00),            // February: out 33 + 12.50, in 1.17
      Rec('P', 2, 12, 3, 1, 12.50),
      Rec('I', 2, 28, 3, 0, 1.17, '*', 2),     // sub-account 2
      Rec('D', 3, 1, 3, 3, 9999.00),           // after the period
  };
}

reports::ReportContext Context() {
  reports::ReportContext ctx;
  ctx.params.typeLetters = "BCRDIWPOSM";  // the selection form's defaults
  ctx.accountName = "Household";
  ctx.groupNames = {"", "Food", "Rent", "Salary"};
  ctx.currency = "$";
  return ctx;
}

const GraphPeriod kNovToFeb{11, 2, 4};

std::vector<Chart> CheckingCharts(const reports::ReportContext& ctx, const GraphPeriod& period,
                                  utilities::CheckingFigures* out = nullptr) {
  utilities::CheckingFigures figures = utilities::StartCheckingFigures(ctx, period);
  for (const EntryRecord& r : Household()) utilities::AddCheckingRecord(ctx, period, r, figures);
  if (out != nullptr) *out = figures;
  return utilities::CheckingCharts(ctx, period, figures);
}

std::string Text(const std::vector<Chart>& charts) {
  std::string text;
  for (const Chart& chart : charts) {
    const std::vector<std::string> lines = utilities::ChartLines(chart, "$");
    EXPECT_EQ(lines.size(), static_cast<size_t>(utilities::kChartLines));
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(utilities::kChartWidth));
      text += platform::ToUtf8(line) + "\n";
    }
    text += "----\n";
  }
  return text;
}

void ExpectGolden(const std::string& produced, const std::string& name) {
  const std::string path = kGoldenDir + name + ".txt";
  if (std::getenv("PENNWISE_UPDATE_GOLDEN") != nullptr) testing_support::WriteFileBytes(path, produced);
  ASSERT_TRUE(testing_support::FileExists(path)) << path;
  EXPECT_EQ(testing_support::ReadFileBytes(path), produced) << name;
}

TEST(CheckingGraphs, FiguresPerMonthAndGroupAsWorkedOutByHand) {
  utilities::CheckingFigures f;
  CheckingCharts(Context(), kNovToFeb, &f);
  const std::vector<double> in{1500.00, 0, 400.00, 1.17}, out{700.00, 0, 1250.00, 45.50};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(f.in[k], in[k], 1e-9) << k;
    EXPECT_NEAR(f.out[k], out[k], 1e-9) << k;
  }
  // Food: the split line, the credit and the cash purchase; Rent: two
  // checks and the other split line; the split's main record is not counted.
  EXPECT_NEAR(f.spent[1], 40.25 + 33.00 + 12.50, 1e-9);
  EXPECT_NEAR(f.spent[2], 1400.00 + 509.75, 1e-9);
  EXPECT_EQ(f.spent[0], 0);
  EXPECT_EQ(f.spent[3], 0);
}

TEST(CheckingGraphs, ChoicesOfTheRecordSelectionNarrowTheFigures) {
  struct Case {
    const char* what;
    void (*choose)(reports::ReportParams&);
    std::vector<double> in, out;
  } cases[] = {
      {"one group (Rent)", [](reports::ReportParams& p) { p.group = 2; }, {0, 0, 0, 0}, {700, 0, 1209.75, 0}},
      {"sub-account 2 only", [](reports::ReportParams& p) { p.subAccounts = "\x02"; }, {0, 0, 0, 1.17}, {0, 0, 0, 0}},
      {"no split entries", [](reports::ReportParams& p) { p.typeLetters = "BCRDIWPOM"; }, {1500, 0, 400, 1.17},
       {700, 0, 700, 45.50}},
      {"checks only", [](reports::ReportParams& p) { p.typeLetters = "C"; }, {0, 0, 0, 0}, {700, 0, 700, 0}},
  };
  for (const Case& c : cases) {
    reports::ReportContext ctx = Context();
    c.choose(ctx.params);
    utilities::CheckingFigures f;
    CheckingCharts(ctx, kNovToFeb, &f);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(f.in[k], c.in[k], 1e-9) << c.what << " month " << k;
      EXPECT_NEAR(f.out[k], c.out[k], 1e-9) << c.what << " month " << k;
    }
  }
}

// A damaged file can hold anything in its amount bytes: a NaN counts as
// nothing, amounts far beyond any int still give whole charts.
TEST(CheckingGraphs, AmountsOfADamagedFileGiveWholeCharts) {
  const reports::ReportContext ctx = Context();
  utilities::CheckingFigures f = utilities::StartCheckingFigures(ctx, kNovToFeb);
  utilities::AddCheckingRecord(ctx, kNovToFeb, Rec('D', 11, 1, 2, 3, std::nan("")), f);
  utilities::AddCheckingRecord(ctx, kNovToFeb, Rec('D', 11, 2, 2, 3, 25.00), f);
  EXPECT_EQ(f.in[0], 25.00);
  for (double huge : {1e300, -1e300, 1e308})
    utilities::AddCheckingRecord(ctx, kNovToFeb, Rec('C', 12, 1, 2, 1, huge), f);
  const std::vector<Chart> charts = utilities::CheckingCharts(ctx, kNovToFeb, f);
  const std::string text = Text(charts);
  EXPECT_NE(text.find("MONEY IN AND OUT BY MONTH"), std::string::npos);
  EXPECT_NE(text.find("SPENDING BY PURCHASE GROUP"), std::string::npos);
  EXPECT_NE(utilities::ChartsSvg(charts, "$").find("</svg>"), std::string::npos);
}

TEST(CheckingGraphs, ChartLinesWithAnEmptyMonthAndNegativeMonths) {
  ExpectGolden(Text(CheckingCharts(Context(), kNovToFeb)), "checking");
}

TEST(CheckingGraphs, AnEmptyPeriodSaysSoAndDrawsOnlyTheZeroLine) {
  const std::vector<Chart> charts = CheckingCharts(Context(), GraphPeriod{6, 5, 3});
  ASSERT_EQ(charts.size(), 2u);
  ExpectGolden(Text(charts), "checking-empty");
}
}  // namespace

namespace {

EntryRecord Inv(char kind, int month, int year, int account, double amount, double shares = 0) {
  EntryRecord r = Rec(kind, month, 15, year, account, amount);
  r.SeqNo = shares;
  return r;
}

// Investment accounts 1 "Bonds & <Gilts>" (money only) and 2 "Café fund"
// (shares), account 3 without records; October 2002 to March 2003.
std::vector<EntryRecord> Investments() {
  return {
      Inv('P', 10, 2, 1, 1000.00),     // before the period: the start value
      Inv('I', 11, 2, 1, 10.00),       // November: Bonds 1010
      Inv('P', 11, 2, 2, 50.00, 10),   //           Fund 10 shares at 50
      Inv('Z', 12, 2, 1, 5000.00),     // deleted
      Inv('S', 1, 3, 1, 200.00),       // January: Bonds 810
      Inv('C', 1, 3, 2, 40.00, 1),     //          Fund at 40: 400 (a change of value holds 1)
      Inv('V', 2, 3, 2, 25.00),        // February: a dividend paid out moves no value
      Inv('P', 3, 3, 1, 9999.00),      // after the period
  };
}

reports::ReportContext InvestmentContext(int group) {
  reports::ReportContext ctx;
  ctx.params.kind = "Id";
  ctx.params.typeLetters = "PSCFEINDV";
  ctx.params.group = group;
  ctx.groupNames = {"", "Bonds & <Gilts>", "Caf\x82 fund", "Unused"};
  ctx.currency = "$";
  return ctx;
}

std::vector<Chart> InvestmentCharts(const reports::ReportContext& ctx) {
  utilities::InvestmentFigures figures = utilities::StartInvestmentFigures(ctx, kNovToFeb);
  for (const EntryRecord& r : Investments()) utilities::AddInvestmentRecord(ctx, kNovToFeb, r, figures);
  return utilities::InvestmentCharts(ctx, kNovToFeb, figures);
}

void ExpectValues(const Chart& chart, const std::vector<double>& values) {
  ASSERT_EQ(chart.bars.size(), 1u) << chart.title;
  ASSERT_EQ(chart.bars[0].values.size(), values.size()) << chart.title;
  for (size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(chart.bars[0].values[k], values[k], 1e-9) << chart.title;
}

TEST(InvestmentGraphs, ValuesAtEachMonthEndCarryOnAndAddUpToTheTotal) {
  const std::vector<Chart> all = InvestmentCharts(InvestmentContext(reports::kAllGroups));
  // The total, the money, then each account with records (not "Unused").
  ASSERT_EQ(all.size(), 4u);
  ExpectValues(all[0], {1510, 1510, 1210, 1210});
  ExpectValues(all[2], {1010, 1010, 810, 810});
  ExpectValues(all[3], {500, 500, 400, 400});
  EXPECT_EQ(all[3].title, "VALUE OF Caf\x82 fund");
  // Put in: the interest reinvested and the purchase; taken out: the sale
  // and the dividend paid.
  EXPECT_EQ(all[1].bars[0].values, (std::vector<double>{510, 0, 0, 0}));
  EXPECT_EQ(all[1].bars[1].values, (std::vector<double>{0, 0, 200, 25}));
  EXPECT_EQ(all[1].net.values, (std::vector<double>{510, 0, -200, -25}));

  const std::vector<Chart> one = InvestmentCharts(InvestmentContext(2));
  ASSERT_EQ(one.size(), 2u);
  ExpectValues(one[0], {500, 500, 400, 400});
  EXPECT_EQ(one[1].bars[0].values, (std::vector<double>{500, 0, 0, 0}));

  const std::vector<Chart> none = InvestmentCharts(InvestmentContext(3));
  ExpectValues(none[0], {0, 0, 0, 0});
  EXPECT_EQ(none[0].note, "This account has no records.");
}

TEST(InvestmentGraphs, TheKindsChooseTheMoneyButNeverTheValue) {
  reports::ReportContext ctx = InvestmentContext(reports::kAllGroups);
  ctx.params.typeLetters = "S";
  const std::vector<Chart> charts = InvestmentCharts(ctx);
  ExpectValues(charts[0], {1510, 1510, 1210, 1210});
  EXPECT_EQ(charts[1].bars[0].values, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(charts[1].bars[1].values, (std::vector<double>{0, 0, 200, 0}));
}

TEST(InvestmentGraphs, ChartLines) { ExpectGolden(Text(InvestmentCharts(InvestmentContext(reports::kAllGroups))), "investments"); }

// The SVG of every chart, read back by Python's XML parser: well formed,
// the names with "&" and "<" and the CP437 "é" come back as written.
TEST(GraphSvg, EveryChartIsReadBackByAnXmlParser) {
  std::vector<Chart> charts = InvestmentCharts(InvestmentContext(reports::kAllGroups));
  for (const Chart& c : CheckingCharts(Context(), kNovToFeb)) charts.push_back(c);
  for (const Chart& c : CheckingCharts(Context(), GraphPeriod{6, 5, 3})) charts.push_back(c);
  const std::string dir = testing_support::TempDirectory();
  testing_support::WriteFileBytes(dir + "graphs.svg", utilities::ChartsSvg(charts, "$"));
  testing_support::WriteFileBytes(
      dir + "read.py",
      "import sys, xml.etree.ElementTree as E\n"
      "ns = '{http://www.w3.org/2000/svg}'\n"
      "root = E.parse(sys.argv[1]).getroot()\n"
      "print(root.tag == ns + 'svg', len(root.findall(ns + 'g')), len(root.iter(ns + 'rect').__next__().attrib))\n"
      "for g in root.findall(ns + 'g'): print(g.find(ns + 'text').text)\n"
      "print(sum(1 for r in root.iter(ns + 'rect') if float(r.get('height')) >= 0 and float(r.get('width')) >= 0))\n"
      "print(len(root.findall('.//' + ns + 'polyline')))\n");
  std::string out;
  ASSERT_EQ(platform::CaptureProgram("/usr/bin/env", {"python3", dir + "read.py", dir + "graphs.svg"}, out), 0) << out;
  EXPECT_EQ(out.substr(0, out.find('\n')), "True " + std::to_string(charts.size()) + " 5");
  EXPECT_NE(out.find("\nVALUE OF Bonds & <Gilts>\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nVALUE OF Café fund\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nSPENDING BY PURCHASE GROUP - Household\n"), std::string::npos) << out;
  // One net line for each money-in-and-out chart: two checking, one investment.
  EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "3\n") << out;
}

}  // namespace
