/*
 * Sets up the body of the three investment reports. PrepareInvestmentReport picks one by the
 * second letter of the report kind. The statement is produced lazily: its step function takes one
 * record per call and keeps its place and running valuation in ReportProgress. The two summaries
 * instead read the records in one pass, add them up per account, and leave finished lines in
 * ctx.prepared for UsePreparedParts. Valuations are built up record by record through
 * AdvanceValuation, so the result depends on the order in which records are applied.
 */
#include "reports/invest.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/kindnames.h"
#include "reports/checkreports.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "ui/basic.h"

namespace reports {
namespace {

using store::EntryRecord;

// Leap days are not allowed for, so 730 days count as exactly 2 years.
constexpr double kDaysPerYear = 365;
// The largest figure that fits the "#####.#%" column of the summary.
constexpr double kLargestReturn = 99999.9;

// Entry 0 of the group names is no account: 4 entries mean 3 accounts. An empty list gives -1, so
// KnownAccount then refuses every number and the tables sized AccountCount + 1 are empty.
int AccountCount(const ReportContext& ctx) { return static_cast<int>(ctx.groupNames.size()) - 1; }

// Records of account 0 or of a number beyond the list belong to no account.
bool KnownAccount(const ReportContext& ctx, int account) {
  return account >= 1 && account <= AccountCount(ctx);
}

std::string AccountName(const ReportContext& ctx, int account) { return ListName(ctx.groupNames, account); }

// ---- account statement ----------------------------------------------------------------

// The second line of a statement record: the record's shares (for a change
// of value the account's shares) and the account's shares; with account
// names asked for, the name leads it and it is always printed.
void StatementSharesLine(const ReportContext& ctx, const EntryRecord& r, const Valuation& v, Lines& out) {
  const double shown = r.Kind == store::kChangeOfValue ? v.shares : r.SeqNo;
  const std::string shares = ui::UsingLine("########.###   ########.###", {shown, v.shares});
  if (Wanted(ctx, 'G'))
    out.push_back({ui::Space(15) + "Name:      " + AccountName(ctx, r.GroupNo) + ui::Space(7) + shares});
  else if (shown != 0 || v.shares != 0)
    out.push_back({ui::Space(53) + shares});
}

// False means the records have run out. A record of another account, or one filtered out, returns
// true with nothing added to the lines, so an empty result is not the end of the report.
bool OneAccountStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  const EntryRecord* record = RecordAt(ctx.records, p.next);
  if (record == nullptr) return false;
  const EntryRecord r = *record;
  const int32_t at = p.next++;
  const float day = DayOf(r);
  CheckOrder(ctx, at, r, day);
  // The order check comes before this filter, so records of other accounts are checked too.
  if (r.GroupNo != ctx.params.group) return true;
  // Every record of the account moves its value, whatever its date.
  AdvanceValuation(p.valuation, r);
  if (!InPeriod(ctx, day) || !Wanted(ctx, r.Kind)) return true;
  const std::string& cur = ctx.currency;
  // The printed record number is the file position less 2: position 3 prints as 1. The value shown
  // is the one after this record has been applied.
  out.push_back(
      {ui::Using("##### ", at - 2) + DateText(r) +
       ui::UsingLine(" \\     \\    \\                       \\  !#######.##   !########.##",
                     {forms::TypeName(r, true), r.Remark, cur, r.Amount, cur, p.valuation.value})});
  StatementSharesLine(ctx, r, p.valuation, out);
  return true;
}

// Keeps no valuation, because ReportProgress is advanced for a single account only. Each line
// therefore shows the record's own amount and shares, not a running value.
bool AllAccountsStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  const EntryRecord* record = RecordAt(ctx.records, p.next);
  if (record == nullptr) return false;
  const EntryRecord r = *record;
  const int32_t at = p.next++;
  const float day = DayOf(r);
  CheckOrder(ctx, at, r, day);
  if (!InPeriod(ctx, day) || !Wanted(ctx, r.Kind)) return true;
  out.push_back(
      {ui::Using("##### ", at - 2) + DateText(r) +
       ui::UsingLine(
           " \\     \\  ### \\                       \\  !#######.## ########.###",
           {forms::TypeName(r, true), r.GroupNo, r.Remark, ctx.currency, r.Amount, r.SeqNo})});
  if (Wanted(ctx, 'G'))
    out.push_back({ui::Space(15) + "Name:      " + AccountName(ctx, r.GroupNo)});
  return true;
}

