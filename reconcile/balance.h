#pragma once
// Checkbook balancing: walks through the active account's checking register
// in file order and lets the user mark, entry by entry, what the bank
// statement shows, correcting entries on the way. The checkbook total and
// the statement total are shown side by side at the end; accepting them
// records today's date as the date the account was last balanced.

namespace reconcile {

// The "Balance account" command of the checking menu.
void BalanceAccount();

}  // namespace reconcile
