#pragma once
// Checks of the fields the forms of several commands share: a check number,
// a group, sub-accounts. A check reads FieldText(i) of the form just
// finished, stores the converted value (into the record it is given or a list) and
// returns 0 when it accepts it; else it refuses with Refuse (forms/fields.h)
// and returns the field's number, the user having finished the form again.
#include <string>

#include "store/records.h"

namespace forms {

// The check number rounded to a whole number: 1..999999 goes to CheckNo,
// anything else is "BAD CHECK NO.".
int CheckNumberField(store::EntryRecord& record, int field);

// Group number into GroupNo, 1..number of names (below 256). `mode`:
//   'C' purchase group; 0 or blank allowed for interest and opening balances
//       (a split line goes by its main record's kind), GroupNo then unchanged
//   'I' investment account
//   'R' report group selection
// In every mode 0 is accepted (and stored) when field 1 holds "ALL".
int GroupField(store::EntryRecord& record, int field, char mode);

// Sub-account numbers of fields first..last into `list`, one character code
// per sub-account in the order typed, repeats and 0 skipped; "ALL" in a
// field makes it the one character 0 (all sub-accounts), nothing typed the
// list of sub-account 1. `list` is changed only when every field passed.
int SubAccountFields(int first, int last, std::string& list);

// For each field first..last answered "Y", the letter of `letters` at the
// field's place in the run.
std::string CollectYesLetters(const std::string& letters, int first, int last);

}  // namespace forms
