#pragma once
// Field checks and list helpers shared by the register screens. A field
// check reads FieldText(i) of the form just finished, stores the converted
// value into state::G.Record (or a list) and returns 0 when it accepts it.
//
// On refusal it shows its message as the template of ui::EditForm, which
// resumes the form at the failing field, and returns that field's number.
// When it returns the user has finished the form again (FieldText holds the
// new values, or FieldText(1) is ui::kEscResult after Esc), so the caller
// validates everything again from the top.
#include <string>

#include "store/records.h"

namespace checking {

// The check number rounded to a whole number: 1..999999 goes to CheckNo,
// anything else is "BAD CHECK NO.".
int CheckNumberField(int field);

// The amount typed (ui::FieldAmount: "1,200.00" is 1200, "12a" no amount)
// goes to Amount whatever it is, then must be 0 <= amount < 10000000.
// A negative amount is allowed for budgets (B), opening balances (O) and
// when the form's split question `splitField` holds "Y" (0: no question).
int AmountField(int field, int splitField = 0);
// The same for a split line or a split main record, whose amount may be
// negative (the split answer was "Y" when they were entered).
int SplitAmountField(int field);

// TaxFlag from a Y/N field; for budgets the monthly/yearly answer Y or M
// (M by default). Never refuses.
void TaxFlagField(int field);

// Group number into GroupNo, 1..number of names (below 256). `mode`:
//   'C' purchase group; 0 or blank allowed for interest and opening balances
//       (a split line goes by its main record's kind), GroupNo then unchanged
//   'I' investment account
//   'R' report group selection
// In every mode 0 is accepted (and stored) when field 1 holds "ALL".
int GroupField(int field, char mode);

// Sub-account numbers of fields first..last into `list`, one character code
// per sub-account in the order typed, repeats and 0 skipped; "ALL" in a
// field makes it the one character 0 (all sub-accounts), nothing typed the
// list of sub-account 1. `list` is changed only when every field passed.
int SubAccountFields(int first, int last, std::string& list);

// ClearFlag of the current record: Y for P, B, R, O; a bill (U) takes its
// frequency letter from `frequencyField`; other kinds take the Y/N answer of
// `answerField` when one is given (0: none, the flag is N).
void SetClearFlag(int frequencyField, int answerField = 0);

// The kind name of the current record as lists show it: six characters for
// checking kinds (a check shows its number), seven for investment kinds.
std::string TypeName(bool investment);
std::string TypeName(const store::EntryRecord& record, bool investment);

// For each field first..last answered "Y", the letter of `letters` at the
// field's place in the run.
std::string CollectYesLetters(const std::string& letters, int first, int last);

// Returns true for an empty name (nothing or 8 blanks). Otherwise turns the
// name into capitals, keeps only digits, capital letters and "_", and
// returns false.
bool CleanMacroName(std::string& name);

// The "RECORDS ARE OUT OF ORDER. SORT!" box; waits for a key.
void OutOfOrderWarning();

// Blanks the fields of a deleted record (kind Z) for showing it.
void BlankDeletedRecord();

}  // namespace checking
