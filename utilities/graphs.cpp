/*
 * Gathers checking and investment records into figures by month and turns these into charts. Both
 * follow the same order: a Start function sizes the figures, an Add function takes the records one
 * at a time, and a Charts function builds the charts at the end. Checking figures are plain sums,
 * while investment values are carried on from record to record, so there the order of the records
 * counts. Months are held in slots 0 to months - 1, counted from the start of the period by
 * MonthIndex.
 */
#include "utilities/graphs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/cp437.h"
#include "reports/checkreports.h"
#include "reports/invest.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace utilities {

using store::EntryRecord;

namespace {

constexpr int kGroupBarsPerChart = 16;
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Months are counted in one unbroken run, so a change of year needs no special case: December 1999
// is 1999 * 12 + 11 = 23999 and January 2000 is 24000.
int AbsoluteMonth(int month, int year) { return ui::FullYear(year) * 12 + (month - 1); }

// The month of the period after `index` months, as (month, stored year).
void MonthAt(const GraphPeriod& period, int index, int& month, int& year) {
  // The reverse of AbsoluteMonth. From November 1999 an index of 3 gives 23998 + 3 = 24001; the
  // remainder by 12 is 1, so the month is 2, and 24001 / 12 = 2000 is stored as year 0.
  const int absolute = AbsoluteMonth(period.firstMonth, period.firstYear) + index;
  month = absolute % 12 + 1;
  year = (absolute / 12) % 100;
}

void MonthLabels(const GraphPeriod& period, Chart& chart) {
  for (int k = 0; k < period.months; ++k) {
    int month = 1, year = 0;
    MonthAt(period, k, month, year);
    chart.labels.push_back(kMonthNames[month - 1]);
    chart.years.push_back(ui::FullYear(year));
  }
}

size_t Slot(int index) { return static_cast<size_t>(index); }

// ---- checking ----------------------------------------------------------------------

// The kind a record counts as: a split line as its main record's kind; none
// ('\0') for split main records (their lines count), memos, budgets and
// deleted records.
char CountedKind(const EntryRecord& r) {
  if (r.Kind == store::kSplitLine) return r.LinkMark;
  if (reports::IsSplitMain(r) || store::NotInGraph(r.Kind)) return '\0';
  return r.Kind;
}

bool MoneyIn(char kind) { return store::GraphSign(kind) > 0; }
bool MoneyOut(char kind) { return store::GraphSign(kind) < 0; }

bool CheckingRecordChosen(const reports::ReportContext& ctx, const EntryRecord& r, char kind) {
  if (kind == '\0' || !reports::SubAccountChosen(ctx, r)) return false;
  if (!reports::PassesFlagFilters(ctx, r, kind) || !reports::Wanted(ctx, kind)) return false;
  // A split line has to pass twice: `kind` is its main record's kind, tested above, and split
  // lines themselves must be wanted too.
  if (r.Kind == store::kSplitLine && !reports::Wanted(ctx, store::kSplitLine)) return false;
  return reports::AllGroups(ctx) || r.GroupNo == ctx.params.group;
}

std::string GroupLabel(const reports::ReportContext& ctx, size_t group) {
  if (group == 0) return "    (no group)";
  return ui::Using("### ", static_cast<double>(group)) + reports::ListName(ctx.groupNames, static_cast<int>(group));
}

std::string Subject(const reports::ReportContext& ctx) {
  const std::string name = reports::TitleName(ctx.accountName);
  return name.empty() ? "" : " - " + name;
}

// ---- investments --------------------------------------------------------------------

int InvestmentAccounts(const reports::ReportContext& ctx) { return static_cast<int>(ctx.groupNames.size()) - 1; }

// Values of the months after an account's last record carry its value on.
void CarryValues(InvestmentFigures& f, size_t account, int upTo, double value) {
  // Fills the months between the last one set and `upTo`, which is itself left alone. lastMonth
  // starts at -1, so an account with nothing set yet is filled from slot 0. The caller has to move
  // lastMonth on afterwards.
  for (int k = f.lastMonth[account] + 1; k < upTo; ++k) f.values[account][Slot(k)] = value;
}

Chart ValueChart(const std::string& title, const GraphPeriod& period, const std::vector<double>& values,
                 const std::string& currency) {
  Chart chart;
  chart.title = title;
  MonthLabels(period, chart);
  chart.bars.push_back({"Value at the end of the month", "▓"_cp, values});
  const double last = values.empty() ? 0 : values.back();
  chart.summary = "Value at the end of the period: " + (MoneyText(currency, last));
  return chart;
}

}  // namespace

// The result is negative before the period and `months` or more after it, so callers test it
// before using it as a slot.
int MonthIndex(const GraphPeriod& period, int month, int year) {
  return AbsoluteMonth(month, year) - AbsoluteMonth(period.firstMonth, period.firstYear);
}

