#pragma once
// Checking data entry: the screen that adds checks, deposits, withdrawals,
// interest, cash purchases, credits, budgets, opening balances and unpaid
// bills to the register of the active account.
//
// One entry: the kind letter, the full form of that kind, the field checks,
// then the record goes to the checking file (a bill to the unpaid-bills
// file), with its split lines and memo, is posted to its sub-account's
// balance and copied to every further sub-account listed. The state kept
// between entries is state::G.Entry and the proposed date G.EntryMonth/
// EntryDay/EntryYear.

namespace checking {

// The "Add account data" command of the checking menu. Runs entry after
// entry until Esc in the kind field, then returns to the menu.
void CheckingEntry();

// The same run of entries, starting with a fresh form that keeps the
// proposed date and the last kind, or (DuplicateEntry) with the form as it
// stands on the screen. Both return when the user leaves the screen, and in
// pay-bills mode once the bill on show has been paid or skipped.
void ContinueEntry();
void DuplicateEntry();

// Pay-bills mode: the entry form pre-filled from the bill in state::G.Record
// (file record G.Entry.PayBills.BillRecord of the unpaid-bills file, open on
// channel 2), with the whole screen drawn first when `redraw`. Returns once
// the bill was paid or skipped (G.Entry.PayBills.Outcome says which) or the
// user left the screen.
void EntryForBill(bool redraw);

}  // namespace checking
