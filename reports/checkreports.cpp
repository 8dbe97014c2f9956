#include "reports/checkreports.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "forms/kindnames.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/windows.h"

namespace reports {
namespace {

using state::G;
using store::EntryRecord;

// The largest value the last column shows; beyond it the column shows this.
constexpr double kLargestShown = 9999999.99;
constexpr int kMemoIndent = 14;

}  // namespace

// ---- record tests shared by the reports of every file -------------------------

// Records come in date order, so the day number of the date met last is
// kept for the next record.
float DayOf(const EntryRecord& r) {
  static int kept = -1;
  static float day = 0;
  const int key = (r.Month << 16) | (r.Day << 8) | r.Year;
  if (key != kept) {
    day = ui::DayNumberOf(r.Month, r.Day, r.Year);
    kept = key;
  }
  return day;
}

bool InPeriod(const ReportContext& ctx, float day) {
  return day >= ctx.startDayNumber && day <= ctx.endDayNumber;
}

bool SubAccountChosen(const ReportContext& ctx, const EntryRecord& r) {
  const std::string& chosen = ctx.params.subAccounts;
  if (chosen.size() == 1 && chosen[0] == '\0') return true;
  return chosen.find(static_cast<char>(r.SubAcct)) != std::string::npos;
}

bool AllGroups(const ReportContext& ctx) { return ctx.params.group == kAllGroups; }

bool Wanted(const ReportContext& ctx, char kind) { return ui::IsOneOf(kind, ctx.params.typeLetters); }

// A main record whose amount is divided over split lines.
bool IsSplitMain(const EntryRecord& r) {
  return r.Kind != store::kSplitLine && r.Kind != store::kMemo && store::HasSplitLines(r);
}

// The first time the loop reaches a record that is not deleted and is dated
// before the one met last, the engine warns once; records met again when
// the user pages back are not looked at twice.
void CheckOrder(ReportContext& ctx, int32_t fileRecord, const EntryRecord& r, float day) {
  if (!ctx.orderChecking || fileRecord <= ctx.orderCheckedTo) return;
  ctx.orderCheckedTo = fileRecord;
  if (r.Kind == store::kDeleted) return;
  if (day < ctx.lastDayNumber) {
    ctx.outOfOrderFound = true;
    ctx.orderChecking = false;
  }
  ctx.lastDayNumber = day;
}

// The two filters of the selection form.
bool PassesFlagFilters(const ReportContext& ctx, const EntryRecord& r, char kind) {
  if (ctx.params.deductionsOnly && (r.TaxFlag != 'Y' || kind == store::kBudget)) return false;
  if (ctx.params.unreconciledOnly && r.ClearFlag == 'Y') return false;
  return true;
}

// The print tests of the register. `kind` is the record's kind, a split
// line's main kind in a one-group register.
bool Printable(const ReportContext& ctx, const ReportProgress& p, const EntryRecord& r,
               int32_t fileRecord, float day, char kind) {
  if (!InPeriod(ctx, day) || !PassesFlagFilters(ctx, r, kind) || !Wanted(ctx, kind)) return false;
  if ((kind == store::kSplitLine || kind == store::kMemo) && !Wanted(ctx, r.LinkMark)) return false;
  if (kind == store::kMemo && fileRecord - 1 != p.lastPrinted)
    return false;  // its main record printed
  return true;
}

// ---- lines --------------------------------------------------------------------

// The date of a record as lines show it. Records come in date order, so the
// text of the date met last is kept for the next line.
const std::string& DateText(const EntryRecord& r) {
  static int kept = -1;
  static std::string text;
  const int key = (r.Month << 24) | (r.Day << 16) | (r.Year << 8) | (G.Config.DateOrder & 0xFF);
  if (key != kept) {
    text = ui::NumericDate(r.Month, r.Day, r.Year);
    kept = key;
  }
  return text;
}

// A name of a name list, 20 characters without a leading "^"; blank for a
// number outside the list.
std::string ListName(const std::vector<std::string>& names, int k) {
  if (k < 1 || static_cast<size_t>(k) >= names.size()) return ui::Space(20);
  std::string name = names[static_cast<size_t>(k)];
  if (!name.empty() && name[0] == '^') name.erase(0, 1);
  return ui::LSet(name, 20);
}

std::string TitleName(const std::string& name) {
  std::string text = ui::Trim(name);
  if (!text.empty() && text[0] == '^') text.erase(0, 1);
  return ui::Trim(text);
}

// The value the last column shows: a value beyond the column's reach, on
// either side, shows as the largest it can (the running value itself is
// left as it is).
double Shown(ReportContext& ctx, double value) {
  if (value <= kLargestShown && value >= -kLargestShown) return value;
  ctx.overflowFound = true;
  return value < 0 ? -kLargestShown : kLargestShown;
}

// The group and sub-account lines under a record, when asked for.
void AddNameLines(const ReportContext& ctx, const EntryRecord& r, Lines& out) {
  if (Wanted(ctx, 'G'))
    out.push_back({ui::Space(15) + "Group:   " + ListName(ctx.groupNames, r.GroupNo) + ui::Space(36)});
  if (Wanted(ctx, 'X'))
    out.push_back({ui::Space(15) + "SubAct:  " + ListName(ctx.subNames, r.SubAcct) + ui::Space(36)});
}

// The memo of the M record at `fileRecord` (its second record follows).
// Returns false when the memo is not to be printed (its text starts with "@"
// and `showHidden` is off).
// The line is the indent and store::MemoText's 65 characters, put together
// in the line's own buffer: a register holds a memo for many entries.
bool AddMemoLine(ReportContext& ctx, int32_t fileRecord, bool showHidden, Lines& out) {
  const EntryRecord* first = RecordAt(ctx.records, fileRecord);
  if (first == nullptr) return false;
  if (!showHidden && first->Remark.starts_with('@')) return false;
  std::string& line = out.Add().text;
  line.append(kMemoIndent, ' ');
  auto appendHalf = [&line](const EntryRecord& r) {
    line += r.Remark;
    line += r.AmountBytes();
  };
  appendHalf(*first);  // before the next fetch, which may move the block
  const EntryRecord* second = RecordAt(ctx.records, fileRecord + 1);
  if (second != nullptr && second->Kind == store::kMemo) appendHalf(*second);
  line.resize(kMemoIndent + store::kMemoLength, ' ');
  return true;
}

// Prints a memo record of the register or the bills list and skips its
// second record.
void PrintMemo(ReportContext& ctx, ReportProgress& p, int32_t fileRecord, bool showHidden,
               Lines& out) {
  AddMemoLine(ctx, fileRecord, showHidden, out);
  p.lastPrinted = fileRecord;
  const EntryRecord* next = RecordAt(ctx.records, fileRecord + 1);
  if (next != nullptr && next->Kind == store::kMemo) p.next = fileRecord + 2;
}

namespace {

// ---- check register -----------------------------------------------------------

void PrintRegisterRecord(ReportContext& ctx, ReportProgress& p, const EntryRecord& r,
                         int32_t fileRecord, bool withColumn, Lines& out) {
  if (r.Kind == store::kMemo) {
    PrintMemo(ctx, p, fileRecord, false, out);
    return;
  }
  double value = Shown(ctx, p.running);
  bool warn = withColumn && AllGroups(ctx) && p.running < ctx.warnLevel;
  ReportLine& line = out.Add();
  AppendRegisterLine(line.text, r, fileRecord, withColumn, value);
  line.warning = warn;
  AddNameLines(ctx, r, out);
  p.lastPrinted = fileRecord;
}

// All groups: every record of the chosen sub-accounts moves the balance,
// whatever its date; those that pass the tests print.
void AllGroupsRecord(ReportContext& ctx, ReportProgress& p, const EntryRecord& r, int32_t at,
                     float day, Lines& out) {
  p.running += store::BalanceChange(r.Kind, r.Amount);
  if (!Printable(ctx, p, r, at, day, r.Kind)) return;
  PrintRegisterRecord(ctx, p, r, at, !store::NoBalanceColumn(r.Kind), out);
}

// One group: split main records stay out (their lines count and print
// under their own groups); a split line goes as its main record's kind.
void OneGroupRecord(ReportContext& ctx, ReportProgress& p, const EntryRecord& r, int32_t at,
                    float day, Lines& out) {
  if (IsSplitMain(r) || r.GroupNo != ctx.params.group) return;
  char kind = r.Kind == store::kSplitLine ? r.LinkMark : r.Kind;
  const int sign = store::RegisterSign(kind);
  if (sign != 0) p.running += sign < 0 ? -r.Amount : r.Amount;
  if (!Printable(ctx, p, r, at, day, kind)) return;
  PrintRegisterRecord(ctx, p, r, at, !store::NoBalanceColumn(r.Kind), out);
}

bool RegisterStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  const EntryRecord* record = RecordAt(ctx.records, p.next);
  if (record == nullptr) return false;
  ctx.current = *record;
  const EntryRecord& r = ctx.current;
  const int32_t at = p.next++;
  const float day = DayOf(r);
  CheckOrder(ctx, at, r, day);
  if (!SubAccountChosen(ctx, r)) return true;
  if (AllGroups(ctx))
    AllGroupsRecord(ctx, p, r, at, day, out);
  else
    OneGroupRecord(ctx, p, r, at, day, out);
  return true;
}

// ---- checks in check-number order -----------------------------------------------

bool CheckOrderStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  if (p.next < 0 || static_cast<size_t>(p.next) >= ctx.checkOrder.size()) return false;
  const int32_t at = ctx.checkOrder[static_cast<size_t>(p.next++)];
  const EntryRecord* record = RecordAt(ctx.records, at);
  if (record == nullptr) return true;
  ctx.current = *record;
  const EntryRecord& r = ctx.current;
  AppendRegisterLine(out.Add().text, r, at, false, 0);
  AddNameLines(ctx, r, out);
  const EntryRecord* next = RecordAt(ctx.records, at + 1);
  if ((r.LinkMark == 'M' || r.LinkMark == 'B') && next != nullptr && next->Kind == store::kMemo)
    AddMemoLine(ctx, at + 1, false, out);
  return true;
}