void SetReportPeriod(const GraphPeriod& period, reports::ReportContext& ctx) {
  int month = 1, year = 0;
  // The period needs at least one month. Three months from November 1999 make the report run from
  // 1 November 1999 to 31 January 2000. The day numbers below are worked out from the same dates,
  // so that both forms of the range agree.
  MonthAt(period, period.months - 1, month, year);
  auto& p = ctx.params;
  p.startMonth = static_cast<int16_t>(period.firstMonth);
  p.startDay = 1;
  p.startYear = static_cast<int16_t>(period.firstYear);
  p.endMonth = static_cast<int16_t>(month);
  p.endDay = static_cast<int16_t>(ui::DaysInMonth(month, year));
  p.endYear = static_cast<int16_t>(year);
  ctx.startDayNumber = ui::DayNumberOf(p.startMonth, p.startDay, p.startYear);
  ctx.endDayNumber = ui::DayNumberOf(p.endMonth, p.endDay, p.endYear);
}

CheckingFigures StartCheckingFigures(const reports::ReportContext& ctx, const GraphPeriod& period) {
  CheckingFigures f;
  f.in.assign(Slot(period.months), 0);
  f.out.assign(Slot(period.months), 0);
  // There is at least one slot even without names, because AddCheckingRecord puts amounts of
  // unknown groups in spent[0].
  f.spent.assign(ctx.groupNames.empty() ? 1 : ctx.groupNames.size(), 0);
  return f;
}

void AddCheckingRecord(const reports::ReportContext& ctx, const GraphPeriod& period, const EntryRecord& r,
                       CheckingFigures& f) {
  const char kind = CountedKind(r);
  if (!CheckingRecordChosen(ctx, r, kind)) return;
  const int month = MonthIndex(period, r.Month, r.Year);
  // MonthIndex would take month 13 for January of the next year and month 0 for the December
  // before, so the month itself is checked as well as the index.
  if (month < 0 || month >= period.months || r.Month < 1 || r.Month > 12) return;
  // Amounts read from a damaged file can be anything; they count as nothing.
  const double amount = std::isfinite(r.Amount) ? r.Amount : 0;
  if (MoneyIn(kind)) {
    f.in[Slot(month)] += amount;
  } else if (MoneyOut(kind)) {
    f.out[Slot(month)] += amount;
    const size_t group = r.GroupNo < f.spent.size() ? r.GroupNo : 0;
    f.spent[group] += amount;
  } else {
    return;
  }
  ++f.counted;
}

std::vector<Chart> CheckingCharts(const reports::ReportContext& ctx, const GraphPeriod& period,
                                  const CheckingFigures& f) {
  const std::string& cur = ctx.currency;
  std::vector<Chart> charts;

  Chart flow;
  flow.title = "MONEY IN AND OUT BY MONTH" + Subject(ctx);
  MonthLabels(period, flow);
  flow.bars.push_back({"Money in", "█"_cp, f.in});
  flow.bars.push_back({"Money out", "▒"_cp, f.out});
  Series net{"Net", "■"_cp, {}};
  double totalIn = 0, totalOut = 0;
  for (size_t k = 0; k < f.in.size(); ++k) {
    net.values.push_back(f.in[k] - f.out[k]);
    totalIn += f.in[k];
    totalOut += f.out[k];
  }
  flow.net = net;
  flow.summary = "In " + (MoneyText(cur, totalIn)) + "   Out " + (MoneyText(cur, totalOut)) + "   Net " +
                 (MoneyText(cur, totalIn - totalOut));
  if (f.counted == 0) flow.note = "No entries in this period.";
  charts.push_back(flow);

  std::vector<size_t> groups;
  for (size_t g = 1; g < f.spent.size(); ++g)
    if (f.spent[g] != 0) groups.push_back(g);
  if (!f.spent.empty() && f.spent[0] != 0) groups.push_back(0);
  const std::string title = "SPENDING BY PURCHASE GROUP" + Subject(ctx);
  const std::string summary = "Total spent " + (MoneyText(cur, totalOut));
  size_t first = 0;
  // The loop runs once even without groups, so that there is a chart to carry the note. Twenty
  // groups give two charts, of 16 and 4 bars, each with the summary for all groups.
  do {
    Chart bars;
    bars.rows = true;
    bars.title = first == 0 ? title : title + " (continued)";
    Series spent{"Money out", "█"_cp, {}};
    for (size_t k = first; k < groups.size() && k < first + kGroupBarsPerChart; ++k) {
      bars.labels.push_back(GroupLabel(ctx, groups[k]));
      spent.values.push_back(f.spent[groups[k]]);
    }
    bars.bars.push_back(spent);
    bars.summary = summary;
    if (groups.empty()) bars.note = "No money went out in this period.";
    charts.push_back(bars);
    first += kGroupBarsPerChart;
  } while (first < groups.size());
  return charts;
}

InvestmentFigures StartInvestmentFigures(const reports::ReportContext& ctx, const GraphPeriod& period) {
  InvestmentFigures f;
  // Slot 0 stays unused so that account numbers serve as indexes. The max covers an empty name
  // list, for which InvestmentAccounts gives -1.
  const size_t accounts = Slot(std::max(0, InvestmentAccounts(ctx)) + 1);
  f.valuations.assign(accounts, {});
  f.values.assign(accounts, std::vector<double>(Slot(period.months), 0));
  f.lastMonth.assign(accounts, -1);
  f.held.assign(accounts, false);
  f.in.assign(Slot(period.months), 0);
  f.out.assign(Slot(period.months), 0);
  return f;
}

