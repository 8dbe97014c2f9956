#include "reports/budget.h"

#include <vector>

#include "reports/checkreports.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace reports {
namespace {

using store::EntryRecord;

constexpr double kDaysPerMonth = 30.4;

bool Monthly(const ReportContext& ctx) { return ctx.params.kind[1] == 'M' || ctx.params.kind[1] == 'm'; }

// The TaxFlag of the budget records the report reads: "M" monthly, "Y" yearly.
char Frequency(const ReportContext& ctx) { return Monthly(ctx) ? 'M' : 'Y'; }

int GroupCount(const ReportContext& ctx) { return static_cast<int>(ctx.groupNames.size()) - 1; }

// Records of group 0 or of a number beyond the list belong to no group.
bool KnownGroup(const ReportContext& ctx, int group) { return group >= 1 && group <= GroupCount(ctx); }

// A deposit group: money coming in counts as money going out elsewhere.
bool DepositGroup(const ReportContext& ctx, int group) {
  const std::string& name = ctx.groupNames[static_cast<size_t>(group)];
  return !name.empty() && name[0] == '^';
}

// A monthly report covers the calendar month of its start date, from day 1:
// the budget in force, the sums to date and the period then meet without
// counting any day twice.
void SetPeriod(ReportContext& ctx) {
  ReportParams& p = ctx.params;
  if (Monthly(ctx)) {
    p.startDay = 1;
    p.endMonth = p.startMonth;
    p.endYear = p.startYear;
    p.endDay = static_cast<int16_t>(ui::DaysInMonth(p.startMonth, p.startYear));
  }
  ctx.startDayNumber = ui::DayNumberOf(p.startMonth, p.startDay, p.startYear);
  ctx.endDayNumber = ui::DayNumberOf(p.endMonth, p.endDay, p.endYear);
}

// ---- summaries --------------------------------------------------------------------

struct GroupSums {
  double budget = 0;  // the budget in force at the start date
  double spent = 0;   // signed sum within the period
  double toDate = 0;  // signed sum from 1 January to the day before the start
};

// The kind a record counts as in a summary: a split line as its main
// record's kind; '\0' for records a summary leaves out (split main
// records, memos, deleted records, opening balances).
char SummaryKind(const EntryRecord& r) {
  if (r.Kind == store::kSplitLine) return r.LinkMark;
  if (IsSplitMain(r) || store::NotInSummary(r.Kind)) return '\0';
  return r.Kind;
}

std::vector<GroupSums> SumGroups(ReportContext& ctx) {
  std::vector<GroupSums> sums(static_cast<size_t>(GroupCount(ctx) + 1));
  const char frequency = Frequency(ctx);
  const float yearStart = ui::DayNumberOf(1, 1, ctx.params.startYear);
  ForEachRecord(ctx, [&](int32_t, const EntryRecord& r, float day) {
    const char kind = SummaryKind(r);
    if (kind == '\0' || !SubAccountChosen(ctx, r) || !KnownGroup(ctx, r.GroupNo)) return;
    GroupSums& group = sums[r.GroupNo];
    if (kind == store::kBudget) {
      if (r.TaxFlag == frequency && day <= ctx.startDayNumber) group.budget = r.Amount;
      return;
    }
    const double amount =
        store::SummarySign(kind) * (DepositGroup(ctx, r.GroupNo) ? -1 : 1) * r.Amount;
    if (day >= yearStart && day < ctx.startDayNumber) group.toDate += amount;
    if (InPeriod(ctx, day)) group.spent += amount;
  });
  return sums;
}

std::vector<std::string> SummaryColumns(const ReportContext& ctx, bool deposits) {
  const std::string& cur = ctx.currency;
  const std::string& rule = ctx.ruleChar;
  const std::string h = "  " + ui::Repeat(rule, 12);
  const std::string lead = ui::Repeat(rule, 3) + " " + ui::Repeat(rule, 20);
  if (Monthly(ctx)) {
    return {"No.   " + std::string(deposits ? "Deposit Group        " : "Purchase Group       ") + cur +
                (deposits ? " Budgeted    " : " Budgeted       ") + cur +
                (deposits ? " Deposits   " : " Spent   ") + cur +
                (deposits ? " Difference  " : " Remaining   ") + cur + " Carryover",
            lead + h + h + h + ui::Left(h, 13)};
  }
  return {std::string(deposits ? "No.   Deposit Group        " : "No.   Purchase Group       ") + cur +
              (deposits ? " Budgeted   " : " Budgeted     ") + cur +
              (deposits ? " Deposited  Avg Depos/mo  " : " Spent    Avg Spent/mo   ") + cur +
              (deposits ? " Difference" : " Remaining"),
          lead + "  " + ui::Repeat(rule, 11) + h + h + h};
}

std::string TwoDigits(int n) {
  std::string text = std::to_string(n % 100);
  if (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

std::string SummaryTitle(const ReportContext& ctx) {
  const ReportParams& p = ctx.params;
  const std::string account = TitleName(ctx.accountName);
  if (Monthly(ctx))
    return account + ", MONTHLY BUDGET FOR: " + TwoDigits(p.startMonth) + "/" + TwoDigits(p.startYear);
  return account + ", YEARLY BUDGET:" + ui::Str(p.startMonth) + "/" + TwoDigits(p.startYear) + " - " +
         ui::Str(p.endMonth) + "/" + TwoDigits(p.endYear);
}

// Months of a yearly summary's period, for the average per month.
double PeriodMonths(const ReportContext& ctx) {
  const double months = (ctx.endDayNumber - ctx.startDayNumber + 1) / kDaysPerMonth;
  return months <= 0 ? 1 : months;
}

constexpr const char* kSummaryMask =
    "\\                  \\  ########.##  #########.##  #########.##  #########.##";

// One section of a summary: the ordinary groups (section 1) or the deposit
// groups (section 2), each group in number order, then the totals row.
PreparedPart SummarySection(const ReportContext& ctx, const std::vector<GroupSums>& sums, bool deposits) {
  PreparedPart part{SummaryTitle(ctx), SummaryColumns(ctx, deposits), {}};
  const double sign = deposits ? -1 : 1;
  const bool monthly = Monthly(ctx);
  const double months = PeriodMonths(ctx);
  auto line = [&](const std::string& number, const std::string& name, double budget, double spent,
                  double carryover) {
    const double third = monthly ? sign * (budget - spent) : spent / months;
    const double fourth = monthly ? sign * carryover : sign * (budget - spent);
    return number + ui::UsingLine(kSummaryMask, {name, budget, spent, third, fourth});
  };
  GroupSums total;
  double totalCarryover = 0;
  for (int g = 1; g <= GroupCount(ctx); ++g) {
    if (DepositGroup(ctx, g) != deposits) continue;
    const GroupSums& s = sums[static_cast<size_t>(g)];
    const double carryover = ctx.params.startMonth * s.budget - s.toDate - s.spent;
    part.lines.push_back({line(ui::Using("### ", g), ListName(ctx.groupNames, g), s.budget, s.spent, carryover)});
    total.budget += s.budget;
    total.spent += s.spent;
    totalCarryover += carryover;
  }
  part.lines.push_back({ui::Space(80)});
  part.lines.push_back({line(ui::Space(4), "TOTAL:", total.budget, total.spent, totalCarryover)});
  return part;
}

void PrepareSummary(ReportContext& ctx, ReportBody& body) {
  const std::vector<GroupSums> sums = SumGroups(ctx);
  ctx.prepared = {SummarySection(ctx, sums, false), SummarySection(ctx, sums, true)};
  UsePreparedParts(ctx, body);
  body.datedTitle = false;
  body.headingOnEveryScreenPage = true;
  body.nextPartPrompt = "PgDn for Deposit Report";
  body.partBreak = PaperPartBreak::SameSheet;
}

// ---- details ------------------------------------------------------------------------

// Where one group's details stand during the pass.
struct GroupDetails {
  bool budgetKept = false;   // a budget record in force was met
  bool budgetShown = false;  // its line went out
  EntryRecord budget;
  int32_t budgetAt = 0;
  ReportProgress progress;   // the running total and the last record printed
  Lines lines;
};

void DetailRecord(ReportContext& ctx, GroupDetails& g, const EntryRecord& r, int32_t at, float day,
                  bool deposit) {
  if (r.Kind == store::kBudget && r.TaxFlag == Frequency(ctx) && day <= ctx.startDayNumber) {
    g.budgetKept = true;
    g.budget = r;
    g.budgetAt = at;
    g.progress.running = r.Amount;
    return;
  }
  if (day < ctx.startDayNumber || IsSplitMain(r)) return;
  const char kind = r.Kind == store::kSplitLine ? r.LinkMark : r.Kind;
  if (!Printable(ctx, g.progress, r, at, day, kind)) return;
  const int sign = store::RegisterSign(kind);
  if (sign != 0) g.progress.running += (sign < 0 ? -r.Amount : r.Amount) * (deposit ? -1 : 1);
  if (kind == store::kBudget) return;  // the budget in force is the line that shows budgets
  // The budget goes out just before the group's first line.
  if (g.budgetKept && !g.budgetShown) {
    g.budgetShown = true;
    g.lines.push_back({RegisterLine(g.budget, g.budgetAt, true, Shown(ctx, g.budget.Amount))});
  }
  if (r.Kind == store::kMemo) {
    AddMemoLine(ctx, at, false, g.lines);
  } else {
    g.lines.push_back({RegisterLine(r, at, true, Shown(ctx, g.progress.running))});
    AddNameLines(ctx, r, g.lines);
  }
  g.progress.lastPrinted = at;
}

// The details of every group asked for, gathered in one pass over the file.
std::vector<GroupDetails> GatherDetails(ReportContext& ctx) {
  std::vector<GroupDetails> groups(static_cast<size_t>(GroupCount(ctx) + 1));
  const int chosen = ctx.params.group;
  bool secondMemo = false;  // the record is the second of a memo's two records
  ForEachRecord(ctx, [&](int32_t at, const EntryRecord& inBlock, float day) {
    const EntryRecord r = inBlock;  // a memo's text read next may move the block
    const bool skip = secondMemo;
    secondMemo = r.Kind == store::kMemo && !secondMemo;
    if (skip || !SubAccountChosen(ctx, r) || !KnownGroup(ctx, r.GroupNo)) return;
    if (chosen != kAllGroups && r.GroupNo != chosen) return;
    DetailRecord(ctx, groups[r.GroupNo], r, at, day, DepositGroup(ctx, r.GroupNo));
  });
  return groups;
}

std::string DetailTitle(const ReportContext& ctx, int group) {
  return std::string(Monthly(ctx) ? "MONTHLY BUDGET:  " : "YEARLY BUDGET:  ") +
         TitleName(ListName(ctx.groupNames, group)) + ", " + TitleName(ctx.accountName);
}

void PrepareDetails(ReportContext& ctx, ReportBody& body) {
  ctx.params.heading.clear();  // the details always carry their own title
  std::vector<GroupDetails> groups = GatherDetails(ctx);
  const std::vector<std::string> columns = RegisterColumns("       TOTAL");
  ctx.prepared.clear();
  for (int g = 1; g <= GroupCount(ctx); ++g) {
    Lines& lines = groups[static_cast<size_t>(g)].lines;
    if (!lines.empty()) ctx.prepared.push_back({DetailTitle(ctx, g), columns, std::move(lines)});
  }
  // With no line at all the report still shows its heading, so that it is
  // seen to have found nothing.
  if (ctx.prepared.empty()) {
    const int first = ctx.params.group == kAllGroups ? 1 : ctx.params.group;
    ctx.prepared.push_back({DetailTitle(ctx, first), columns, {}});
  }
  UsePreparedParts(ctx, body);
  body.partBreak = PaperPartBreak::BlankLines;
}

}  // namespace

bool IsBudgetReport(const std::string& kind) {
  return kind == "CM" || kind == "Cm" || kind == "CY" || kind == "Cy";
}

void PrepareBudgetReport(ReportContext& ctx, ReportBody& body) {
  body = ReportBody{};
  SetPeriod(ctx);
  if (ctx.params.kind[1] == 'M' || ctx.params.kind[1] == 'Y')
    PrepareSummary(ctx, body);
  else
    PrepareDetails(ctx, body);
}

}  // namespace reports
