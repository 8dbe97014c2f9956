#pragma once
// Sorting the transaction files: a checking file, an unpaid-bills file or
// the investment file is put back into date order, deleted records are
// dropped, records with an unknown kind or an incomplete date are repaired
// where they lie, and the entry order (SeqNo) of checking and unpaid-bills
// records is renumbered to their new places.
//
// Only the sort keys and record numbers are held in memory; the records are
// read in blocks and copied through a small buffer into a new file, which
// replaces the old one in one step once it is wholly on the disk.
#include <cstdint>
#include <vector>

#include "store/records.h"

namespace names {

// The commands of the organize menus: one account (1..16) or all of them
// (17) for checking and unpaid bills; the investment file asks nothing. All
// end with ActiveAccount and FileNumberText as they were.
void SortChecking();
void SortUnpaid();
void SortInvestments();

// Sorts the unpaid-bills file of `account` (the pack of the pay-bills
// screen), with the same progress window.
void SortUnpaidOf(int account);

// The most data records (the two reserved ones not counted) a file can
// have and be sorted; a larger file is refused before anything is repaired
// or written.
constexpr int32_t kMostRecordsToSort = 32699;

// The key a record sorts by: its day number; for checking and unpaid-bills
// records also the kind (a memo or split line goes by its main record's
// kind), the check number of a check, and the place of split lines, main
// record and memo records of one entry.
double SortKey(const store::EntryRecord& record, bool investment);

// Repairs a record read for sorting: an unknown kind letter makes it a
// deleted record, a month or day of 0 becomes 1. True when anything changed.
bool RepairRecord(store::EntryRecord& record);

// What the sort holds of each record: its key and where it is, 12 bytes
// (packed: the padding of a plain struct would make it 16).
#pragma pack(push, 4)
struct SortEntry {
  double key;
  int32_t record;  // file record number in the old file
};
#pragma pack(pop)
static_assert(sizeof(SortEntry) == 12);

// Puts entries given in file order into key order, ties in file order. A
// key that is not a number (garbage bytes) sorts after every other key.
// True when any entry moved. The entries are sorted in place, with no
// second buffer.
bool SortEntries(std::vector<SortEntry>& entries);

}  // namespace names
