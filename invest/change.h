#pragma once
// Investment edit and change: finds a record of the investment file by its
// number or by a search on any mix of kind, date, value, shares, account
// and remark text, shows it, and lets the user change it, delete it (kind Z
// in place), or step to the neighbouring record or the next match. A change
// is a plain rewrite of the record where it lies.

namespace invest {

// The "Edit data" command of the investment menu. Runs until Esc on the
// search form's kind field, then returns to the menu.
void ChangeInvestmentData();

}  // namespace invest
