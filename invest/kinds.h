#pragma once
// What investment entry and investment change share: the shares check and
// the panel of investment account names (the kinds of the investment file
// are rows of store/kinds.h).
#include <string>

namespace invest {

// The shares of a record of `kind` into state::G.Record.SeqNo: 1 for a
// change of value (it concerns all shares), 0 for the kinds without
// shares, else the number typed into `field` (ui::FieldAmount; a field
// still showing `shownText` keeps `stored`), which must lie in
// 0..9,999,999.999; otherwise "BAD SHARES" on `field` (see
// forms::Refuse). Returns 0 when accepted.
int SharesField(char kind, int field, const std::string& shownText = "", double stored = 0);

// The investment account names from `row` down, for the account numbers
// typed on the form; with no accounts, the request to enter them first.
void ShowInvestmentAccounts(int row);

}  // namespace invest