// ---- unpaid bills -----------------------------------------------------------------

// The bill's repeat cycle in five characters. A code outside the known ones
// shows as a bill paid once.
std::string Cycle(char code) {
  if (code >= '1' && code <= '9') return std::string(1, code) + "Year";
  constexpr std::string_view kCodes = "NDWBMQSY0";
  constexpr std::string_view kNames = "None DailyWeek BiMonMonthQtrlySemiAYear None ";
  size_t at = kCodes.find(code);
  if (code == '\0' || at == std::string_view::npos) at = 0;
  return std::string(kNames.substr(at * 5, 5));
}

bool BillsStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  const EntryRecord* record = RecordAt(ctx.records, p.next);
  if (record == nullptr) return false;
  ctx.current = *record;
  const EntryRecord& r = ctx.current;
  const int32_t at = p.next++;
  const float day = DayOf(r);
  CheckOrder(ctx, at, r, day);
  if (!InPeriod(ctx, day) || !SubAccountChosen(ctx, r)) return true;
  if (r.Kind == store::kMemo) {
    if (at - 1 == p.lastPrinted) PrintMemo(ctx, p, at, true, out);
    return true;
  }
  if (r.Kind != store::kUnpaidBill) return true;
  p.running += r.Amount;
  std::string line = ui::Using("##### ", at - 2) + DateText(r) +
                     ui::UsingLine(" \\   \\  ### ###  \\                       \\ #######.## ########.##",
                                   {Cycle(r.ClearFlag), r.GroupNo, r.SubAcct, r.Remark, r.Amount,
                                    Shown(ctx, p.running)});
  out.push_back({line});
  p.lastPrinted = at;
  return true;
}

