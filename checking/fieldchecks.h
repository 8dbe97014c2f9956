#pragma once
// Checks of the register forms' own fields (amounts, flags) and what the
// register screens share about the record on show. A field check reads
// FieldText(i) of the form just finished, stores the converted value into
// the record it is given and returns 0 when it accepts it; on refusal it returns
// the field's number through forms::Refuse, the user having finished the
// form again, so the caller checks everything again from the top. The
// checks that forms of other commands share are in forms/checks.h.
#include "store/records.h"

namespace checking {

// The amount typed (ui::FieldAmount: "1,200.00" is 1200, "12a" no amount)
// goes to Amount whatever it is, then must be 0 <= amount < 10000000.
// A negative amount is allowed for budgets (B), opening balances (O) and
// when the form's split question `splitField` holds "Y" (0: no question).
int AmountField(store::EntryRecord& record, int field, int splitField = 0);
// The same for a split line or a split main record, whose amount may be
// negative (the split answer was "Y" when they were entered).
int SplitAmountField(store::EntryRecord& record, int field);

// TaxFlag from a Y/N field; for budgets the monthly/yearly answer Y or M
// (M by default). Never refuses.
void TaxFlagField(store::EntryRecord& record, int field);

// ClearFlag of `record`: Y for P, B, R, O; a bill (U) takes its
// frequency letter from `frequencyField`; other kinds take the Y/N answer of
// `answerField` when one is given (0: none, the flag is N).
void SetClearFlag(store::EntryRecord& record, int frequencyField, int answerField = 0);

// Blanks the fields of a deleted record (kind Z) for showing it.
void BlankDeletedRecord();

}  // namespace checking
