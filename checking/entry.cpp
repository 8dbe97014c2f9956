#include "checking/entry.h"

#include <cstdint>
#include <string>

#include "checking/entrybox.h"
#include "checking/fieldchecks.h"
#include "checking/splitmemo.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "forms/picklist.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::FieldText;
using state::G;

constexpr int kPostDatedWarning = 153;

// How one pass of the screen ended.
enum class EntryEnd {
  Menu,         // Esc in the kind field, or a split entry left before any amount
  Restart,      // Esc in the full form: the screen starts over
  Fresh,        // saved; the next entry starts on a fresh form
  Duplicate,    // saved; the next entry starts from this one's fields
  BillHandled,  // pay-bills mode: the bill on show was paid or skipped
};

// Where a pass starts: the whole screen, a fresh form, or the form as it is.
enum class EntryStart { Screen, Fresh, Duplicate };

// The fields of the full entry form, as the check layout numbers them.
enum EntryField {
  kNumberField = 1,  // check number, or a bill's frequency
  kMonthField,
  kDayField,
  kYearField,
  kRemarkField,
  kAmountField,
  kTaxField,
  kGroupField,
  kFirstSubAccountField,
  kLastSubAccountField = kFirstSubAccountField + 4,
  kDuplicateField,
  kMemoField,
  kSplitField,
  kWriteCheckField,
};

// The layouts: the kind letter; the full form of a check (check number
// first), of a bill (frequency first) and of the other kinds (from the
// date on).
const char* const kKindLayout = " 1,5,17,17";
const char* const kCheckLayout =
    " 17,5,53,58,"
    "6,51,52,6,54,55,6,57,58,7,34,58,8,49,58,9,58,58,10,56,58,"
    "11,40,42,11,44,46,11,48,50,11,52,54,11,56,58,5,78,78,6,78,78,7,78,78,8,78,78";
const char* const kBillLayout =
    " 17,5,58,58,"
    "6,51,52,6,54,55,6,57,58,7,34,58,8,49,58,9,58,58,10,56,58,"
    "11,40,42,11,44,46,11,48,50,11,52,54,11,56,58,5,78,78,6,78,78,7,78,78,8,78,78";
const char* const kOtherKindsLayout =
    " 16,"
    "6,51,52,6,54,55,6,57,58,7,34,58,8,49,58,9,58,58,10,56,58,"
    "11,40,42,11,44,46,11,48,50,11,52,54,11,56,58,5,78,78,6,78,78,7,78,78,8,78,78";

// The layout of a kind's form. Checks and bills start with their number
// field; the other kinds' layout starts at the month, so every field is one
// place earlier there.
struct EntryForm {
  const char* layout;
  int offset;
  int operator[](EntryField field) const { return field - offset; }
};

EntryForm FormFor(char kind) {
  if (kind == store::kCheck) return {kCheckLayout, 0};
  if (kind == store::kUnpaidBill) return {kBillLayout, 0};
  return {kOtherKindsLayout, 1};
}

void DrawEntryBox() {
  DrawEntryBoxRows(3, 13);
  ui::PrintAt("F6 to review entries", 23, 60, ui::kFieldColours);
}

bool PayingBills() { return G.Entry.PayBills.BillRecord != 0; }

// Every file the entry writes to is opened here, so that the review list
// knows which one to reopen.
void OpenEntryFileFor(int code) {
  store::OpenEntryFile(code, G.ActiveSubAccount);
  G.Entry.FileCode = static_cast<int16_t>(code);
}

// ---- what the form shows ----------------------------------------------------

void ShowEntryDate() {
  ui::PrintAt(ui::EntryDateText(), 6, 51, ui::kNormalColours);
}

// The number the entry will get, over whatever longer number the last form
// showed (up to the clock at column 64).
void ShowRecordNumber() {
  ui::PrintAt(ui::Space(7), 2, 57, ui::kNormalColours);
  ui::PrintAt(ui::Str(G.EntryFile.NextRecord - 2), 2, 57, ui::kNormalColours);
}

// The sub-account fields as typed, kept for a duplicate form.
void RememberSubAccountFields(const EntryForm& form) {
  for (int k = 0; k < 5; ++k) {
    auto field = static_cast<size_t>(form[kFirstSubAccountField] + k);
    G.Entry.SubAccountTexts[static_cast<size_t>(k)] = ui::ReadFieldFromScreen(static_cast<int>(field));
    G.Entry.SubAccountCols[static_cast<size_t>(k)] = G.Layout.FieldFirstCol[field];
  }
}

