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

// Moves `amount` from `from` to `to` on `date` with `remark` (CP437): a
// withdrawal on one side and a deposit on the other, written together and
// then both posted. After any interruption both sides are there and posted,
// or neither. True when both were written; false (error shown) when neither
// could be, the files as they were. A failure from the commit on ends the
// command (ui::AbandonCommand); the next start completes what it left.
bool MoveMoney(const TransferSide& from, const TransferSide& to, const Date& date, const std::string& remark,
               double amount);

// Copies the entries of `from` dated from..to (split lines and memos with
// them) to the end of `to`'s checking file and posts them: all of them or,
// when they cannot be written (`complete` false, error shown), none.
// Returns the entries copied. Failures from the commit on end the command
// as for MoveMoney.
int CopyEntries(const TransferSide& from, const TransferSide& to, const Date& first, const Date& last,
                bool& complete);

}  // namespace utilities
