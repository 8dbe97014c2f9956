#pragma once
// Matching a bank's download against the entries typed by hand. A person
// who writes checks and enters them, then imports the bank's download, has
// each payment twice: once typed, once from the bank. Each bank line looks
// for a typed entry of its sub-account that is not yet cleared: the same
// amount to the cent with the same sign, and equal check numbers (then up
// to 60 days apart) or, when one of them has no number, up to 7 days
// apart; the nearest date wins, then the earliest record. A matched line
// writes no entry: its typed entry is marked cleared instead.
//
// The candidates are indexed by sub-account and amount in cents (the
// checks also by number), each bucket in date order, so a line looks only
// at the entries of its amount within its window of days.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/records.h"
#include "store/rewrite.h"
#include "utilities/exchange.h"
#include "utilities/importlines.h"

namespace utilities {

constexpr int kMatchDays = 7;        // dates apart, when a check number is missing
constexpr int kMatchCheckDays = 60;  // dates apart, for equal check numbers

// What an entry that came from a download is known by (in IMPORTn.PW7):
// sub-account, date, amount in cents with its sign and check number. Such
// an entry is never a candidate. Sixteen bytes: `dated` holds the
// sub-account, the year after 1900, the month and the day (a byte each,
// highest first) above the check number; keys order by sub-account, date,
// check number, then amount.
struct EntryKey {
  uint64_t dated = 0;
  int64_t cents = 0;
  auto operator<=>(const EntryKey&) const = default;
};
EntryKey EntryFingerprint(const store::EntryRecord& main);
// The key of those parts; false when no record can have them (a year
// before 1900 or after 2155, a part out of its byte, a check number
// beyond what an entry's is taken to be).
bool MakeEntryKey(int sub, const Date& date, int64_t cents, int64_t checkNo, EntryKey& key);
int EntryKeySub(const EntryKey& key);
Date EntryKeyDate(const EntryKey& key);
int64_t EntryKeyCheckNo(const EntryKey& key);

// The fingerprints of the imported entries, in order, each once.
using ImportedEntries = std::vector<EntryKey>;
bool WasImported(const ImportedEntries& imported, const EntryKey& key);
// Adds `added` (in any order, repeats allowed) to `imported`.
void AddImported(ImportedEntries& imported, std::vector<EntryKey> added);

// Amount in cents; false for an amount no bank line can have (not finite
// or beyond the records' range).
bool CentsOf(double amount, int64_t& cents);

struct MatchCandidate {
  int32_t fileRecord = 0;
  int sub = 0;
  int day = 0;          // day number of its date
  int64_t checkNo = 0;  // 0: none
  bool taken = false;   // matched to a line
};

struct AmountKey {
  int sub = 0;
  int64_t cents = 0;
  int64_t checkNo = 0;  // 0 in the index by amount
  bool operator==(const AmountKey&) const = default;
};
struct AmountKeyHash {
  size_t operator()(const AmountKey& key) const;
};

struct Matcher {
  std::vector<MatchCandidate> candidates;
  // Candidate indexes by sub-account and amount, and of the checks also by
  // number, each bucket by date then record.
  std::unordered_map<AmountKey, std::vector<size_t>, AmountKeyHash> byAmount;
  std::unordered_map<AmountKey, std::vector<size_t>, AmountKeyHash> byCheck;
};

// The candidates of the open checking file of `data`: main entries of the
// kinds C, D, W, I and O that are not cleared and did not come from a
// download (`imported` holds their fingerprints).
Matcher MatchCandidates(const AccountData& data, const ImportedEntries& imported);

// Adds one candidate (MatchCandidates and the benchmark use it); the
// buckets are put in order by SortCandidates once all are added.
void AddCandidate(Matcher& matcher, const store::EntryRecord& main, int32_t fileRecord,
                  const ImportedEntries& imported);
void SortCandidates(Matcher& matcher);

// Matches each line that is kept, not a duplicate and goes to a
// sub-account (its own, else `sub`) to the best free candidate, in the
// order of the lines. Sets ImportLine::matched.
void MatchLines(ImportFile& file, Matcher& matcher, int sub);

// The preview's M key: a matched line lets its entry go (it becomes new);
// another line looks for the best free candidate again. False when there is
// none.
bool ToggleMatch(ImportLine& line, Matcher& matcher, int sub);

// The number a person knows the matched entry by (its record as the entry
// and balancing screens count them, from 1).
int32_t RecordShown(const ImportLine& line);

// The main records of the kept matched lines, the entries an import marks
// cleared.
std::vector<int32_t> RecordsToClear(const ImportFile& file);

// Writes `records` after the last record of the open checking file of
// `account` and marks the entries whose main records are `clears` cleared
// (ClearFlag "Y" in the main record and its split lines, nothing else of
// them changes), as one all-or-nothing rewrite of the file; the
// file is open again afterwards with sub-account `sub`. False (error shown)
// when nothing was changed.
// The records of the old checking file (up to record `last`) that marking
// the entries whose main records are `clears` cleared changes: each main
// record and the split lines before it. False (error shown) on a failed read.
bool MarkedToClear(store::RecordReader& old, const std::vector<int32_t>& clears, int64_t last,
                   std::set<int64_t>& marked);
// The clear mark's byte of a record.
constexpr size_t kClearFlagByte = 5;

bool WriteWithClears(int account, int sub, const std::vector<int32_t>& clears,
                     const std::vector<store::EntryRecord>& records);

// The record of the checking file of `account` that shows such a rewrite (or an append of `records`
// from file record `next` on) landed, and its bytes then: the last new record, else the first entry
// it marks cleared. False when it changes nothing.
bool LandedRecord(int account, const std::vector<int32_t>& clears,
                  const std::vector<store::EntryRecord>& records, int64_t next, int64_t& record,
                  store::RecordBytes& bytes);

// ---- the bank's closing balance ------------------------------------------

// The sub-account a statement's balance is for: the one its lines go to
// (`sub` for lines of the import's own); -1 when they are left out or the
// file has no line of that statement.
int BalanceTarget(const ImportFile& file, const StatementBalance& balance, int sub);

// The balance of the cleared entries of sub-account `sub` dated up to
// `upTo`, from the open checking file of `data`.
int64_t ClearedCents(const AccountData& data, int sub, const Date& upTo);

// A statement's balance against the cleared entries, as the import shows
// it: "Bank: 1,234.56 on 03/31/24 · cleared in Pennwise: 1,234.56 ·
// balanced", or "· difference 12.34" (the bank's figure less Pennwise's)
// for a difference.
struct BalanceCheck {
  std::string text;  // UTF-8
  bool balanced = false;
};
BalanceCheck CompareBalance(int64_t bank, const Date& date, int64_t cleared);

// Each statement balance of the file against its sub-account after the
// import (the checking file of `account` read again).
std::vector<BalanceCheck> CheckBalances(const ImportFile& file, int account, int sub);

}  // namespace utilities
