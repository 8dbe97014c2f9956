#pragma once
// Investment data entry: the screen that appends purchases, sales, changes
// of value, interest, dividends and fees to the investment file, the one
// file of all investment accounts.
//
// A purchase, sale or reinvested dividend with shares is preceded in the
// file by an automatic change-of-value record at the trade's price, so
// that the value per share of the holding follows the last trade; record 2
// of the file keeps a copy of that trade.

namespace invest {

// The "Add data" command of the investment menu. Runs entry after entry
// until Esc in the kind field, then returns to the menu.
void AddInvestmentData();

}  // namespace invest