void PrepareStatement(ReportContext& ctx, ReportBody& body) {
  const std::string& cur = ctx.currency;
  if (AllGroups(ctx)) {
    body.title = "INVESTMENT REPORT FOR ALL ACCOUNTS";
    body.columns = {" REC    ENTRY   ENTRY  AC'T       REMARKS                " + cur + "/SHARE    # OF SHARES",
                    " NO.    DATE    TYPE   NO."};
    body.step = AllAccountsStep;
    return;
  }
  body.title = "INVESTMENT REPORT FOR " + TitleName(AccountName(ctx, ctx.params.group));
  body.columns = {" REC    ENTRY   ENTRY            REMARKS                 " + cur + "/SHARE        " + cur + " VALUE",
                  " NO.    DATE    TYPE" + ui::Space(36) + "& SHARES    # OF SHARES"};
  body.step = OneAccountStep;
}

// ---- account activity summary ---------------------------------------------------------

struct AccountActivity {
  // Carried on through records after the end date as well, so it ends as the "Current Value" of
  // the report.
  Valuation valuation;
  // The value after the last record read that is dated before the period; 0 when there is none.
  double startValue = 0;
  // Follows startValue until a record falls within the period, so an account without activity
  // there ends at its start value.
  double endValue = 0;
  // Row k (within the period) and k + 20 (outside it) of a kind's money,
  // k + 1 and k + 21 of its shares.
  std::array<double, 41> rows{};
};

// The row of a kind: P 1, S 3, F 5, I 7, N 9, D 11, V 13, E 15; 0 for the
// kinds without one (a change of value moves no money or shares).
int ActivityRow(char kind) {
  // Positions are doubled to leave the even row after each kind for its shares: F at position 2
  // gives 5 for money and 6 for shares. The highest row used is 15 + 20 + 1 = 36, inside the 41 of
  // the array.
  constexpr std::string_view kKinds = "PSFINDVE";
  const size_t at = kKinds.find(kind);
  return kind == '\0' || at == std::string_view::npos ? 0 : static_cast<int>(at) * 2 + 1;
}

// The result is indexed by account number, so entry 0 stays unused. With one account chosen the
// other entries keep their zeros.
std::vector<AccountActivity> GatherActivity(ReportContext& ctx) {
  std::vector<AccountActivity> accounts(static_cast<size_t>(AccountCount(ctx) + 1));
  ForEachRecord(ctx, [&](int32_t, const EntryRecord& r, float day) {
    // This test must come before the lookup below, which does not check its index.
    if (r.Kind == store::kDeleted || !KnownAccount(ctx, r.GroupNo)) return;
    if (!AllGroups(ctx) && r.GroupNo != ctx.params.group) return;
    AccountActivity& a = accounts[r.GroupNo];
    AdvanceValuation(a.valuation, r);
    const bool within = InPeriod(ctx, day);
    if (day < ctx.startDayNumber) a.startValue = a.endValue = a.valuation.value;
    if (within) a.endValue = a.valuation.value;
    const int k = ActivityRow(r.Kind);
    if (k == 0) return;
    // "Outside" takes in records before and after the period alike; adding both rows gives the
    // figure for the entire account.
    const size_t row = static_cast<size_t>(within ? k : k + 20);
    a.rows[row] += InvestmentMoney(r);
    if (r.SeqNo != 0) a.rows[row + 1] += r.SeqNo;
  });
  return accounts;
}

