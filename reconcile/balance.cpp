#include "reconcile/balance.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "checking/editchange.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "forms/kindnames.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/bankbalance.h"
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

namespace reconcile {
namespace {

using state::FieldText;
using state::G;

using store::HasSplitLines;
using store::kFirstDataRecord;
using ui::kMainAmountWarning;
using ui::kSplitAmountSlack;
// The answer cell is the blank between the brackets of the question DrawWalkingScreen prints at
// row 5, column 12: 57 characters come before it, and 12 + 57 = 69. Move the two together.
constexpr int kAnswerRow = 5, kAnswerCol = 69, kEntryRow = 17;

// Entry form fields (a check has its number in field 7; later fields move
// one on).
constexpr int kAnswerField = 1, kDateField = 2, kGroupField = 5, kSubField = 6;
// An entry of the walk: answer, date, group, sub-account, check number for
// checks only, remark, amount.
const char* const kCheckEntryLayout =
    " 9,5,69,69,17,8,9,17,11,12,17,14,15,17,18,20,17,23,25,17,28,33,"
    "17,38,62,17,69,78";
const char* const kOtherEntryLayout =
    " 8,5,69,69,17,8,9,17,11,12,17,14,15,17,18,20,17,23,25,"
    "17,38,62,17,69,78";

std::string Answer(int field) { return ui::Upper(ui::Trim(FieldText(field))); }

// Callers have no branch for a return from here: after a failed read they would go on with
// whatever G.Record holds.
void Fail() {
  ui::TellFailurePassedOver();
  ui::AbandonUnless(false);
}

void WriteAt(int32_t position, const store::EntryRecord& record) {
  G.Record = record;
  if (!store::RewriteEntry(position, G.Record)) Fail();
}

void Post(double amount, char kind, uint8_t subAcct) {
  std::string sub(1, static_cast<char>(subAcct));
  if (!store::PostCorrection(amount, kind, sub, G.ActiveSubAccount, G.Record)) Fail();
}

// One run of the walk through the register.
struct Walk {
  // An empty string selects nothing, as Selected then finds no code in it.
  std::string selection;  // sub-account codes; "\0" all
  double checkbookTotal = 0;
  // Starts as the ending balance typed in the opening form, not at zero.
  double statementTotal = 0;
  bool forward = true;
  // Position in the entry file, running from kFirstDataRecord up to but not including
  // G.NextRecord.
  int32_t current = kFirstDataRecord;
  std::string lastAnswer = " ";
};

bool Selected(const Walk& walk, uint8_t subAcct) {
  const std::string& list = walk.selection;
  if (list.size() == 1 && list[0] == '\0') return true;
  return list.find(static_cast<char>(subAcct)) != std::string::npos;
}

bool Counted(const Walk& walk, const store::EntryRecord& r) {
  return !store::NotReconciled(r.Kind) && Selected(walk, r.SubAcct);
}

// The split lines before the entry at `position` take its cleared flag,
// date, check number and sub-account. Deleted lines are passed over; any
// other kind ends them.
void BringSplitLinesIntoLine(int32_t position, const store::EntryRecord& entry) {
  for (int32_t q = position - 1; q >= kFirstDataRecord; --q) {
    const std::optional<store::EntryRecord> read = store::ReadEntry(q);
    if (!read) Fail();
    G.Record = *read;
    store::EntryRecord line = *read;
    if (line.Kind == store::kDeleted) continue;
    if (line.Kind != store::kSplitLine) break;
    line.ClearFlag = entry.ClearFlag;
    line.Month = entry.Month;
    line.Day = entry.Day;
    line.Year = entry.Year;
    line.CheckNo = entry.CheckNo;
    line.SubAcct = entry.SubAcct;
    WriteAt(q, line);
  }
}

// Counts the entry at the walk's position (sign -1 takes it out again).
void Count(Walk& walk, const store::EntryRecord& entry, int sign) {
  double amount = entry.Amount;
  if (entry.Kind == store::kCheck || entry.Kind == store::kWithdrawal) amount = -amount;
  walk.checkbookTotal += sign * amount;
  if (entry.ClearFlag != 'Y') walk.statementTotal += sign * amount;
  if (HasSplitLines(entry)) BringSplitLinesIntoLine(walk.current, entry);
}

std::string LastBalancedText() {
  std::string text;
  int style = 6;
  ui::FormatDate(text, style);
  return text;
}

// ---- the opening form -----------------------------------------------------------

void DrawOpeningForm() {
  G.Banner = "CHECKBOOK BALANCING PROGRAM";
  G.HelpTopics = "0708";
  ui::DrawMainFrame(0);
  store::OpenNameFile(G.ActiveAccount + store::kAccounts);
  store::OpenNameFile(G.ActiveAccount);
  if (!store::OpenEntryFile(G.ActiveAccount, G.ActiveSubAccount)) Fail();
  ui::DrawWindow(6, 17, 14, 68, ui::kNormalColours);
  ui::PrintAt("Date the account was last balanced:  " + LastBalancedText(), 8, 16,
              ui::kNormalColours);
  ui::PrintAt("Have you entered all transactions such as", 10, 16, ui::kNormalColours);
  ui::PrintAt("interest and service charges? (Y/N) [ ]", 11, 19, ui::kNormalColours);
  ui::PrintAt("Select SubAccounts:", 13, 16, ui::kNormalColours);
  forms::ShowSubAccountList(G.SubAccountCode, 13, 58, 1);
  ui::PrintAt("Enter the statement ending balance:   " + G.Config.CurrencySymbol + "[          ]",
              15, 16, ui::kNormalColours);
  // The closing balance the last import of the bank's download stated,
  // when it fits the field.
  int64_t cents = 0;
  if (!store::LastBankBalance(G.ActiveAccount, G.ActiveSubAccount, cents)) return;
  const std::string proposed = ui::Trim(ui::Using("########.##", static_cast<double>(cents) / 100));
  if (proposed.size() <= 10 && proposed.find('%') == std::string::npos)
    ui::PrintAt(ui::LSet(proposed, 10), 15, 56, ui::kNormalColours);
}

constexpr int kStatementField = 7;  // the statement ending balance
// The opening form: answer, sub-accounts, statement balance.
const char* const kOpeningLayout =
    " 7,11,56,56,13,40,42,13,44,46,13,48,50,13,52,54,13,56,58,15,56,65";

// The opening form: false unless the user answered "Y".
bool ReadOpeningForm(Walk& walk) {
  ui::RunForm(kOpeningLayout);
  for (;;) {
    if (FieldText(1) == ui::kEscResult || Answer(1) != "Y") return false;
    std::string list;
    if (forms::SubAccountFields(2, 6, list) != 0) continue;
    if (!ui::FieldAmount(kStatementField, walk.statementTotal)) {
      forms::Refuse("BAD BALANCE", kStatementField);
      continue;
    }
    walk.selection = list;
    return true;
  }
}

// ---- the walk ---------------------------------------------------------------------

void DrawWalkingScreen() {
  ui::DrawMainFrame(0);
  ui::PrintAt("Does the bank statement reflect this transaction? (Y/N) [ ]", 5, 12,
              ui::kNormalColours);
  ui::PrintAt("Use cursor keys to edit the transaction if needed.", 6, 12, ui::kNormalColours);
  ui::PrintAt("Press End for next record, PgUp for previous record.", 7, 12, ui::kNormalColours);
  ui::PrintAt("  Rec    Date    Pur  Sub  Check            REMARKS                     AMOUNT",
              13, 1, ui::kNormalColours);
  ui::PrintAt("  No.            Grp  Act  Number", 14, 1, ui::kNormalColours);
  ui::PrintAt(std::string(79, '\xDC'), 15, 1, ui::kNormalColours);
}

// AcceptEntry compares the amount field with this same text to see whether the user touched it, so
// display and comparison must share one format.
std::string AmountText(double amount) { return ui::Using("#######.##", amount); }

void ShowEntry(const Walk& walk, const store::EntryRecord& entry) {
  G.Record = entry;
  std::string line = ui::Using("#####", walk.current - 2) + "  " +
                     ui::NumericDate(entry.Month, entry.Day, entry.Year) + "  " +
                     ui::Using("###", entry.GroupNo) + "  " + ui::Using("###", entry.SubAcct) +
                     "  " + ui::LSet(forms::TypeName(false), 6) + "    " + entry.Remark + "     " +
                     G.Config.CurrencySymbol + AmountText(entry.Amount);
  ui::PrintAt(ui::LSet(line, 80), kEntryRow, 1, ui::kNormalColours);
  ui::PrintAt(ui::Space(store::kMemoLength), kEntryRow + 1, 8, ui::kNormalColours);
  ui::PrintAt(store::ReadMemo(walk.current), kEntryRow + 1, 8, ui::kNormalColours);
  std::string answer = walk.forward ? walk.lastAnswer : std::string(1, entry.ClearFlag);
  ui::PrintAt(answer, kAnswerRow, kAnswerCol, ui::kNormalColours);
  G.Record = entry;
}

int EditEntryForm() {
  int field = kAnswerField;
  ui::EditForm("$", field);
  return field;
}

// Leave ends the whole walk and Back leaves the entry uncounted. Counted means the entry is
// settled, even if it moved to a sub-account outside the selection and so adds nothing to the
// totals.
enum class Accepted { Leave, Back, Counted };

// The entry's fields into `entry`; 0 when they passed, else the field the
// user was sent back to (the form has been finished again).
int CheckEntryFields(store::EntryRecord& entry, bool check) {
  G.Record = entry;
  auto& r = G.Record;
  r.SetRemark(FieldText(check ? 8 : 7));
  std::string list;
  if (int resume = forms::SubAccountFields(kSubField, kSubField, list)) return resume;
  auto first = static_cast<uint8_t>(list.at(0));
  r.SubAcct = first == 0 ? 1 : first;
  if (int resume = forms::GroupField(G.Record, kGroupField, 'C')) return resume;
  int result = G.Layout.CurrentField;
  ui::CheckDate(result, kDateField, kDateField + 1, kDateField + 2);
  if (result != 0) return result;
  if (check)
    if (int resume = forms::CheckNumberField(G.Record, 7)) return resume;
  entry = G.Record;
  return 0;
}

// Shows the entry, lets the user answer and correct it, writes the change
// and counts the entry.
Accepted AcceptEntry(Walk& walk, const store::EntryRecord& stored) {
  ShowEntry(walk, stored);
  const bool check = stored.Kind == store::kCheck;
  const int amountField = check ? 9 : 8;
  const std::string amountShown = AmountText(stored.Amount);
  ui::LoadFieldLayoutLine(check ? kCheckEntryLayout : kOtherEntryLayout);
  EditEntryForm();
  for (;;) {
    const std::string& result = FieldText(1);
    if (result == ui::kEscResult) return Accepted::Leave;
    if (result == ui::kPgUpResult) {
      walk.forward = false;
      return Accepted::Back;
    }
    std::string answer = Answer(kAnswerField);
    if (answer != "Y" && answer != "N") {
      EditEntryForm();
      continue;
    }
    store::EntryRecord entry = stored;
    entry.ClearFlag = answer[0];
    if (CheckEntryFields(entry, check) != 0) continue;
    entry.ClearFlag = answer[0];

    double amount = 0;
    if (!ui::FieldAmount(amountField, amount, amountShown, stored.Amount)) {
      forms::Refuse("BAD AMOUNT", amountField);
      continue;
    }
    if (HasSplitLines(stored) && std::fabs(amount - stored.Amount) > kSplitAmountSlack) {
      ShowEntry(walk, stored);
      ui::RaiseError(kMainAmountWarning);
      WriteAt(walk.current, stored);
      walk.forward = true;
      Count(walk, stored, +1);
      return Accepted::Counted;
    }
    if (amount < 0 && stored.Kind != store::kOpeningBalance && !HasSplitLines(stored)) {
      forms::Refuse("BAD AMOUNT", amountField);
      continue;
    }
    entry.Amount = amount;
    walk.lastAnswer = answer;
    {
      // The record and the balances change one after the other: a crash in
      // between is repaired from the records at the next start.
      store::ChangeScope change(G.ActiveAccount);
      WriteAt(walk.current, entry);
      checking::KeepMemoInStep(walk.current, entry);
      Post(-stored.Amount, stored.Kind, stored.SubAcct);
      Post(entry.Amount, entry.Kind, entry.SubAcct);
    }
    walk.forward = true;
    // An entry moved out of the selected sub-accounts no longer counts here;
    // its split lines follow it all the same.
    if (Selected(walk, entry.SubAcct))
      Count(walk, entry, +1);
    else if (HasSplitLines(entry))
      BringSplitLinesIntoLine(walk.current, entry);
    return Accepted::Counted;
  }
}

// Top of the file: the walk starts again forwards from the first record,
// with every entry counted on the way down uncounted again.
void TopOfFile(Walk& walk) {
  platform::Tone(1000, 1);
  platform::Tone(2000, 1);
  ui::PauseMessage("Top of file.  Press something to return to first unreconciled record. ", 23);
  // The totals need no reset: uncounting on the way back has returned them to zero and the typed
  // balance.
  walk.forward = true;
  walk.current = kFirstDataRecord;
}

// Walks the register. False when the user left with Esc.
bool WalkRegister(Walk& walk) {
  for (;;) {
    if (walk.current >= G.EntryFile.NextRecord) return true;
    const std::optional<store::EntryRecord> read = store::ReadEntry(walk.current);
    if (!read) Fail();
    G.Record = *read;
    const store::EntryRecord stored = *read;
    if (Counted(walk, stored)) {
      if (stored.Kind == store::kOpeningBalance) {
        Count(walk, stored, walk.forward ? +1 : -1);
      } else if (!walk.forward || stored.ClearFlag != 'Y') {
        if (!walk.forward) Count(walk, stored, -1);
        if (AcceptEntry(walk, stored) == Accepted::Leave) return false;
      } else {
        Count(walk, stored, +1);
      }
    }
    if (walk.forward) {
      ++walk.current;
    } else if (walk.current <= kFirstDataRecord) {
      TopOfFile(walk);
    } else {
      --walk.current;
    }
  }
}

// ---- the closing screen -------------------------------------------------------

std::string TodayAsBalanceDate() {
  char text[16];
  // The remainders keep each part to two digits, so 7 March 2024 gives "03-07-24".
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", G.TodayMonth % 100, G.TodayDay % 100,
                G.TodayYear % 100);
  return text;
}

// The closing choice: 1 the account is balanced, 2 back to the menu.
const char* const kClosingLayout = " 1,22,27,27";

void Close(const Walk& walk) {
  ui::DrawMainFrame(0);
  ui::PrintAt("CHECKBOOK BALANCING PROGRAM", 6, 26, ui::kNormalColours);
  ui::PrintAt("Date Account Last Balanced:  " + LastBalancedText(), 8, 26, ui::kNormalColours);
  ui::PrintAt(ui::UsingLine("CHECKBOOK BALANCE= !#######.##",
                            {G.Config.CurrencySymbol, walk.checkbookTotal}),
              11, 26, ui::kNormalColours);
  ui::PrintAt(ui::UsingLine("STATEMENT BALANCE= !#######.##",
                            {G.Config.CurrencySymbol, walk.statementTotal}),
              13, 26, ui::kNormalColours);
  ui::PrintAt("CHOOSE A FUNCTION", 16, 26, ui::kNormalColours);
  ui::PrintAt("1. Consider the account balanced", 18, 27, ui::kNormalColours);
  ui::PrintAt("2. Go to Checking Account Menu", 19, 27, ui::kNormalColours);
  ui::PrintAt("to recheck transactions", 20, 30, ui::kNormalColours);
  ui::PrintAt("[ ] Make a selection, press Enter", 22, 26, ui::kNormalColours);
  ui::RunForm(kClosingLayout);
  if (!store::ReadSubState(G.ActiveSubAccount)) Fail();
  if (Answer(1) != "1") return;
  G.SubState.BalanceDate = TodayAsBalanceDate();
  if (!store::WriteSubState(G.ActiveSubAccount, G.Record)) Fail();
  ui::TodayDate(G.LastBalanced.Month, G.LastBalanced.Day, G.LastBalanced.Year, 1);
}

}  // namespace

void BalanceAccount() {
  Walk walk;
  DrawOpeningForm();
  if (!ReadOpeningForm(walk)) return;
  DrawWalkingScreen();
  // Esc skips the closing screen, but entries already answered stay changed on file.
  if (!WalkRegister(walk)) return;
  Close(walk);
}

}  // namespace reconcile