// ---- account activity summary --------------------------------------------------------

// Rows of the activity table: kind k is at row k (within the period),
// k + 20 (all records) and k + 40 (before the start date).
int ActivityRow(char kind) {
  constexpr std::string_view kRows = "DI*CW**PRO";
  if (kind == '*' || kind == '\0') return 0;
  size_t at = kRows.find(kind);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void AddActivity(const ReportContext& ctx, ReportProgress& p, const EntryRecord& r, float day) {
  p.subBalances[r.SubAcct] += store::BalanceChange(r.Kind, r.Amount);
  if (!SubAccountChosen(ctx, r)) return;
  int k = ActivityRow(r.Kind);
  if (k == 0) return;  // kinds without a row of their own (B, M, S, Z)
  auto& a = p.activity;
  a[static_cast<size_t>(k + 20)] += r.Amount;
  if (InPeriod(ctx, day)) a[static_cast<size_t>(k)] += r.Amount;
  if (day < ctx.startDayNumber) a[static_cast<size_t>(k + 40)] += r.Amount;
}

void TotalActivity(std::array<double, 56>& a) {
  a[3] = a[1] + a[2];
  a[23] = a[21] + a[22];
  a[6] = a[4] + a[5];
  a[26] = a[24] + a[25];
  a[7] = a[3] - a[6];
  a[27] = a[23] - a[26];
  a[11] = a[8] - a[9] + a[6];
  a[31] = a[28] - a[29] + a[26];
  a[51] = a[41] + a[42] + (a[50] - a[44] - a[45]);
  a[12] = a[7] + a[10] + a[51];
  a[32] = a[27] + a[30];
}

std::string ActivityLine(const ReportContext& ctx, const std::string& label, double first,
                         double second) {
  std::string symbol = ctx.currency.substr(0, 1);
  return ui::UsingLine("  \\" + ui::Space(31) + "\\  !##########.##         !##########.##",
                       {label, symbol, first, symbol, second});
}

std::string ActivityRule(const std::string& rule) {
  return ui::Space(37) + ui::Repeat(rule, 14) + ui::Space(9) + ui::Repeat(rule, 14);
}

void ActivityLines(const ReportContext& ctx, const std::array<double, 56>& a, Lines& out) {
  auto line = [&](const std::string& label, int row) {
    out.push_back({ActivityLine(ctx, label, a[static_cast<size_t>(row)], a[static_cast<size_t>(row + 20)])});
  };
  const std::string rule = ActivityRule(ctx.ruleChar);
  line(" 1 Deposits", 1);
  line(" 2 Interest", 2);
  out.push_back({rule});
  line(" 3 Total IN to account  (1+2) =", 3);
  out.push_back({ActivityRule(" ")});
  line(" 4 Checks", 4);
  line(" 5 Withdrawals", 5);
  out.push_back({rule});
  line(" 6 Total OUT of account (4+5) =", 6);
  line(" 7 Total IN - Total OUT (3-6) =", 7);
  out.push_back({""});
  line(" 8 cash Purchases", 8);
  line(" 9 cash cRedits", 9);
  out.push_back({rule});
  line("10 Total EXPENDITURES (6+8-9) =", 11);
  out.push_back({"  " + ui::Repeat(ctx.ruleChar, 72)});
  out.push_back({ActivityLine(ctx, "   Opening Balances", a[51], a[30])});
  out.push_back({ActivityLine(ctx, "   Ending Balances", a[12], a[32])});
}

bool ActivityStep(ReportContext& ctx, ReportProgress& p, Lines& out) {
  const EntryRecord* record = RecordAt(ctx.records, p.next);
  if (record == nullptr) {
    if (!p.closed) {
      TotalActivity(p.activity);
      ActivityLines(ctx, p.activity, out);
      p.closed = true;
    }
    return false;
  }
  ctx.current = *record;
  const EntryRecord& r = ctx.current;
  const int32_t at = p.next++;
  const float day = DayOf(r);
  CheckOrder(ctx, at, r, day);
  AddActivity(ctx, p, r, day);
  return true;
}

// The stored balance of every sub-account becomes the one the records give.
// Sub-account 1 is corrected even when no sub-account names exist.
void CorrectBalances(ReportContext& ctx, const ReportProgress& p) {
  ui::PrintAt(ui::Space(80), 25, 1, ui::kNormalColours);  // the "Done" prompt goes
  ui::PrintAt("Fixing subaccount balances", 25, 1, ui::kMessageColours);
  int last = std::clamp(ctx.subAccountCount, 1, static_cast<int>(p.subBalances.size()) - 1);
  for (int sub = 1; sub <= last; ++sub) {
    store::ReadSubState(sub);
    G.SubState.Balance = p.subBalances[static_cast<size_t>(sub)];
    store::WriteSubState(sub, G.Record);
  }
  store::ReadSubState(G.ActiveSubAccount);
  ui::PauseMessage("Press any key to continue.", 25);
}

// ---- headings -------------------------------------------------------------------------

std::string GroupTitle(const ReportContext& ctx, const std::string& lead) {
  return lead + ": " + TitleName(ListName(ctx.groupNames, ctx.params.group)) + ", " +
         TitleName(ctx.accountName);
}

}  // namespace