std::vector<std::string> ActivityColumns(const ReportContext& ctx) {
  const std::string& rule = ctx.ruleChar;
  return {ui::Space(21) + "[Within Time Frame]" + ui::Space(11) + "[For Entire Account]",
          " Transaction       # of Shares     Total " + ctx.currency + "       # of Shares    Total " + ctx.currency,
          ui::Space(1) + ui::Repeat(rule, 16) + "  " + ui::Repeat(rule, 11) + "   " + ui::Repeat(rule, 11) + "     " +
              ui::Repeat(rule, 11) + "   " + ui::Repeat(rule, 11)};
}

// Takes its own copy of the activity because the fee rows are merged in place before printing.
Lines ActivityLines(const ReportContext& ctx, AccountActivity a) {
  auto& rows = a.rows;
  // Must be read before the merge below. With a purchase of 1000 and a fee of 20 taken from the
  // account, the value is 980 and the profit -20; after the merge the fee would be subtracted a
  // second time, giving -40.
  const double brokerFees = rows[5] + rows[25];
  // Fees of both kinds show together.
  rows[5] += rows[15];
  rows[6] += rows[16];
  rows[25] += rows[35];
  rows[26] += rows[36];
  const double current = a.valuation.value;
  // Fees paid from the account have already lowered its value.
  const double profit = current - (rows[1] + rows[21]) - brokerFees + (rows[3] + rows[23]) +
                        (rows[9] + rows[29]) + (rows[13] + rows[33]);
  // The change in value not explained by money put in, taken out or reinvested during the period.
  // Start 1000, end 1500, purchases 300 and reinvested dividends 50 leave a gain of 150.
  const double gains = a.endValue - a.startValue - rows[1] + rows[3] - rows[7] - rows[11];

  const std::string& cur = ctx.currency;
  Lines out;
  // k is the money row of a kind and k + 1 its share row. The left pair of columns shows the
  // period, the right pair adds the rows 20 further on for the entire account.
  auto withShares = [&](const std::string& label, size_t k) {
    out.push_back({ui::UsingLine(" \\               \\ ########.##   !#######.##     ########.##   !#######.##",
                                 {label, rows[k + 1], cur, rows[k], rows[k + 1] + rows[k + 21], cur,
                                  rows[k] + rows[k + 20]})});
    out.push_back({""});
  };
  auto moneyOnly = [&](const std::string& label, size_t k) {
    out.push_back({ui::UsingLine(" \\               \\               !#######.##                   !#######.##",
                                 {label, cur, rows[k], cur, rows[k] + rows[k + 20]})});
    out.push_back({""});
  };
  withShares("Purchases:", 1);
  withShares("Dividend (reinv):", 11);
  withShares("Dividend  (paid):", 13);
  moneyOnly("Interest (reinv):", 7);
  moneyOnly("Interest  (paid):", 9);
  moneyOnly("Fees (all):", 5);
  withShares("Sales:", 3);
  out.push_back({ui::Space(1) + ui::Repeat(ctx.ruleChar, 74)});
  out.push_back({ui::UsingLine(" Start date value: !#######.##             Current Value:      !#######.##",
                               {cur, a.startValue, cur, current})});
  out.push_back({ui::UsingLine(" End   date value: !#######.##             Potential Profits:  !#######.##",
                               {cur, a.endValue, cur, profit})});
  // Padding to 42 characters keeps the note in the same column whatever the width of the formatted
  // amount.
  out.push_back({ui::LSet(ui::UsingLine(" Gains during time:!#######.##", {cur, gains}), 42) +
                 " [Gain is not for tax use] "});
  return out;
}

