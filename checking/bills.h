#pragma once
// Unpaid bills: the entries of kind U in an account's unpaid-bills file,
// each with its next due date and a frequency code (ClearFlag):
//   D daily, W weekly, B twice a month, M monthly, Q quarterly, S twice a
//   year, Y yearly, 1..9 every n years; N, 0 or anything else: once.
// Pay bills walks through the bills due by a cut-off date, shows each in the
// checking entry form, and moves a paid bill on by its frequency (or deletes
// it when it does not repeat). The bills-due scan keeps the menu's reminder.
#include <cstdint>

namespace checking {

// "Pay bills" of the checking menu: the pay-bills form, then the bills due,
// one after the other, until the user stops, or the pack of the file.
void PayBills();

// Fills state::G.BillReminder from the unpaid-bills files of all accounts
// ("Pay Bills, Account 1, 3" for bills due today or earlier in accounts 1
// and 3, else empty) and clears G.BillCheckDue. Opens files only for reading
// and never creates one.
void CheckBillsDue();

// Moves the paid bill at file record `billRecord` of account `account`'s
// unpaid-bills file on by its frequency, with the memo records after it; a
// bill that does not repeat is deleted with them. False (error shown) when
// the bill or a memo record of it could not be read or written.
bool AdvanceBill(int32_t billRecord, int account);

// A stored date: month, day and two-digit year.
struct BillDate {
  int month = 0;
  int day = 0;
  int year = 0;
  bool operator==(const BillDate&) const = default;
};

// The due date after `due` for frequency `code`; false when the bill does
// not repeat (the date is then that of a deleted bill, year 99).
bool NextDueDate(char code, BillDate& due);

// A bill dated `due` is due by `cutOff`. A cut-off on the last day of its
// month counts up to the 31st, so that a bill held on a day its month lacks
// (the 31st of April, the 30th of February) falls due with it.
bool IsDueBy(const BillDate& due, const BillDate& cutOff);

}  // namespace checking
