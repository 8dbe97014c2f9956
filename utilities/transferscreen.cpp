#include <cmath>
#include <cstdio>
#include <string>

#include "checking/fieldchecks.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/windows.h"
#include "utilities/screens.h"
#include "checking/blockdelete.h"
#include "utilities/transfer.h"

namespace utilities {

using state::FieldText;
using state::G;

namespace {

enum TransferField {
  kFromAccountField = 1,
  kFromSubField = 2,
  kToAccountField = 3,
  kToSubField = 4,
  kModeField = 5,
  kDateField = 6,
  kRemarkField = 7,
  kAmountField = 8,
  kFirstDateField = 9,
  kLastDateField = 10,
};

const char* const kTransferLayout =
    " 10,5,24,25,5,44,46,6,24,25,6,44,46,8,24,24,10,24,33,11,24,48,12,24,34,14,24,33,15,24,33";

void ShowTransferField(int f, const std::string& text) {
  const auto& l = G.Layout;
  const auto i = static_cast<size_t>(f);
  ui::PrintAt(ui::LSet(text, l.FieldLastCol[i] - l.FieldFirstCol[i] + 1), l.FieldRow[i], l.FieldFirstCol[i],
              ui::kFieldColours);
}

Date Today() { return {ui::FullYear(G.TodayYear), G.TodayMonth, G.TodayDay}; }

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
  ui::PrintAt("[YYYY-MM-DD]", 10, 36, ui::kNormalColours);
  ui::PrintAt("Remark:", 11, 6, ui::kNormalColours);
  ui::PrintAt("Amount:", 12, 6, ui::kNormalColours);
  ui::PrintAt("Copy from date:", 14, 6, ui::kNormalColours);
  ui::PrintAt("Copy to date:", 15, 6, ui::kNormalColours);
  ui::PrintAt("[YYYY-MM-DD]  blank: all dates", 14, 36, ui::kNormalColours);
  ui::LoadFieldLayoutLine(kTransferLayout);
  ShowTransferField(kFromAccountField, std::to_string(G.ActiveAccount));
  ShowTransferField(kFromSubField, std::to_string(G.ActiveSubAccount));
  ShowTransferField(kToAccountField, std::to_string(G.ActiveAccount));
  ShowTransferField(kToSubField, "");
  ShowTransferField(kModeField, "M");
  ShowTransferField(kDateField, IsoDate(Today()));
  ShowTransferField(kRemarkField, "Transfer");
  for (int f : {kAmountField, kFirstDateField, kLastDateField}) ShowTransferField(f, "");
}

struct TransferRequest {
  TransferSide from, to;
  bool move = true;
  Date date, first{1969, 1, 1}, last{2068, 12, 31};
  std::string remark;
  double amount = 0;
};

int SideFields(int accountField, int subField, TransferSide& side) {
  side.account = ui::CInt(ui::Val(FieldText(accountField)));
  if (side.account < 1 || side.account > 16) return checking::Refuse("BAD ACCOUNT #", accountField);
  side.sub = ui::CInt(ui::Val(FieldText(subField)));
  if (!IsSubAccountOf(side.account, side.sub)) return checking::Refuse("BAD SUB-ACCOUNT #", subField);
  return 0;
}

int OptionalDate(int field, Date& date) {
  const std::string text = ui::Trim(FieldText(field));
  if (!text.empty() && !ParseIsoDate(text, date)) return checking::Refuse("BAD DATE", field);
  return 0;
}

int CheckTransferForm(TransferRequest& t) {
  if (int refused = SideFields(kFromAccountField, kFromSubField, t.from)) return refused;
  if (int refused = SideFields(kToAccountField, kToSubField, t.to)) return refused;
  if (t.from.account == t.to.account && t.from.sub == t.to.sub)
    return checking::Refuse("SAME ACCOUNT TWICE", kToSubField);
  const std::string mode = ui::FieldAnswer(kModeField);
  if (mode != "M" && mode != "C") return checking::Refuse("M, C OR B", kModeField);
  t.move = mode == "M";
  if (t.move) {
    if (!ParseIsoDate(ui::Trim(FieldText(kDateField)), t.date)) return checking::Refuse("BAD DATE", kDateField);
    t.remark = ui::Trim(FieldText(kRemarkField));
    t.amount = ui::Val(FieldText(kAmountField));
    if (!(t.amount > 0 && t.amount < 10000000)) return checking::Refuse("BAD AMOUNT", kAmountField);
    t.amount = std::round(t.amount * 100) / 100;
    return 0;
  }
  if (int refused = OptionalDate(kFirstDateField, t.first)) return refused;
  if (int refused = OptionalDate(kLastDateField, t.last)) return refused;
  if (t.last < t.first) return checking::Refuse("TO BEFORE FROM", kLastDateField);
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

}  // namespace

void TransferData() {
  DrawTransferForm();
  TransferRequest t;
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return;
    if (ui::FieldAnswer(kModeField) == "B") {
      // Block delete works on the "from" account alone.
      const int account = ui::CInt(ui::Val(FieldText(kFromAccountField)));
      if (account < 1 || account > 16) {
        checking::Refuse("BAD ACCOUNT #", kFromAccountField);
        continue;
      }
      checking::BlockDelete(account);
      return;
    }
    if (CheckTransferForm(t) == 0) break;
  }
  if (t.move) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", t.amount);
    if (MoveMoney(t.from, t.to, t.date, t.remark, t.amount))
      ShowTransferDone(std::string(amount) + " moved from " + SideText(t.from), "to " + SideText(t.to) + ".");
    else
      ShowTransferDone("Nothing was moved: the transfer could not be written.", "");
    return;
  }
  bool complete = true;
  const int copied = CopyEntries(t.from, t.to, t.first, t.last, complete);
  ShowTransferDone(std::to_string(copied) + " entries copied to " + SideText(t.to) + ".",
                   complete ? "" : "Nothing was copied: the entries could not be written.");
}

}  // namespace utilities