// Row 11's sub-account fields. A fresh form shows the chosen list. A
// duplicate form keeps the fields as the user typed them, since they are
// read back as the next entry's sub-accounts; only where a split subtotal
// was written over them are they cleared and the typed texts put back.
void ShowSubAccounts(bool duplicate) {
  if (duplicate && !G.Entry.SubtotalShown) return;
  DrawEntryBoxRows(11, 11, 26, 59);
  G.Entry.SubtotalShown = false;
  if (!duplicate) {
    forms::ShowSubAccountList(G.Entry.SubAccountList, 11, 58, 1);
    return;
  }
  for (size_t k = 0; k < G.Entry.SubAccountTexts.size(); ++k)
    ui::PrintAt(G.Entry.SubAccountTexts[k], 11, G.Entry.SubAccountCols[k], ui::kFieldColours);
}

// The balance of the sub-account on show, the check number proposed next
// and the chosen sub-accounts.
void ShowAccountState(bool duplicate) {
  std::string balance =
      ui::UsingLine("! ########.##", {G.Config.CurrencySymbol, G.SubState.Balance});
  bool belowWarning = G.SubState.WarnLevel > G.SubState.Balance;
  // Columns 62..79; a balance too wide for its mask is cut there, so the
  // box's border at column 80 stays.
  constexpr size_t kBalanceWidth = 18;
  balance = balance.substr(0, kBalanceWidth);
  ui::PrintAt(balance, 11, 62, belowWarning ? ui::kMessageColours : ui::kNormalColours);
  ui::PrintAt(ui::Space(static_cast<int>(kBalanceWidth - balance.size())) + "║"_cp, 11,
              62 + static_cast<int>(balance.size()), ui::kNormalColours);

  ui::PrintAt(ui::Space(6), 5, 53, ui::kNormalColours);
  ui::PrintAt(ui::Right(ui::StrSingle(G.SubState.LastCheckNo + 1), 6), 5, 53, ui::kNormalColours);
  ShowSubAccounts(duplicate);
}

// The labels that change with the kind. A duplicate form may have been
// left by another kind, so the check and tax labels are put back as well.
void ShowKindLabels(char kind) {
  if (kind == store::kCheck)
    ui::PrintAt("Check Number:" + ui::Space(13), 5, 27, ui::kNormalColours);
  else if (kind == store::kUnpaidBill)
    ui::PrintAt("Frequency: DWBMQSYN or #       N", 5, 27, ui::kNormalColours);
  else
    ui::PrintAt(ui::Space(33), 5, 27, ui::kNormalColours);
  if (kind == store::kBudget)
    ui::PrintAt("Yearly or Monthly Budget?      M", 9, 27, ui::kNormalColours);
  else
    ui::PrintAt("Tax Deduction? (Y/N)" + ui::Space(11), 9, 27, ui::kNormalColours);
  ShowRemarkLabel(kind);
}

// ---- pay-bills mode ---------------------------------------------------------

// A bill being paid shows its fields in the fresh form; outside pay-bills
// mode there is nothing to fill in.
void PrefillFromBill() {
  if (!PayingBills()) return;
  const store::EntryRecord& bill = G.Record;
  ui::PrintAt(bill.Remark, 7, 34, ui::kNormalColours);
  ui::PrintAt(ui::Using("#######.##", bill.Amount), 8, 49, ui::kNormalColours);
  ui::PrintAt("Pay Next Bill?  Y", 5, 62, ui::kNormalColours);  // the duplicate field answers this
  ui::PrintAt("N", 7, 78, ui::kNormalColours);
  ui::PrintAt(ui::Using(" ###", bill.GroupNo), 10, 55, ui::kNormalColours);
  G.Entry.SubAccountList = std::string(1, static_cast<char>(bill.SubAcct));
  ui::PrintAt(std::string(1, bill.TaxFlag), 9, 58, ui::kNormalColours);
  ui::PrintAt(std::string(1, bill.WriteCheck), 8, 78, ui::kNormalColours);
  if (bill.LinkMark == 'M') {
    DrawMemoBox();
    ui::PrintAt(store::ReadMemo(G.Entry.PayBills.BillRecord), 12, 12, ui::kNormalColours);
    G.Entry.MemoPending = 'Y';
  }
}

// After a payment has been saved the walk through the bills goes on (it
// moves the paid bill on); outside pay-bills mode the screen carries on with
// its own next form.
bool ContinueAfterPayment() {
  if (!PayingBills()) return false;
  G.Entry.PayBills.Outcome = state::BillOutcome::Paid;
  return true;
}

// ---- the passes of the screen -----------------------------------------------

// A new start of the screen forgets the last kind and ends pay-bills mode.
void ResetEntryScreen() {
  G.Entry.LastKind = ' ';
  G.Entry.PayBills = state::PayBillsState{};
  G.Record.Kind = ' ';
}

