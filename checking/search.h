#pragma once
// The record search shared by the edit screens of the checking, unpaid-bills
// and investment files.
//
// A search walks a range of file records of the transaction file open on
// channel 2, forwards or backwards, and stops at the first record a match
// predicate accepts. The file is read in large blocks, and the keyboard is
// polled for Esc only every few hundred records, so a search through the
// largest file the program allows costs about one read of the file.
//
// Typical use (an edit screen):
//   ShowLookingBox();
//   SearchCriteria wanted = ...;            // from the search form
//   int32_t found = SearchFile(ForwardRange(3, G.EntryFile.NextRecord - 1),
//                              [&](const store::EntryRecord& r) { return Matches(r, wanted); });
//   if (found == 0) ShowRecordNotFound();
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/records.h"

namespace checking {

// File records first, first + step, ... up to and including last; step is
// +1 (forwards) or -1 (backwards). A range whose first lies beyond its last
// in the direction of travel is empty.
struct SearchRange {
  int32_t first = 3;
  int32_t last = 2;
  int step = 1;
};
inline SearchRange ForwardRange(int32_t first, int32_t last) { return {first, last, 1}; }
inline SearchRange BackwardRange(int32_t first, int32_t last) { return {first, last, -1}; }

using RecordMatch = std::function<bool(const store::EntryRecord&)>;

// The first record of `range` that `matches` accepts, as a file record
// number; 0 when none does, when Esc was pressed during the search, or when
// the file could not be read (the error handler has then said why).
int32_t SearchFile(const SearchRange& range, const RecordMatch& matches);

// How many records the search reads at once and tests between two polls of
// the keyboard.
constexpr int32_t kSearchBlockRecords = 512;
constexpr int32_t kSearchPollInterval = 256;

// What a search form asks for. Every criterion left at its "any" value
// matches every record, so one screen sets only those it has.
struct SearchCriteria {
  char Kind = ' ';                // always compared
  std::string SubAccounts;        // codes of sub-accounts; empty or "\0" (all): any
  float CheckNo = 0;              // 0: any
  std::optional<float> Day;       // day number of a complete date; none: any date
  double Amount = 0;              // 0: any; else Amount within 0.006
  double Shares = 0;              // 0: any; else SeqNo (shares) within 0.006
  int GroupNo = 0;                // 0: any
  std::string Remark;             // capitals, trailing blanks removed; empty: any
};

// True when `record` meets every criterion: the remark text occurs anywhere
// in the record's remark taken in capitals.
bool Matches(const store::EntryRecord& record, const SearchCriteria& wanted);

using store::kFirstDataRecord;

// The date criterion of the three date fields of a search form, from
// `firstField` on in screen order: any date when one of them holds no
// digits (a 0 is a value: year 00 is 2000). A complete date that is no real
// date matches no record. The parts go into the record buffer's date.
std::optional<float> SearchDate(int firstField);

// True when the record-number text of a search form asks for a backward
// search: it starts with "B" or "b".
bool BackwardSearch(const std::string& recordText);

// The first record from `from` on that meets `wanted`, going towards the
// last data record (step +1) or the first (step -1) of the open file, while
// the "LOOKING" box is shown; 0 for none.
int32_t SearchFrom(int32_t from, int step, const SearchCriteria& wanted);

// The "LOOKING" box shown while a search runs (rows 5..7, columns 29..50).
void ShowLookingBox();

// `text` in the same box, then "PRESS SOMETHING" and a key.
void ShowSearchMessage(const std::string& text);
// ShowSearchMessage("Record Not Found").
void ShowRecordNotFound();

}  // namespace checking
