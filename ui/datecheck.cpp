/*
 * Checks a date typed into three form fields and gives the field number of the first bad part, or
 * 0. The parts go into the shared record before they are judged, so a refused date is left there
 * too.
 */
#include "ui/datecheck.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"

namespace ui {
namespace {

bool ValidField(int field) { return field >= 0 && field <= state::kMaxFields; }

double FieldValue(int field) { return ValidField(field) ? Val(state::FieldText(field)) : 0; }

// A field's text replaced by blanks of the field's width.
void BlankField(int field) {
  size_t i = static_cast<size_t>(field);
  int width = state::G.Layout.FieldLastCol[i] - state::G.Layout.FieldFirstCol[i] + 1;
  state::FieldText(field) = Space(width);
}

// Clamping before the cast keeps large entries from wrapping: 300 is stored as 255, not 44.
uint8_t DateByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

void CheckDate(int& result, int f1, int f2, int f3) {
  // Read before the reset below; a caller's 99 asks for the result without the error form.
  bool silent = result == 99;
  result = 0;
  // A negative entry turns blank on the form, so a day of "-5" reads as 0 and is refused below.
  for (int i = std::max(f1, 0); i <= f3 && ValidField(i); ++i)
    if (Val(state::FieldText(i)) < 0) BlankField(i);

  int monthField = f1, dayField = f2, yearField = f3;
  if (state::G.Config.DateOrder == 1) {
    monthField = f2;
    dayField = f1;
  } else if (state::G.Config.DateOrder == 2) {
    monthField = f2;
    dayField = f3;
    yearField = f1;
  }
  int month = CInt(FieldValue(monthField));
  int day = CInt(FieldValue(dayField));
  int year = CInt(FieldValue(yearField));
  state::G.Record.Month = DateByte(month);
  state::G.Record.Day = DateByte(day);
  state::G.Record.Year = DateByte(year);

  // A year field must hold a number: a blank one would otherwise be 2000.
  bool yearTyped = ValidField(yearField) && ValHasDigits(state::FieldText(yearField));
  // The month goes first, so DaysInMonth is only asked about a valid one.
  if (!ValidMonth(month))
    result = monthField;
  else if (day < 1 || day > DaysInMonth(month, year))
    result = dayField;
  else if (!yearTyped || year < 0 || year > 99)
    result = yearField;
  if (result == 0 || silent) return;
  EditForm("BAD DATE", result);
}

}  // namespace ui
