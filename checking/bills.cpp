#include "checking/bills.h"

#include <string>
#include <tuple>
#include <vector>

#include "checking/entry.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "names/sort.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace checking {
namespace {

using state::FieldText;
using state::G;

constexpr int32_t kFirstData = 3;
constexpr int kBlockRecords = 256;

// What the pay-bills form asks for: the cut-off date, the bill number the
// walk starts after, the sub-accounts whose bills are offered ("\0" all).
struct PayBillsChoice {
  BillDate cutOff;
  int32_t index = 0;
  std::string subAccounts;
};

BillDate DateOf(const store::EntryRecord& record) {
  return {record.Month, record.Day, record.Year};
}

BillDate Today() { return {G.TodayMonth, G.TodayDay, G.TodayYear}; }

// One subtraction of 12 is enough, since callers add at most five months first: month 12 raised by
// 5 and then by 1 is 18, which becomes 6. The year stays within two digits, so 99 turns to 0.
void NextMonth(BillDate& date) {
  ++date.month;
  if (date.month > 12) {
    date.month -= 12;
    date.year = (date.year + 1) % 100;
  }
}

// ---- the pay-bills form -------------------------------------------------------

void DrawPayBillsForm() {
  ui::DrawMainFrame(3);
  ui::DrawWindow(12, 17, 14, 75, ui::kNormalColours);
  if (G.EntryMonth == 0) {
    G.EntryMonth = G.TodayMonth;
    G.EntryDay = G.TodayDay;
    G.EntryYear = G.TodayYear;
  }
  ui::PrintAt("Pay bills falling due on or before: [" +
                  ui::NumericDate(G.EntryMonth, G.EntryDay, G.EntryYear) + "]  " +
                  G.Config.DateStyle,
              13, 16, ui::kNormalColours);
  ui::PrintAt(ui::Using("Starting with bill number:              [####]", 1), 14, 16,
              ui::kNormalColours);
  ui::PrintAt("(Enter PACK to pack the Unpaid Bills file)", 15, 15, ui::kNormalColours);
  ui::PrintAt("SubAccounts:", 16, 16, ui::kNormalColours);
  forms::ShowSubAccountList(G.SubAccountCode, 16, 60, 1);
}

enum class FormEnd { Leave, Walk };

// The form: the cut-off date, the first bill number, five sub-accounts.
const char* const kPayBillsLayout =
    " 9,13,53,54,13,56,57,13,59,60,14,57,60,"
    "16,42,44,16,46,48,16,50,52,16,54,56,16,58,60";

// Runs the form until it is left or holds a valid choice. PACK in the bill
// number sorts the account's unpaid-bills file instead.
FormEnd RunPayBillsForm(PayBillsChoice& choice) {
  ui::RunForm(kPayBillsLayout);
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return FormEnd::Leave;
    if (ui::Upper(ui::Trim(FieldText(4))) == "PACK") {
      names::SortUnpaidOf(G.ActiveAccount);
      return FormEnd::Leave;
    }
    choice.index = ui::CInt(ui::Val(FieldText(4)) + 1);
    // A refused field has been edited again: check the form from the top.
    if (forms::SubAccountFields(5, 9, choice.subAccounts) != 0) continue;
    int result = 0;
    ui::CheckDate(result, 1, 2, 3);
    if (result != 0) continue;
    choice.cutOff = DateOf(G.Record);
    return FormEnd::Walk;
  }
}

// ---- the walk through the bills ---------------------------------------------

bool ForSubAccounts(const std::string& list, uint8_t subAcct) {
  // The list holds one byte per sub-account number, so a single zero byte can stand for all of
  // them.
  if (list.size() == 1 && list[0] == '\0') return true;
  return list.find(static_cast<char>(subAcct)) != std::string::npos;
}

