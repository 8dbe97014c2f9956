#pragma once
// Transfers between two accounts or two sub-accounts: money moved in one
// step (a withdrawal on one side, a deposit on the other, both posted), or
// the entries of a date range copied from one side to the other.
#include <string>

#include "utilities/exchange.h"

namespace utilities {

// One side of a transfer: an account and one of its sub-accounts.
struct TransferSide {
  int account = 1;
  int sub = 1;
};

// Moves `amount` from `from` to `to` on `date` with `remark` (CP437): the
// withdrawal is written and posted first; the deposit is written only after
// it landed, and when the deposit cannot be written the withdrawal is
// undone (marked deleted and its posting taken back). True when both sides
// were written; the error handler has said why otherwise.
bool MoveMoney(const TransferSide& from, const TransferSide& to, const Date& date, const std::string& remark,
               double amount);

// Copies the entries of `from` dated from..to (split lines and memos with
// them) to the end of `to`'s checking file, posting each. An entry whose
// records cannot all be written is marked deleted again, so no half entry
// stays; the copy stops there. Returns the entries copied.
int CopyEntries(const TransferSide& from, const TransferSide& to, const Date& first, const Date& last,
                bool& complete);

}  // namespace utilities