// The frame and the purchase groups to pick from.
void DrawEntryScreen() {
  G.HelpTopics = "030405";
  G.Banner = "CHECKING DATA ENTRY, RECORD:";
  ui::DrawMainFrame(0);
  store::OpenNameFile(store::SubAccountNamesCode(G.ActiveAccount));  // the number of sub-accounts
  forms::NamePickList(15, G.ActiveAccount);
}

void StartFreshForm() {
  G.Entry.MemoPending = 'N';
  G.Entry.MemoBoxWanted = true;
  DrawEntryBox();
  if (G.Entry.LastKind == store::kSplitLine) ui::PrintAt("S", 5, 17, ui::kNormalColours);
  ShowEntryDate();
  G.Entry.SubAccountList = G.SubAccountCode;
  PrefillFromBill();
}

// Reads the kind letter until one with a form is typed. Returns '\0' for
// Esc and 'S' for a skip in pay-bills mode.
char ReadKind() {
  std::string templ = ui::BlankTemplate();
  for (;;) {
    ui::LoadFieldLayoutLine(kKindLayout);
    int field = 1;
    ui::EditForm(templ, field);
    if (FieldText(1) == ui::kEscResult) return '\0';
    char kind = ui::Upper(FieldText(1)).at(0);
    G.Record.Kind = kind;
    G.Entry.LastKind = kind;
    templ = ui::BlankTemplate();
    if (kind == store::kSplitLine && PayingBills()) return kind;
    if (kind == store::kSplitLine) continue;
    if (store::HasForm(kind)) return kind;
    templ = "POOR CHOICE";
  }
}

bool PostDated(const store::EntryRecord& r) {
  return ui::DayNumberOf(r.Month, r.Day, r.Year) >
         ui::DayNumberOf(G.TodayMonth, G.TodayDay, G.TodayYear);
}

// Turns the finished form into the entry's record `r` (the record buffer
// G.Record, whose date ui::CheckDate sets), field by field. Returns 0 when
// every field passed, else the field the user was sent back to (the form
// has then been finished again, or left with Esc).
int CheckEntryFields(const EntryForm& form, store::EntryRecord& r) {
  auto& entry = G.Entry;
  entry.DuplicateFlag = ui::AnsweredYes(form[kDuplicateField]) ? 'Y' : 'N';
  r.CheckNo = 0;
  if (r.Kind == store::kCheck) {
    if (int resume = forms::CheckNumberField(r, form[kNumberField])) return resume;
    G.SubState.LastCheckNo = r.CheckNo;
  }
  int result = G.Layout.CurrentField;
  ui::CheckDate(result, form[kMonthField], form[kDayField], form[kYearField]);
  if (result != 0) return result;
  ui::KeepEntryDate();
  if (r.Kind != store::kUnpaidBill && PostDated(r)) ui::RaiseError(kPostDatedWarning);

  r.SetRemark(FieldText(form[kRemarkField]));
  if (int resume = AmountField(r, form[kAmountField], form[kSplitField])) return resume;
  TaxFlagField(r, form[kTaxField]);
  if (int resume = forms::GroupField(r, form[kGroupField], 'C')) return resume;
  if (int resume = forms::SubAccountFields(form[kFirstSubAccountField], form[kLastSubAccountField],
                                           entry.SubAccountList))
    return resume;
  RememberSubAccountFields(form);
  auto first = static_cast<uint8_t>(entry.SubAccountList.at(0));
  r.SubAcct = first == 0 ? 1 : first;
  SetClearFlag(r, form[kNumberField]);  // a bill's frequency; other kinds ignore it

  r.LinkMark = '*';
  if (entry.MemoPending == 'Y' || ui::AnsweredYes(form[kMemoField])) {
    r.LinkMark = 'M';
    entry.MemoPending = 'Y';
  }
  r.WriteCheck = ui::AnsweredYes(form[kWriteCheckField]) ? 'Y' : 'N';
  r.SeqNo = G.EntryFile.NextRecord;
  entry.GroupFirstRecord = G.EntryFile.NextRecord;
  return 0;
}

