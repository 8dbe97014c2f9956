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
#include <functional>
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

// A sub-account whose stored balance the repair corrected.
struct BalanceCorrection {
  int account;
  int subAccount;
  std::string name;  // its sub-account name
};

// What the repair corrected, told by the caller's means (a window, a line
// of the command line's messages) before the marker goes.
using TellCorrections = std::function<void(const std::vector<BalanceCorrection>&)>;

// The start-up repair described above; `tell` gets what it corrected (when
// anything was). Does nothing without a marker. False when a file could not
// be read or written (error shown): the marker stays for the next start.
bool RepairInterruptedChange(const TellCorrections& tell);
// The same, saying what it corrected in one window.
void RepairInterruptedChange();
void ShowBalanceCorrections(const std::vector<BalanceCorrection>& corrections);

// What a change cut short left in the data path, settled before anything
// reads the data files (every program does this after taking the data
// directory's lock): the renames of a change of several files are finished
// (RecoverRewrites), then the balances of an entry, edit or delete are
// repaired (RepairInterruptedChange, telling with `tell`), which
// reads the checking files and so comes after the renames. False (error
// shown) when a change of several files is still half done, its journal
// kept because the renames could not be finished (PendingRewriteFiles
// names its files): nothing may read them as whole files, and the balances
// are left alone too.
bool SettleDataFiles(const TellCorrections& tell);

}  // namespace store