// The file record of the next bill after `choice.index` that is due and
// belongs to the chosen sub-accounts, read into G.Record; 0 when there is
// none. The unpaid-bills file is left open on channel 2.
int32_t NextBill(const PayBillsChoice& choice) {
  if (!store::OpenEntryFile(-G.ActiveAccount, G.ActiveSubAccount)) return 0;
  std::vector<store::EntryRecord> block;
  for (int32_t first = std::max(choice.index + 1, kFirstData); first < G.EntryFile.NextRecord;
       first += kBlockRecords) {
    if (!store::ReadEntryBlock(first, kBlockRecords, block)) return 0;
    for (size_t i = 0; i < block.size(); ++i) {
      const store::EntryRecord& record = block[i];
      if (record.Kind != store::kUnpaidBill || !IsDueBy(DateOf(record), choice.cutOff) ||
          !ForSubAccounts(choice.subAccounts, record.SubAcct))
        continue;
      G.Record = record;
      return first + static_cast<int32_t>(i);
    }
    if (block.empty()) break;
  }
  return 0;
}

void EndPayBillsMode() { G.Entry.PayBills = state::PayBillsState{}; }

// A bill is paid only when it can be moved on afterwards: a payment written
// for a bill that stays due would be made again. Its next due date must be
// one the two-digit year holds (after December 2068 a monthly bill would
// come back as January 1969, due at once). The bill read by NextBill is
// written back as it is, so a file that takes no writes says so now,
// before anything is written for the bill.
bool BillCanMoveOn(int32_t bill) {
  BillDate next = DateOf(G.Record);
  const bool repeats = NextDueDate(G.Record.ClearFlag, next);
  const bool dateHolds = !repeats || ui::FullYear(next.year) >= ui::FullYear(G.Record.Year);
  if (dateHolds && store::RewriteEntry(bill, G.Record)) return true;
  ui::PauseMessage("The bill cannot be moved on: nothing was written for it.  Press Something", 25);
  return false;
}

// Offers the due bills one by one. True when the user wants the pay-bills
// form again (a bill paid without "Pay Next Bill?"), false for the menu.
bool WalkBills(PayBillsChoice& choice) {
  for (;;) {
    int32_t bill = NextBill(choice);
    if (bill == 0 || !BillCanMoveOn(bill)) break;
    choice.index = bill;
    G.Entry.PayBills.BillRecord = bill;
    G.EntryMonth = G.TodayMonth;
    G.EntryDay = G.TodayDay;
    G.EntryYear = G.TodayYear;
    EntryForBill(G.Entry.DuplicateFlag != 'Y');

    const state::PayBillsState outcome = G.Entry.PayBills;
    if (outcome.BillRecord == 0 || outcome.Outcome == state::BillOutcome::Open) break;
    if (outcome.Outcome == state::BillOutcome::Paid) {
      if (!AdvanceBill(bill, G.ActiveAccount)) {
        ui::PauseMessage(
            "The bill was paid but not moved on: it still shows as due.  Press Something", 25);
        break;
      }
      if (G.Entry.DuplicateFlag != 'Y') {
        EndPayBillsMode();
        return true;
      }
    }
  }
  EndPayBillsMode();
  return false;
}

// The day of a cut-off, raised to 31 on the last day of its month.
int CutOffDay(const BillDate& cutOff) {
  if (cutOff.day >= ui::DaysInMonth(cutOff.month, cutOff.year)) return 31;
  return cutOff.day;
}

bool AccountHasBillDue(int account, const BillDate& today) {
  int64_t records = 0;
  if (!store::OpenEntryFileToRead(-account, records)) return false;
  std::vector<store::EntryRecord> block;
  for (int64_t first = kFirstData; first <= records; first += kBlockRecords) {
    if (!store::ReadEntryBlock(static_cast<int32_t>(first), kBlockRecords, block)) return false;
    for (const store::EntryRecord& record : block)
      if (record.Kind == store::kUnpaidBill && IsDueBy(DateOf(record), today)) return true;
    if (block.empty()) break;
  }
  return false;
}

}  // namespace