void PrepareActivity(ReportContext& ctx, ReportBody& body) {
  const std::vector<AccountActivity> accounts = GatherActivity(ctx);
  ctx.prepared.clear();
  auto addPart = [&](int account) {
    ctx.prepared.push_back({"INVESTMENT SUMMARY FOR " + TitleName(AccountName(ctx, account)), ActivityColumns(ctx),
                            ActivityLines(ctx, accounts[static_cast<size_t>(account)])});
  };
  if (!AllGroups(ctx)) {
    // A chosen account that is not in the list gets no part, since its number could not index the
    // gathered table.
    if (KnownAccount(ctx, ctx.params.group)) addPart(ctx.params.group);
  } else {
    for (int account = 1; account <= AccountCount(ctx); ++account) addPart(account);
  }
  UsePreparedParts(ctx, body);
  body.headingOnEveryScreenPage = true;
}

// ---- summary of all accounts ------------------------------------------------------------

struct AccountSummary {
  Valuation valuation;
  // Money of the paying-out kinds less purchases, so it is negative while more has gone in than
  // has come back.
  double cashReceived = 0;
  double investedYears = 0;  // money invested times the years it has been in
  double duration = 0;       // years since the account's first record
  bool started = false;
};

// The grand totals by kind: P 1, S 2, I 3, D 4, N 5, V 6, F 7, and fees
// from the account (E) also 7, among the fees; 8 collects the current
// values and 9 the capital gain.
int TotalRow(char kind) {
  // Kinds without a total give 0; their money gathers in totals[0], which BottomLine does not
  // print.
  if (kind == store::kFeeFromAccount) return 7;
  constexpr std::string_view kKinds = "PSIDNVF";
  const size_t at = kKinds.find(kind);
  return kind == '\0' || at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

struct AllAccounts {
  // Indexed by account number; entry 0 stays unused.
  std::vector<AccountSummary> accounts;
  std::array<double, 10> totals{};
};

// Records after the end date are left out altogether, so the "current" values here are those at
// the end date, unlike in the activity summary. The start date plays no part.
AllAccounts GatherSummary(ReportContext& ctx) {
  AllAccounts all;
  all.accounts.resize(static_cast<size_t>(AccountCount(ctx) + 1));
  ForEachRecord(ctx, [&](int32_t, const EntryRecord& r, float day) {
    if (day > ctx.endDayNumber || r.Kind == store::kDeleted || !KnownAccount(ctx, r.GroupNo))
      return;
    AccountSummary& a = all.accounts[r.GroupNo];
    AdvanceValuation(a.valuation, r);
    if (r.Kind == store::kChangeOfValue) return;  // a change of value is no money in or out
    const double money = InvestmentMoney(r);
    all.totals[static_cast<size_t>(TotalRow(r.Kind))] += money;
    if (store::PaysOut(r.Kind)) a.cashReceived += money;
    // Counted back from the end date: a record 73 days before it gives 0.2 years.
    const double years = (ctx.endDayNumber - day) / kDaysPerYear;
    // Only the first record that gets this far sets the duration. Changes of value have already
    // returned, so they do not start the clock.
    if (!a.started) {
      a.started = true;
      a.duration = years;
    }
    // Weights each purchase by its time: 1000 put in half a year before the end date adds 500.
    if (r.Kind == store::kPurchase) {
      a.cashReceived -= money;
      a.investedYears += money * years;
    }
  });
  return all;
}

// The average annual return in percent; 0 without money invested for any time.
double AnnualReturn(const AccountSummary& a) {
  // Also the case when the purchases are dated on the end date itself, where dividing would be by
  // zero.
  if (a.investedYears == 0) return 0;
  // Purchases are already negative in cashReceived. 1000 put in 2 years ago and now worth 1200
  // gives 100 * (1200 - 1000) / 2000 = 10 percent. Only the upper end is limited.
  return std::min(100 * (a.valuation.value + a.cashReceived) / a.investedYears, kLargestReturn);
}

// Expects the sum of the current values in totals[8] already; works on its own copy, so the
// caller's totals stay as they were.
Lines BottomLine(const ReportContext& ctx, std::array<double, 10> totals) {
  // Purchases 1000, sales 400, reinvested income 50 and a current value of 800 give a gain of 400
  // - 1000 - 50 + 800 = 150.
  totals[9] = totals[2] - totals[1] - totals[3] - totals[4] + totals[8];
  // The names below put the capital gain eighth and the current value ninth, the reverse of how
  // the totals were gathered.
  std::swap(totals[8], totals[9]);
  // Each name is padded to 16 characters because the loop cuts them out by position: k = 2 takes
  // characters 16 to 31, "SALES". A name of another length would shift those after it.
  constexpr std::string_view kNames =
      "PURCHASES       SALES           INTEREST (reinv)DIVIDEND (reinv)INTEREST (paid) "
      "DIVIDEND (paid) FEES            CAPITAL GAIN    CURRENT VALUE   ";
  Lines out;
  // Nothing of the bottom line stands alone at the foot of a page; on the
  // screen it has a screen of its own.
  out.push_back({"", false, 13, true});
  out.push_back({ui::Repeat(ctx.ruleChar, 79)});
  out.push_back({""});
  out.push_back({ui::Space(27) + "THE BOTTOM LINE"});
  out.push_back({""});
  for (size_t k = 1; k <= 9; ++k) {
    const std::string name(kNames.substr((k - 1) * 16, 16));
    out.push_back({ui::Space(27) + "TOTAL " + name + ":   " +
                   ui::UsingLine("!##########,.##", {ctx.currency, totals[k]})});
  }
  return out;
}

void PrepareSummary(ReportContext& ctx, ReportBody& body) {
  AllAccounts all = GatherSummary(ctx);
  PreparedPart part{"SUMMARY OF ALL INVESTMENTS",
                    {"    Account Name             Current    Total Shares    Duration   Avg Annual",
                     ui::Space(30) + "Value         Owned       (years)      Return "},
                    {}};
  // Accounts without records get a line too, with zeros.
  for (int account = 1; account <= AccountCount(ctx); ++account) {
    const AccountSummary& a = all.accounts[static_cast<size_t>(account)];
    part.lines.push_back({ui::UsingLine("### \\                  \\   !#######.##   #######.###      ###.#     #####.#%",
                                        {account, AccountName(ctx, account), ctx.currency, a.valuation.value,
                                         a.valuation.shares, a.duration, AnnualReturn(a)})});
    // Completes totals[8], so this loop has to finish before BottomLine is called.
    all.totals[8] += a.valuation.value;
  }
  for (ReportLine& line : BottomLine(ctx, all.totals)) part.lines.push_back(std::move(line));
  ctx.prepared = {std::move(part)};
  UsePreparedParts(ctx, body);
}

}  // namespace

bool IsInvestmentReport(const std::string& kind) { return kind == "Id" || kind == "I1" || kind == "Is"; }

// SeqNo holds the shares in these records and Amount is then the value per share: 10 shares at
// 12.50 give 125.
double InvestmentMoney(const EntryRecord& r) { return r.SeqNo != 0 ? r.SeqNo * r.Amount : r.Amount; }

// Updates value, price and shares in place, so each call builds on the one before and records must
// be passed in file order.
void AdvanceValuation(Valuation& v, const EntryRecord& r) {
  store::ApplyInvestmentRecord(v.value, v.price, v.shares, r);
}

// The body is reset first so that no title, columns or flags of an earlier report remain. The kind
// must have its second letter; anything other than "d" or "1" falls to the summary of all
// accounts.
void PrepareInvestmentReport(ReportContext& ctx, ReportBody& body) {
  body = ReportBody{};
  const char letter = ctx.params.kind[1];
  if (letter == 'd')
    PrepareStatement(ctx, body);
  else if (letter == '1')
    PrepareActivity(ctx, body);
  else
    PrepareSummary(ctx, body);
}

}  // namespace reports