std::vector<std::string> RegisterColumns(const std::string& last) {
  return {"  REC TRANSA'N CHECK  T R PUR          REMARKS            TRANSAC'N" + last,
          "  NO.   DATE     NO.  X ? GRP" + ui::Space(32) + "AMOUNT"};
}

bool IsCheckingReport(const std::string& kind) {
  return kind == "CD" || kind == "CC" || kind == "CS" || kind == "CU";
}

std::string RegisterLine(const EntryRecord& r, int32_t fileRecord, bool withColumn, double value) {
  std::string line;
  line.reserve(80);
  AppendRegisterLine(line, r, fileRecord, withColumn, value);
  return line;
}

// The type column of a register line: a check (or a split line of one)
// shows its number right-aligned in the column's six characters.
std::string RegisterTypeName(const EntryRecord& r) {
  const char kind = r.Kind == store::kSplitLine ? r.LinkMark : r.Kind;
  if (kind == store::kCheck) return ui::Right(ui::Space(6) + ui::StrSingle(r.CheckNo), 6);
  return forms::TypeName(r, false);
}

namespace {

// Appends `text` cut or padded with blanks to `width`.
void AppendFixedWidth(std::string& line, std::string_view text, size_t width) {
  const size_t shown = std::min(text.size(), width);
  line.append(text.data(), shown);
  line.append(width - shown, ' ');
}

const ui::NumberField kCheckNumber = ui::NumberFieldOf("######");

// The type column: a check whose number shows whole in its six
// characters is that number right-aligned, as RegisterTypeName gives it.
bool WholeCheckNumber(const EntryRecord& r) {
  const char kind = r.Kind == store::kSplitLine ? r.LinkMark : r.Kind;
  const double number = r.CheckNo;
  return kind == store::kCheck && number > -1e5 && number < 1e6 && number == std::floor(number);
}

void AppendTypeColumn(std::string& line, const EntryRecord& r) {
  if (WholeCheckNumber(r))
    ui::AppendWholeNumberField(line, kCheckNumber, static_cast<int64_t>(r.CheckNo));
  else
    AppendFixedWidth(line, RegisterTypeName(r), 6);
}

const ui::NumberField kRecordNumber = ui::NumberFieldOf("#####");
const ui::NumberField kGroup = ui::NumberFieldOf("###");
const ui::NumberField kMoney = ui::NumberFieldOf("########.##");

char TaxColumn(const EntryRecord& r) {
  return r.Kind == store::kBudget || r.TaxFlag == 'Y' ? r.TaxFlag : ' ';
}
char ClearedColumn(const EntryRecord& r) { return r.ClearFlag == 'Y' ? 'Y' : ' '; }

// Copies `text` cut or padded with blanks to `width` characters at `at`.
void WriteFixedWidth(char* at, std::string_view text, size_t width) {
  const size_t shown = std::min(text.size(), width);
  std::memcpy(at, text.data(), shown);
  std::memset(at + shown, ' ', width - shown);
}

// The register line in a buffer of its own, every field at its column:
// one append to the line instead of one or more a field. False when a
// field would not have its usual width (a value too wide for its field or
// one the plain number way does not take, an odd date); AppendRegisterLine
// then builds the line field by field.
constexpr size_t kRegisterLineLength = 79;
bool WriteRegisterLine(char* at, const EntryRecord& r, int32_t fileRecord, bool withColumn,
                       double value) {
  const std::string& date = DateText(r);
  if (date.size() != 8 || !ui::WriteWholeNumberField(at, kRecordNumber, fileRecord - 2))
    return false;
  at[5] = ' ';
  std::memcpy(at + 6, date.data(), 8);
  at[14] = ' ';
  if (WholeCheckNumber(r)) {
    if (!ui::WriteWholeNumberField(at + 15, kCheckNumber, static_cast<int64_t>(r.CheckNo)))
      return false;
  } else {
    WriteFixedWidth(at + 15, RegisterTypeName(r), 6);
  }
  at[21] = ' ';
  at[22] = TaxColumn(r);
  at[23] = ' ';
  at[24] = ClearedColumn(r);
  at[25] = ' ';
  if (!ui::WriteWholeNumberField(at + 26, kGroup, r.GroupNo)) return false;
  at[29] = ' ';
  WriteFixedWidth(at + 30, r.Remark, 25);
  at[55] = ' ';
  if (!ui::WriteNumberField(at + 56, kMoney, r.Amount)) return false;
  at[67] = ' ';
  if (!withColumn) {
    std::memset(at + 68, ' ', 11);
    return true;
  }
  return ui::WriteNumberField(at + 68, kMoney, value);
}

}  // namespace