void AddInvestmentRecord(const reports::ReportContext& ctx, const GraphPeriod& period, const EntryRecord& r,
                         InvestmentFigures& f) {
  if (r.Kind == store::kDeleted || r.GroupNo < 1 || r.GroupNo >= f.values.size()) return;
  if (!reports::AllGroups(ctx) && r.GroupNo != ctx.params.group) return;
  const int month = MonthIndex(period, r.Month, r.Year);
  if (month >= period.months) return;  // after the period: its value is not shown
  const size_t account = r.GroupNo;
  reports::Valuation& v = f.valuations[account];
  // The old value is taken before AdvanceValuation changes `v`, because it fills the months since
  // the last record. With 100 brought in from before the period and a first record in slot 3 that
  // makes it 150, slots 0 to 2 get 100 and slot 3 gets 150.
  const double before = v.value;
  reports::AdvanceValuation(v, r);
  f.held[account] = true;
  // Records from before the period only move the valuation on, which gives the value the period
  // opens with.
  if (month >= 0) {
    // A record out of date order lands in the latest month already set.
    const int at = std::max(month, f.lastMonth[account]);
    CarryValues(f, account, at, before);
    f.values[account][Slot(at)] = v.value;
    f.lastMonth[account] = at;
  }
  // The value follows records of all kinds, but the money sums take only the wanted ones. They use
  // the record's own month, even where its value went to a later slot.
  if (month < 0 || !reports::Wanted(ctx, r.Kind)) return;
  const double money = reports::InvestmentMoney(r);
  if (!std::isfinite(money)) return;
  const int sign = store::InvestmentGraphSign(r.Kind);
  if (sign > 0)
    f.in[Slot(month)] += money;
  else if (sign < 0)
    f.out[Slot(month)] += money;
  else return;
  ++f.counted;
}

std::vector<Chart> InvestmentCharts(const reports::ReportContext& ctx, const GraphPeriod& period,
                                    InvestmentFigures f) {
  const std::string& cur = ctx.currency;
  std::vector<double> total(Slot(period.months), 0);
  std::vector<size_t> shown;
  for (size_t a = 1; a < f.values.size(); ++a) {
    // The figures were passed by value, so filling them up to the end of the period leaves the
    // caller's own as they were. An account without records inside the period gets its earlier
    // value in each month.
    CarryValues(f, a, period.months, f.valuations[a].value);
    f.lastMonth[a] = period.months - 1;
    if (!reports::AllGroups(ctx) && static_cast<int>(a) != ctx.params.group) continue;
    // With all accounts chosen, one that has no records up to the end of the period is left out. A
    // single chosen account is kept, and its chart carries a note instead.
    if (!f.held[a] && reports::AllGroups(ctx)) continue;
    shown.push_back(a);
    for (size_t k = 0; k < total.size(); ++k) total[k] += f.values[a][k];
  }

  Chart money;
  money.title = "MONEY PUT IN AND TAKEN OUT BY MONTH";
  MonthLabels(period, money);
  money.bars.push_back({"Put in (P I D)", "█"_cp, f.in});
  money.bars.push_back({"Taken out (S N V F E)", "▒"_cp, f.out});
  money.net.name = "Net";
  money.net.fill = "■"_cp;
  double totalIn = 0, totalOut = 0;
  for (size_t k = 0; k < f.in.size(); ++k) {
    money.net.values.push_back(f.in[k] - f.out[k]);
    totalIn += f.in[k];
    totalOut += f.out[k];
  }
  money.summary = "Put in " + (MoneyText(cur, totalIn)) + "   Taken out " + (MoneyText(cur, totalOut));
  if (f.counted == 0) money.note = "No records of the chosen kinds in this period.";

  auto name = [&](size_t a) { return reports::TitleName(reports::ListName(ctx.groupNames, static_cast<int>(a))); };
  std::vector<Chart> charts;
  if (reports::AllGroups(ctx)) {
    Chart all = ValueChart("TOTAL VALUE OF ALL INVESTMENT ACCOUNTS", period, total, cur);
    if (shown.empty()) all.note = "The investment file holds no records of a named account.";
    charts.push_back(all);
    money.title += " - ALL ACCOUNTS";
    charts.push_back(money);
    for (size_t a : shown) charts.push_back(ValueChart("VALUE OF " + name(a), period, f.values[a], cur));
  } else {
    // For a single account the total is that account's own values, since the loop above added no
    // other.
    Chart one = ValueChart("VALUE OF " + name(Slot(ctx.params.group)), period, total, cur);
    if (f.held.size() <= Slot(ctx.params.group) || !f.held[Slot(ctx.params.group)])
      one.note = "This account has no records.";
    charts.push_back(one);
    money.title += " - " + name(Slot(ctx.params.group));
    charts.push_back(money);
  }
  return charts;
}

}  // namespace utilities
