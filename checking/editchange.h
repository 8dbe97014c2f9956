#pragma once
// The changes the edit/delete screen makes to the open transaction file:
// deleting a record with what belongs to it, and writing a changed record
// with its split lines, memo and balances. Used by checking/editdelete.cpp.
#include <cstdint>
#include <string>

#include "store/records.h"

namespace checking {

// The record on show and what was known of it when it was shown.
struct RecordOnShow {
  int fileCode = 0;          // OpenEntryFile code of the file it lies in
  int32_t position = 0;      // file record
  store::EntryRecord stored;  // as read from the file
  bool memoExists = false;   // the record after it is a memo record
  double amountShown = 0;    // the amount displayed (0 for a deleted record)
  std::string amountText;    // the amount field's text as displayed
};

// Deletes the record on show: a main record with its memo records and split
// lines, taking its amount off its sub-account; a split line alone, taking
// its amount off its main record and the balance.
void DeleteRecord(const RecordOnShow& shown);

// Checks the finished edit form of the record on show and writes the
// change. Returns false when the user left with Esc while correcting a
// field: nothing has then been written.
bool ChangeRecord(RecordOnShow& shown);

// The memo records after the main record at `main` of the open checking
// file (one or two) become copies of `record` again, keeping their text: a
// change of the main record's date, amount or check number made elsewhere
// (balancing) reaches them as it does here.
void KeepMemoInStep(int32_t main, const store::EntryRecord& record);

}  // namespace checking