// The line the mask "##### " date " \    \ & & ### \ (25) \ ########.##"
// and " ########.##" give, built field by field: it is written for every
// record of the register.
void AppendRegisterLine(std::string& line, const EntryRecord& r, int32_t fileRecord, bool withColumn,
                        double value) {
  char text[kRegisterLineLength];
  if (WriteRegisterLine(text, r, fileRecord, withColumn, value)) {
    line.append(text, sizeof text);
    return;
  }
  const char tax = TaxColumn(r);
  const char cleared = ClearedColumn(r);
  ui::AppendWholeNumberField(line, kRecordNumber, fileRecord - 2);
  line += ' ';
  line += DateText(r);
  line += ' ';
  AppendTypeColumn(line, r);
  line += ' ';
  line += tax;
  line += ' ';
  line += cleared;
  line += ' ';
  ui::AppendWholeNumberField(line, kGroup, r.GroupNo);
  line += ' ';
  AppendFixedWidth(line, r.Remark, 25);
  line += ' ';
  ui::AppendNumberField(line, kMoney, r.Amount);
  if (withColumn) {
    line += ' ';
    ui::AppendNumberField(line, kMoney, value);
  } else {
    line.append(12, ' ');
  }
}

std::vector<int32_t> CheckNumberOrder(ReportContext& ctx) {
  std::vector<std::pair<double, int32_t>> entries;
  ForEachRecord(ctx, [&](int32_t at, const EntryRecord& r, float day) {
    bool isCheck =
        r.Kind == store::kCheck || (r.Kind == store::kSplitLine && r.LinkMark == store::kCheck);
    bool inGroup = AllGroups(ctx) || r.GroupNo == ctx.params.group;
    if (!isCheck || !inGroup || !InPeriod(ctx, day) || !SubAccountChosen(ctx, r) ||
        !PassesFlagFilters(ctx, r, r.Kind) || !Wanted(ctx, r.Kind))
      return;
    entries.emplace_back(r.CheckNo + day / 100000.0 + r.SeqNo / 10000000000.0, at);
  });
  // One stable sort: equal keys keep their file order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int32_t> order;
  order.reserve(entries.size());
  for (const auto& entry : entries) order.push_back(entry.second);
  return order;
}

