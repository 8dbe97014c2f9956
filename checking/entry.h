#pragma once
// Checking data entry: the screen that adds checks, deposits, withdrawals,
// interest, cash purchases, credits, budgets, opening balances and unpaid
// bills to the register of the active account.
//
// One entry: the kind letter, the full form of that kind, the field checks,
// then the record goes to the checking file (a bill to the unpaid-bills
// file), with its split lines and memo, is posted to its sub-account's
// balance and copied to every further sub-account listed. The state kept
// between entries is frame::G.Entry and the proposed date G.EntryMonth/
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

// Appends G.Record at G.NextRecord. A record that cannot be written ends
// the command once the error handler has shown why: nothing that belongs to
// it (memo, posting, copies) may follow it.
void AppendEntry();

// Redraws columns firstCol..lastCol of rows first..last (3..13) of the
// entry box with their labels and default answers, and the selecting kind
// letters.
void DrawEntryBoxRows(int first, int last, int firstCol = 1, int lastCol = 80);

// The label of the remark field for a kind ("To:", "From:" or "Note:"),
// shown at row 7, column 27.
void ShowRemarkLabel(char kind);

}  // namespace checking
