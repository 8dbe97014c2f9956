/*
 * Runs the transfer form: it collects two sides and either an amount to move or a period to copy,
 * asks for confirmation, and starts the work. Values live in the numbered fields of the loaded
 * layout, so the layout must be in place before anything is shown in or read from a field.
 * CheckTransferForm turns the fields into a TransferRequest, which Confirmed puts into words and
 * TransferData passes to MoveMoney or CopyEntries. Answering B leaves for block delete instead,
 * before the rest of the form is checked.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "checking/blockdelete.h"
#include "forms/fields.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/windows.h"
#include "utilities/screens.h"
#include "utilities/transfer.h"

namespace utilities {

using state::FieldText;
using state::G;

// `numericDate` must have eight characters, as its parts are cut at 0, 3 and 6; eight spaces give
// an empty date. The slashes go first because the two blanks between them cover the middle field:
// with the first field in columns 24 and 25, the text fills 26 to 29.
void ShowDateFields(int first, const std::string& numericDate) {
  const auto& l = G.Layout;
  const auto i = static_cast<size_t>(first);
  ui::PrintAt("/  /", l.FieldRow[i], l.FieldFirstCol[i] + 2, ui::kNormalColours);
  for (int part = 0; part < 3; ++part)
    forms::ShowInField(first + part, numericDate.substr(3 * static_cast<size_t>(part), 2));
}

bool DateFields(int first, Date& date) {
  int result = 0;
  ui::CheckDate(result, first, first + 1, first + 2);
  if (result != 0) return false;
  // CheckDate's parts are picked up from G.Record, so its date is overwritten by the check. `date`
  // changes only on success.
  date = {ui::FullYear(G.Record.Year), G.Record.Month, G.Record.Day};
  return true;
}

bool OptionalDate(int first, Date& date) {
  // One filled part is enough to send the date through the full check, so a half-typed date does
  // not count as blank.
  for (int part = 0; part < 3; ++part)
    if (!ui::Trim(FieldText(first + part)).empty()) return DateFields(first, date);
  return true;
}

namespace {

// These numbers are the positions of the fields in kTransferLayout; a field moved or inserted
// there must be renumbered here. Each date name is the first of three consecutive fields.
enum TransferField {
  kFromAccountField = 1,
  kFromSubField = 2,
  kToAccountField = 3,
  kToSubField = 4,
  kModeField = 5,
  kDateField = 6,  // the date parts in the configured order: fields 6 to 8
  kRemarkField = 9,
  kAmountField = 10,
  kFirstDateField = 11,  // 11 to 13
  kLastDateField = 14,   // 14 to 16
};

// The count of fields, then row, first column and last column for each. The rows have to agree
// with the labels DrawTransferForm prints.
const char* const kTransferLayout =
    " 16,5,24,25,5,44,46,6,24,25,6,44,46,8,24,24,10,24,25,10,27,28,10,30,31,11,24,48,12,24,34,"
    "14,24,25,14,27,28,14,30,31,15,24,25,15,27,28,15,30,31";
constexpr int kConfirmSlot = 2;  // the form under the question whether to move

void DrawTransferForm() {
  ui::DrawMainFrame(0);
  G.HelpTopics = "636434";  // B on this form is block delete
  ui::PrintAt("TRANSFER DATA", 4, 34, ui::kNormalColours);
  ui::PrintAt("From account:", 5, 6, ui::kNormalColours);
  ui::PrintAt("sub-account:", 5, 31, ui::kNormalColours);
  ui::PrintAt("To account:", 6, 6, ui::kNormalColours);
  ui::PrintAt("sub-account:", 6, 31, ui::kNormalColours);
  ui::PrintAt("M = move money  C = copy a period  B = block delete", 8, 27, ui::kNormalColours);
  ui::PrintAt("Move or copy:", 8, 6, ui::kNormalColours);
  ui::PrintAt("Date:", 10, 6, ui::kNormalColours);
  ui::PrintAt(G.Config.DateStyle, 10, 36, ui::kNormalColours);
  ui::PrintAt("Remark:", 11, 6, ui::kNormalColours);
  ui::PrintAt("Amount:", 12, 6, ui::kNormalColours);
  ui::PrintAt("Copy from date:", 14, 6, ui::kNormalColours);
  ui::PrintAt("Copy to date:", 15, 6, ui::kNormalColours);
  ui::PrintAt(G.Config.DateStyle + "  blank: all dates", 14, 36, ui::kNormalColours);
  // Has to come before the first ShowInField, which places text by the loaded layout.
  ui::LoadFieldLayoutLine(kTransferLayout);
  forms::ShowInField(kFromAccountField, std::to_string(G.ActiveAccount));
  forms::ShowInField(kFromSubField, std::to_string(G.ActiveSubAccount));
  forms::ShowInField(kToAccountField, std::to_string(G.ActiveAccount));
  // Left empty because both sides start on the active account: filling in the same sub-account
  // would only be refused as the same side twice.
  forms::ShowInField(kToSubField, "");
  forms::ShowInField(kModeField, "M");
  ShowDateFields(kDateField, ui::NumericDate(G.TodayMonth, G.TodayDay, G.TodayYear));
  forms::ShowInField(kRemarkField, "Transfer");
  forms::ShowInField(kAmountField, "");
  for (int f : {kFirstDateField, kLastDateField}) ShowDateFields(f, ui::Space(8));
}

// The default dates stand for no limit, and WhatGoes compares with them to word the period.
struct TransferRequest {
  TransferSide from, to;
  bool move = true;
  Date date, first{1969, 1, 1}, last{2068, 12, 31};
  std::string remark;
  double amount = 0;
};

// Returns 0 when the side is good. The account is checked first because the valid sub-accounts
// depend on it.
int SideFields(int accountField, int subField, TransferSide& side) {
  side.account = ui::CInt(ui::Val(FieldText(accountField)));
  if (side.account < 1 || side.account > 16) return forms::Refuse("BAD ACCOUNT #", accountField);
  side.sub = ui::CInt(ui::Val(FieldText(subField)));
  if (!IsSubAccountOf(side.account, side.sub)) return forms::Refuse("BAD SUB-ACCOUNT #", subField);
  return 0;
}

int CheckTransferForm(TransferRequest& t) {
  t = TransferRequest{};  // a blank date of a form corrected means all dates again
  if (int refused = SideFields(kFromAccountField, kFromSubField, t.from)) return refused;
  if (int refused = SideFields(kToAccountField, kToSubField, t.to)) return refused;
  if (t.from.account == t.to.account && t.from.sub == t.to.sub)
    return forms::Refuse("SAME ACCOUNT TWICE", kToSubField);
  const std::string mode = ui::FieldAnswer(kModeField);
  // B is named in the message although it is not accepted here: TransferData deals with it before
  // calling this check.
  if (mode != "M" && mode != "C") return forms::Refuse("M, C OR B", kModeField);
  t.move = mode == "M";
  // Only the fields of the chosen mode are read, so leftovers in the others cannot cause a
  // refusal.
  if (t.move) {
    if (!DateFields(kDateField, t.date)) return kDateField;
    t.remark = ui::Trim(FieldText(kRemarkField));
    double amount = 0;
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!ui::FieldAmount(kAmountField, amount) || !(amount > 0 && amount < 10000000))
      return forms::Refuse("BAD AMOUNT", kAmountField);
    // Rounds to whole cents: 10.006 becomes 10.01.
    t.amount = std::round(amount * 100) / 100;
    return 0;
  }
  if (!OptionalDate(kFirstDateField, t.first)) return kFirstDateField;
  if (!OptionalDate(kLastDateField, t.last)) return kLastDateField;
  // Equal dates pass and copy a single day.
  if (t.last < t.first) return forms::Refuse("TO BEFORE FROM", kLastDateField);
  return 0;
}

void ShowTransferDone(const std::string& line1, const std::string& line2) {
  ui::DrawWindow(17, 20, 6, 75, ui::kHighlightColours);
  ui::PrintAt(line1, 18, 8, ui::kHighlightColours);
  ui::PrintAt(line2, 19, 8, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

std::string SideText(const TransferSide& side) {
  return "account " + std::to_string(side.account) + ", sub-account " + std::to_string(side.sub);
}

// The amount with its thousands separators, as a person would type it.
std::string AmountText(double amount) { return ui::Trim(ui::Using("###,###,###.##", amount)); }

// A date of a copied period as its fields hold it ("05/01/03"), in the
// configured order.
std::string PeriodDate(const Date& date) {
  std::string text = ui::NumericDate(date.month, date.day, date.year % 100);
  std::replace(text.begin(), text.end(), ' ', '0');
  return text;
}

// The first line of the question: what goes from which side.
std::string WhatGoes(const TransferRequest& t) {
  if (t.move) return "Move " + AmountText(t.amount) + " from " + SideText(t.from);
  // An untouched request supplies the default dates. With 05/01/03 as the start and no end, the
  // text is "05/01/03 on"; with neither limit it is "every entry".
  const TransferRequest whole;
  std::string period = "every entry";
  if (!(t.first == whole.first) && !(t.last == whole.last))
    period = PeriodDate(t.first) + " to " + PeriodDate(t.last);
  else if (!(t.first == whole.first))
    period = PeriodDate(t.first) + " on";
  else if (!(t.last == whole.last))
    period = "up to " + PeriodDate(t.last);
  return "Copy " + period + " from " + SideText(t.from);
}

// "Move 1,234.56 from ... to ...? (Y/N)" (or "Copy 1/05/03 to 1/09/03
// from ...") over the form; true for Y. After any other answer the form is
// on show again as it was.
bool Confirmed(const TransferRequest& t) {
  // The form is saved before the window covers it and restored whatever the answer, so a refusal
  // finds it unchanged.
  ui::SaveScreen(kConfirmSlot);
  ui::DrawWindow(17, 20, 6, 75, ui::kHighlightColours);
  ui::PrintAt(WhatGoes(t), 18, 8, ui::kHighlightColours);
  const std::string question = "to " + SideText(t.to) + "? (Y/N) ";
  ui::PrintAt(question, 19, 8, ui::kHighlightColours);
  std::string key;
  // Other keys ask again; Esc ends the loop and counts as no.
  while (key != "Y" && key != "N" && key != ui::kEscResult)
    key = ui::Upper(ui::ReadKey(19, 8 + static_cast<int>(question.size())));
  ui::RestoreScreen(kConfirmSlot);
  return key == "Y";
}

}  // namespace

void TransferData() {
  DrawTransferForm();
  TransferRequest t;
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    // Esc shows up as a special value in the first field, so it is tested before that field is
    // read as an account, on every round.
    if (FieldText(1) == ui::kEscResult) return;
    if (ui::FieldAnswer(kModeField) == "B") {
      // Block delete works on the "from" account alone.
      const int account = ui::CInt(ui::Val(FieldText(kFromAccountField)));
      if (account < 1 || account > 16) {
        forms::Refuse("BAD ACCOUNT #", kFromAccountField);
        continue;
      }
      checking::BlockDelete(account);
      return;
    }
    // After a refusal the loop starts over without EditForm, so the corrected fields, including
    // Esc or a new B, are read afresh.
    if (CheckTransferForm(t) != 0) continue;
    if (Confirmed(t)) break;
    ui::LoadFieldLayoutLine(kTransferLayout);
    // After a declined question, editing resumes at the amount for a move or at the start date for
    // a copy.
    field = t.move ? kAmountField : kFirstDateField;
    ui::EditForm(ui::BlankTemplate(), field);
  }
  if (t.move) {
    if (MoveMoney(t.from, t.to, t.date, t.remark, t.amount))
      ShowTransferDone(AmountText(t.amount) + " moved from " + SideText(t.from), "to " + SideText(t.to) + ".");
    else
      ShowTransferDone("Nothing was moved: the transfer could not be written.", "");
    return;
  }
  // Tells two zero counts apart: true with 0 copied means the period held nothing to copy, false
  // means the copy failed.
  bool complete = true;
  const int copied = CopyEntries(t.from, t.to, t.first, t.last, complete);
  ShowTransferDone(ui::CountOf(copied, "entry", "entries") + " copied to " + SideText(t.to) + ".",
                   complete ? "" : "Nothing was copied: the entries could not be written.");
}

}  // namespace utilities