// Copies every record of the entry just written (split lines, main record,
// memo records) to the further sub-accounts of the list, posting each copy
// that changes a balance. The range is fixed first, so copies are never
// copied again.
void CopyToSubAccounts() {
  const std::string list = G.Entry.SubAccountList;
  bool all = list.size() == 1 && list[0] == '\0';
  std::string targets;
  if (all) {
    for (int sub = 1; sub <= store::NamesBefore(G.Names.SubNameNext) && sub <= store::kMaxNames;
         ++sub)
      targets += static_cast<char>(sub);
  } else if (list.size() >= 2) {
    targets = list;
  }
  int writtenFor = all ? 1 : static_cast<uint8_t>(list.at(0));
  const int32_t first = G.Entry.GroupFirstRecord;
  const int32_t last = G.EntryFile.NextRecord - 1;

  for (char code : targets) {
    auto target = static_cast<uint8_t>(code);
    if (target == writtenFor) continue;
    for (int32_t record = first; record <= last; ++record) {
      const std::optional<store::EntryRecord> read = store::ReadEntry(record);
      ui::AbandonUnless(read.has_value());
      G.Record = *read;
      G.Record.SubAcct = target;
      G.Record.SeqNo = G.EntryFile.NextRecord;
      AppendEntry(G.Record);
      if (store::Posts(G.Record.Kind))
        store::PostAmount(G.Record, std::string(1, code), G.ActiveSubAccount);
    }
  }
}

// Writes the entry in the current record (its memo after it), posts it and
// copies it; then says how the screen goes on.
EntryEnd SaveEntry() {
  AppendEntry(G.Record);
  if (G.Record.LinkMark == 'M' || G.Record.LinkMark == 'B') {
    EnterMemo();
    DrawEntryBoxRows(12, 13);
  }
  store::PostAmount(G.Record, G.Entry.SubAccountList, G.ActiveSubAccount);
  G.Record.Kind = ' ';
  CopyToSubAccounts();
  if (ContinueAfterPayment()) return EntryEnd::BillHandled;
  return G.Entry.DuplicateFlag == 'Y' ? EntryEnd::Duplicate : EntryEnd::Fresh;
}

EntryEnd RunOneEntry(EntryStart start) {
  if (start == EntryStart::Duplicate)
    G.Entry.MemoBoxWanted = true;
  else
    StartFreshForm();
  OpenEntryFileFor(G.ActiveAccount);
  ShowAccountState(start == EntryStart::Duplicate);

  char kind = ReadKind();
  if (kind == '\0') return EntryEnd::Menu;
  if (kind == store::kSplitLine) {
    OpenEntryFileFor(-G.ActiveAccount);
    G.Entry.PayBills.Outcome = state::BillOutcome::Skipped;
    return EntryEnd::BillHandled;
  }
  ShowKindLabels(kind);
  if (kind == store::kUnpaidBill) OpenEntryFileFor(-G.ActiveAccount);
  const EntryForm form = FormFor(kind);

  // Esc in the full form, or while correcting it, drops the entry before
  // anything of it was written.
  ShowRecordNumber();
  ui::RunForm(form.layout);
  if (FieldText(1) == ui::kEscResult) return EntryEnd::Restart;
  while (CheckEntryFields(form, G.Record) != 0)
    if (FieldText(1) == ui::kEscResult) return EntryEnd::Restart;

  // From the first record written (a split line, else the main record) to
  // the last copy posted, the files are mid-change: a start after a crash
  // in between corrects the balances from the records.
  store::ChangeScope change(G.ActiveAccount);
  // The file's end as it is now, not as it was when the form opened: the
  // entry's records go after whatever was appended meanwhile.
  ui::AbandonUnless(store::MoveNextRecordToTheEnd());
  G.Record.SeqNo = G.EntryFile.NextRecord;
  G.Entry.GroupFirstRecord = G.EntryFile.NextRecord;
  if (store::CanSplit(kind) && ui::AnsweredYes(form[kSplitField])) {
    G.Record.Amount = 0;
    G.Entry.SplitSubtotal = 0;
    G.SavedRecord = G.Record;
    if (!EnterSplitLines(form[kSplitField])) return EntryEnd::Menu;
  }
  return SaveEntry();
}

void RunEntries(EntryStart start) {
  state::NameListScope checkingNames(state::kGroupNames);  // F6 and F8 serve the checking data
  for (;;) {
    if (start == EntryStart::Screen) DrawEntryScreen();
    switch (RunOneEntry(start)) {
      case EntryEnd::Menu:
      case EntryEnd::BillHandled: return;
      case EntryEnd::Restart:
        ResetEntryScreen();  // out of pay-bills mode too
        start = EntryStart::Screen;
        break;
      case EntryEnd::Fresh: start = EntryStart::Fresh; break;
      case EntryEnd::Duplicate: start = EntryStart::Duplicate; break;
    }
  }
}

}  // namespace

void CheckingEntry() {
  ResetEntryScreen();
  RunEntries(EntryStart::Screen);
}
void ContinueEntry() { RunEntries(EntryStart::Fresh); }
void DuplicateEntry() { RunEntries(EntryStart::Duplicate); }

void EntryForBill(bool redraw) {
  G.Entry.PayBills.Outcome = state::BillOutcome::Open;
  RunEntries(redraw ? EntryStart::Screen : EntryStart::Fresh);
}

}  // namespace checking
