#pragma once
// The check of a date typed into three fields of a form (ui/dates.h for the
// dates themselves); a bad one is corrected in the form (ui/editor.h).
namespace ui {

// Checks the date typed into fields f1..f3 (screen order) of the current
// form, whose texts are in state::FieldText, and stores it into the record
// buffer's Month, Day and Year. Fields holding a negative number are blanked
// first. `result` is 99 on entry for a silent check; on return it is 0 for a
// valid date, else the number of the offending field (month, then day, then
// year; a year field must hold a number 0..99). Unless silent, a bad date
// lets the user correct the form with EditForm("BAD DATE"), starting in that
// field; `result` is then the field where the form was left and the caller
// checks again.
void CheckDate(int& result, int f1, int f2, int f3);

}  // namespace ui
