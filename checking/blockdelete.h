#pragma once
// Block delete: the entries of an account's checking file dated before a
// cut-off date move to an archive account under ARCHIVE/ in the data path
// (the same file names and layouts, with the account's name files, so the
// reports read it when the data path points there), and each sub-account's
// balance at the cut-off stays in the file as one opening-balance entry
// (kind O) dated the cut-off. Every balance, and every report from the
// cut-off on, is as before.
//
// What goes: an entry dated before the cut-off, with the split lines before
// it and the memo records after it. What stays: everything dated on or
// after the cut-off, and the budget record of each group and frequency in
// force at the cut-off (the last one in file order dated on or before it).
// The unpaid-bills file is not touched.
//
// The new checking file and every archive file are one all-or-nothing
// change (store::Rewrite): after a crash at any moment the account is
// either as it was or fully archived with its opening balances.
#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace checking {

constexpr const char* kArchiveFolder = "ARCHIVE/";

struct BlockDeletePlan {
  int account = 1;
  int month = 1, day = 1, year = 0;  // the cut-off; two-digit year
  // Per sub-account (index = sub-account number): the entries that go and
  // the balance their opening-balance entry carries forward.
  std::vector<int> entriesGoing;
  std::vector<double> openingBalance;
  std::vector<bool> goes;  // per record of the file, from record 3 (index 0)
  int64_t recordsGoing = 0;

  // Sub-accounts that get an opening-balance entry.
  std::vector<int> SubAccountsCarried() const;
};

// What goes and stays of `records` (the checking file's records from
// record 3 on) for a cut-off date. Pure: reads no file.
BlockDeletePlan PlanBlockDelete(const std::vector<store::EntryRecord>& records, int account,
                                int month, int day, int year);

// The opening-balance entry of `sub` carrying `balance`, dated the cut-off,
// to be file record `recordNo`.
store::EntryRecord OpeningBalanceEntry(const BlockDeletePlan& plan, int sub, double balance,
                                       int64_t recordNo);

// Reads the checking file of `plan.account` (records from 3 on) into
// `records`, and records 1 and 2 into `reserved`. False (error shown) when
// it cannot be read; a missing file gives no records.
bool ReadCheckingFile(int account, std::vector<store::EntryRecord>& records,
                      std::vector<store::RecordBytes>& reserved);

// Why a block delete of `account` cannot start, or "" when it can: an
// archive of the account already exists (a second one would mix two
// closings in one file).
std::string BlockDeleteRefusal(int account);

// Writes the archive and the new checking file as one change. False (error
// shown) when nothing was changed, or when the next start finishes it (see
// store::Rewrite::Commit). The checking file must not be open on a channel.
bool CarryOutBlockDelete(const BlockDeletePlan& plan,
                         const std::vector<store::EntryRecord>& records,
                         const std::vector<store::RecordBytes>& reserved);

// The screen: asks the cut-off date for `account`, shows the preview and
// writes only after the user confirms; Esc writes nothing.
void BlockDelete(int account);

}  // namespace checking