// Tuples compare year first, then month, then day. For a bill of 31 April, a cut-off of 30 April
// counts as day 31 and the bill is due; with 29 April it is not.
bool IsDueBy(const BillDate& due, const BillDate& cutOff) {
  return std::make_tuple(ui::FullYear(due.year), due.month, due.day) <=
         std::make_tuple(ui::FullYear(cutOff.year), cutOff.month, CutOffDay(cutOff));
}

bool NextDueDate(char code, BillDate& due) {
  const int last = ui::DaysInMonth(due.month, due.year);
  switch (code) {
    case 'D':
      if (++due.day > last) {
        due.day = 1;
        NextMonth(due);
      }
      return true;
    case 'W':
      due.day += 7;
      if (due.day > last) {
        due.day -= last;
        NextMonth(due);
      }
      return true;
    case 'B':
      // Day 10 goes to day 25, then to day 10 of the next month. In the first half the result is
      // held to the month's last day, so 15 February of a common year gives 28, not 30.
      if (due.day <= 15) {
        due.day = std::min(due.day + 15, last);
      } else {
        due.day -= 15;
        NextMonth(due);
      }
      return true;
    // The day is left alone even when the next month is shorter: 31 January becomes 31 February,
    // which IsDueBy counts as due at the month's end, and the bill still has its day 31 for March.
    case 'M': NextMonth(due); return true;
    case 'Q':
      due.month += 2;
      NextMonth(due);
      return true;
    case 'S':
      due.month += 5;
      NextMonth(due);
      return true;
    case 'Y': due.year = (due.year + 1) % 100; return true;
    default: break;
  }
  // A digit is a number of years: '3' moves year 98 to 1. A code that gives 0 ends the bill.
  int years = ui::CInt(ui::Val(std::string(1, code)));
  if (years == 0) {
    due.year = 99;
    return false;
  }
  due.year = (due.year + years) % 100;
  return true;
}

bool AdvanceBill(int32_t billRecord, int account) {
  if (!store::OpenEntryFile(-account, G.ActiveSubAccount)) return false;
  const std::optional<store::EntryRecord> bill = store::ReadEntry(billRecord);
  if (!bill) return false;
  G.Record = *bill;
  BillDate due = DateOf(G.Record);
  const bool repeats = NextDueDate(G.Record.ClearFlag, due);
  auto setDate = [&](char kind) {
    G.Record.Kind = kind;
    G.Record.Month = static_cast<uint8_t>(due.month);
    G.Record.Day = static_cast<uint8_t>(due.day);
    G.Record.Year = static_cast<uint8_t>(due.year);
  };
  setDate(repeats ? 'U' : 'Z');
  if (!store::RewriteEntry(billRecord, G.Record)) return false;
  for (int32_t record = billRecord + 1; record < G.EntryFile.NextRecord; ++record) {
    const std::optional<store::EntryRecord> read = store::ReadEntry(record);
    if (!read) return false;
    G.Record = *read;
    if (G.Record.Kind != store::kMemo) break;
    setDate(repeats ? 'M' : 'Z');
    if (!store::RewriteEntry(record, G.Record)) return false;
  }
  return true;
}

void PayBills() {
  G.HelpTopics = "55";
  G.Entry.DuplicateFlag = 'N';
  EndPayBillsMode();
  for (;;) {
    store::OpenEntryFile(-G.ActiveAccount, G.ActiveSubAccount);
    DrawPayBillsForm();
    PayBillsChoice choice;
    if (RunPayBillsForm(choice) == FormEnd::Leave) return;
    if (!WalkBills(choice)) return;
  }
}

void CheckBillsDue() {
  G.BillReminder.clear();
  const BillDate today = Today();
  for (int account = 1; account <= 16; ++account) {
    if (!AccountHasBillDue(account, today)) continue;
    G.BillReminder += G.BillReminder.empty() ? "Pay Bills, Account" : ",";
    G.BillReminder += ui::Str(account);
  }
  store::CloseEntryFile();
  G.BillCheckDue = 0;
}

}  // namespace checking
