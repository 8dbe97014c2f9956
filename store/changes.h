#pragma once
// Changes that span the checking file and the sub-account state file.
//
// An entry (with its split lines, memo, postings and copies), an edit and a
// delete write records to the checking file and balances to the state file
// one after the other; nothing makes two files change at once. A change cut
// short (the process killed, the machine down, the terminal gone) can leave
// a record whose amount never reached its balance. The change marker lets
// the next start find and repair that:
//
//   BeginChange(account) before the first write of a change writes the
//   marker file kChangeMarker in the data path, naming the account, and
//   flushes it to the disk; EndChange() once the change is complete removes
//   it. Pairs nest: only the outermost pair writes and removes the marker,
//   but for an inner BeginChange of another account (a transfer between two
//   accounts), which adds that account to it.
//   ChangeScope makes the pair of a block. A change that ends by an
//   exception (an abandoned command, a failed write) may be part done, so
//   the scope then leaves the marker for the next start.
//
//   RepairInterruptedChange(), run at start before the data is shown, finds
//   a marker, recomputes the balance of every sub-account of each account it
//   names from the checking file (BalancesFromRecords), corrects the stored
//   balances that differ, says which it corrected in one message, and
//   removes the marker.
//
// The marker is best effort: when it cannot be written the change goes on
// (its own writes report their errors), it only loses the repair.
#include <string>
#include <vector>

namespace store {

constexpr const char* kChangeMarker = "7CHANGE.MRK";

void BeginChange(int account);
void EndChange();

class ChangeScope {
 public:
  explicit ChangeScope(int account);
  ~ChangeScope();
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  int exceptionsAtStart_;
};

// The balance of each sub-account of `account` as the records of its
// checking file give it, indexed by sub-account number (index 0 unused): in
// file order, kinds D, I and O add their amount and C and W subtract it, in
// the balance of the record's own sub-account; split lines (S), memos (M),
// budgets (B), cash purchases (P), credits (R) and deleted records (Z) are
// left out (a split entry's main record carries the sum of its lines). The
// vector has at least `subAccounts` + 1 elements and more when a record
// names a higher sub-account. False (error shown) when the file could not be
// read; a missing file gives all zeros.
bool BalancesFromRecords(int account, int subAccounts, std::vector<double>& balances);

// Sets the stored balance of every sub-account of `account` (those of its
// sub-account name file, at least sub-account 1) to BalancesFromRecords.
// `corrected` receives the sub-accounts whose stored balance differed by a
// cent or more. False when a file could not be read or written.
bool CorrectStoredBalances(int account, std::vector<int>& corrected);

// The start-up repair described above. Does nothing without a marker.
void RepairInterruptedChange();

}  // namespace store
