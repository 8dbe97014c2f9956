#pragma once
// Graphs of the checking and investment files. The figures of a graph are
// added up record by record (the caller reads the file in blocks and hands
// each record over), then turned into charts: plain data that is drawn as
// text lines of CP437 block and shade characters (screen, printer, .PWP
// file) or as an SVG picture. Nothing here touches the screen or a file.
//
// The records a graph counts are chosen as the reports choose them: the
// sub-accounts, the deduction and reconciliation filters, the record kinds
// and the purchase group (or investment account) of a reports::ReportContext.
#include <string>
#include <vector>

#include "reports/report.h"
#include "store/records.h"

namespace utilities {

constexpr int kMaxGraphMonths = 12;  // twelve paired columns fill the screen's width
constexpr int kChartLines = 20;      // screen rows 4..23
constexpr int kChartWidth = 79;

// The months a graph covers: `months` calendar months from the first.
struct GraphPeriod {
  int firstMonth = 1;
  int firstYear = 0;  // the stored two-digit year
  int months = kMaxGraphMonths;
};

// The place of a record's month in the period: 0 .. months - 1 within it,
// negative before it, months or more after it.
int MonthIndex(const GraphPeriod& period, int month, int year);
// Sets ctx.startDayNumber / endDayNumber (and the report dates) to the
// first day of the period's first month and the last day of its last.
void SetReportPeriod(const GraphPeriod& period, reports::ReportContext& ctx);

// One row of figures of a chart: a value per month (columns) or per
// purchase group (rows), drawn with `fill`.
struct Series {
  std::string name;
  std::string fill;  // one CP437 character
  std::vector<double> values;
};

struct Chart {
  std::string title;
  bool rows = false;                // horizontal bars, one per label
  std::vector<std::string> labels;  // one per month (columns) or per bar (rows)
  std::vector<int> years;           // columns: the full year of each month
  std::vector<Series> bars;         // columns: one series, or two side by side
  Series net;                       // columns: a mark per month (no values: none)
  std::string summary;              // the line under the chart
  std::string note;                 // said when the period has nothing to show
};

// ---- checking ------------------------------------------------------------------------

// Money in (deposits, interest, opening balances) and out (checks,
// withdrawals, cash purchases, credits) per month, and the money out per
// purchase group. A split entry counts as its lines, each in its own group.
struct CheckingFigures {
  std::vector<double> in, out;  // per month of the period
  std::vector<double> spent;    // per purchase group; [0] entries without a known group
  int counted = 0;              // records that went into the figures
};

CheckingFigures StartCheckingFigures(const reports::ReportContext& ctx, const GraphPeriod& period);
void AddCheckingRecord(const reports::ReportContext& ctx, const GraphPeriod& period,
                       const store::EntryRecord& r, CheckingFigures& figures);
// The money in and out chart, then the spending per group (over as many
// charts as its bars need).
std::vector<Chart> CheckingCharts(const reports::ReportContext& ctx, const GraphPeriod& period,
                                  const CheckingFigures& figures);

// ---- investments ---------------------------------------------------------------------

// Each investment account's value at the end of every month (all its
// records move it, whatever kinds are chosen), and the money of the chosen
// kinds put in and taken out per month.
struct InvestmentFigures {
  std::vector<reports::Valuation> valuations;  // [account], as the records so far leave it
  std::vector<std::vector<double>> values;     // [account][month], at the month's end
  std::vector<int> lastMonth;                  // [account]: the last month a value was set
  std::vector<bool> held;                      // [account]: the account has records
  std::vector<double> in, out;                 // per month
  int counted = 0;
};

InvestmentFigures StartInvestmentFigures(const reports::ReportContext& ctx, const GraphPeriod& period);
void AddInvestmentRecord(const reports::ReportContext& ctx, const GraphPeriod& period,
                         const store::EntryRecord& r, InvestmentFigures& figures);
// For all accounts: the total value, the money put in and taken out, then
// each account's value; for one account its value, then its money.
std::vector<Chart> InvestmentCharts(const reports::ReportContext& ctx, const GraphPeriod& period,
                                    InvestmentFigures figures);

// ---- drawing -------------------------------------------------------------------------

// An amount as charts show it, the currency symbol right before the figure
// ("$1,234.50", "-$80.00"); whole units without `cents`.
std::string MoneyText(const std::string& currency, double value, bool cents = true);

// The chart as kChartLines lines of at most kChartWidth CP437 characters;
// amounts with the currency symbol `currency`.
std::vector<std::string> ChartLines(const Chart& chart, const std::string& currency);

// The charts one under the other as a self-contained SVG document (UTF-8).
std::string ChartsSvg(const std::vector<Chart>& charts, const std::string& currency);

}  // namespace utilities