void PrepareCheckingReport(ReportContext& ctx, ReportBody& body) {
  const std::string& kind = ctx.params.kind;
  const bool all = AllGroups(ctx);
  body = ReportBody{};
  if (kind == "CD") {
    body.title = all ? "CHECK REGISTER REPORT FOR " + TitleName(ctx.accountName)
                     : GroupTitle(ctx, "DETAILS");
    body.columns = RegisterColumns(all ? "     BALANCE" : "       TOTAL");
    body.step = RegisterStep;
  } else if (kind == "CC") {
    body.title = all ? "CHECKS FOR " + TitleName(ctx.accountName) : GroupTitle(ctx, "CHECKS FOR");
    body.columns = RegisterColumns("");
    ctx.checkOrder = CheckNumberOrder(ctx);
    body.start.next = 0;  // the first entry of the order
    body.step = CheckOrderStep;
  } else if (kind == "CS") {
    body.title = "CHECKING ACCOUNT SUMMARY REPORT FOR " + TitleName(ctx.accountName);
    const std::string& rule = ctx.ruleChar;
    body.columns = {"", "     TRANSACTION" + ui::Space(19) + "Activity to Date         Total Activity",
                    "  " + ui::Repeat(rule, 26) + ui::Space(7) + ui::Repeat(rule, 16) +
                        ui::Space(9) + ui::Repeat(rule, 14)};
    body.step = ActivityStep;
    body.finish = CorrectBalances;
  } else if (kind == "CU") {
    body.title = "UNPAID BILLS FOR " + TitleName(ctx.accountName);
    body.columns = {"  REC   DUE    CYCLE  PUR  SUB-         PAYEE                AMOUNT       TOTAL",
                    "  NO.   DATE          GRP  ACCT      "};
    body.step = BillsStep;
  }
}

}  // namespace reports
