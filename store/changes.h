#pragma once
// Changes that span the checking file and the sub-account state file.
//
// An entry (with its split lines, memo, postings and copies), an edit and a
// delete write records to the checking file and balances to the state file
// one after the other; nothing makes two files change at once. A change cut
// short (the process killed, the machine down, the terminal gone) can leave
// a record whose amount never reached its balance. The change marker lets
// the next start find and repair that. BeginChange(account) and EndChange()
// bracket a change; pairs nest, and ChangeScope makes the pair of a block.
//
// Invariants. The crash tests (tests/e2e/interrupted_change_test.cpp,
// tests/e2e/interrupted_transfer_test.cpp, tests/e2e/crash_test.cpp) name
// the ones they check.
//
//   C1  Before the first write of a change, the outermost BeginChange writes
//       the marker kChangeMarker in the data path, naming the account, as a
//       text file written beside it, flushed and renamed over it
//       (platform::WriteTextFileAtomic). An inner BeginChange of an account
//       the marker does not name (the second account of a transfer)
//       rewrites it naming both, before that account's first write.
//   C2  The marker goes only at the outermost EndChange, and only while no
//       change of this run was left incomplete: once a write inside a change
//       failed or a ChangeScope ended by an exception (an abandoned command),
//       G.ChangeIncomplete keeps the marker, and the accounts later changes
//       add to it, until the next start.
//   C3  The records are the truth. RepairInterruptedChange, which every
//       program runs before it reads the data (SettleDataFiles, below),
//       right after the rewrite's recovery (store/rewrite.h, R5) and only
//       when that settled every rewrite, sets every stored balance of each
//       account the marker names that is a cent or more from
//       BalancesFromRecords to it, tells which, and removes the marker only
//       when every account was repaired; otherwise the next start tries
//       again.
//   C4  The marker mends balances, not records: the records written before
//       the stop stay, the rest are missing, and after the repair the
//       balances are those of the records that are there.
//   C5  The marker is best effort: when it cannot be written the change goes
//       on (its own writes report their errors), without the repair.
//
// The steps of a change, what each leaves, and what the next start makes of
// a crash there:
//
//   BeginChange    the marker on the disk (C1)               -> repaired (C3)
//   the writes     records and balances one after the other  -> repaired (C3)
//   EndChange      no marker (C2): balances match records    -> nothing to do
//
// The day's backup (store/backups.h, B3) is made by the outermost
// BeginChange, before the marker; inside a change none is made.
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

// The start-up repair (C3); `tell` gets what it corrected (when
// anything was). Does nothing without a marker. False when a file could not
// be read or written (error shown): the marker stays for the next start.
bool RepairInterruptedChange(const TellCorrections& tell);
// The same, saying what it corrected in one window.
void RepairInterruptedChange();
void ShowBalanceCorrections(const std::vector<BalanceCorrection>& corrections);

// What a change cut short left in the data path, settled before anything
// reads the data files (every program does this after taking the data
// directory's lock): the renames of a change of several files are finished
// (RecoverRewrites), then an import's memory follows its entries
// (SettleImportNotes, store/importnote.h), then the balances of an entry,
// edit or delete are
// repaired (RepairInterruptedChange, telling with `tell`), which
// reads the checking files and so comes after the renames. False (error
// shown) when a change of several files is still half done, its journal
// kept because the renames could not be finished (PendingRewriteFiles
// names its files): nothing may read them as whole files, and the balances
// are left alone too.
bool SettleDataFiles(const TellCorrections& tell);

}  // namespace store
