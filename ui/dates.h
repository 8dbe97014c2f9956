#pragma once
// Dates: three small numbers, month, day and a two-digit year, entered as
// three form fields in the configured date order (state::G.Config.DateOrder:
// 0 month-day-year, 1 day-month-year, 2 year-month-day).
//
// A stored year is read by the POSIX %y rule: 69..99 are 1969..1999 and
// 00..68 are 2000..2068. The routines without an explicit date use the date
// of the record buffer state::G.Record. Checking the date typed into a
// form is ui/datecheck.h.
#include <cstdint>
#include <string>

namespace ui {

// The text of a last-balanced date that was never set: 1 January 1920.
inline constexpr const char* kNeverBalanced = " 1/ 1/20";

// Months 1..12.
bool ValidMonth(int month);

// The full year of a stored two-digit year (0..68 -> 2000..2068, 69..99 ->
// 1969..1999). Any other number counts from 1900 (100 -> 2000).
int FullYear(int twoDigitYear);

// True for a leap year of the full year of `year` (stored two-digit year).
bool IsLeapYear(int year);

// Source 0: today from the system date "MM-DD-YYYY"; source 1: the
// account's last-balanced date state::G.SubState.BalanceDate "MM-DD-YY", or
// " 1/ 1/20" when that is empty or its month reads as 0. Month, day and
// two-digit year are the values of characters 1-2, 4-5 and the last two.
void TodayDate(int16_t& month, int16_t& day, int16_t& year, int source);

// The three date values in screen order for DateOrder. When month and year
// are both 0, the record buffer's date is taken first (and returned).
void DateToFields(int16_t& month, int16_t& day, int16_t& year, int16_t& first, int16_t& second,
                  int16_t& third);

// Days of `month` in `year` (stored two-digit year); month 0 (or any month
// outside 1..12) gives 31. Returns true when the year is a leap year and the
// month is not 0.
bool DaysInMonth(int month, int year, int& days);
int DaysInMonth(int month, int year);

// The date text of `style`:
//   1  today, words            "Jan. 05, 2003" (day as the system date writes it)
//   2  record, words           "Jan.  5, 2003"
//   3  record, full month name "January  5, 2003"
//   4  today, numbers          " 1/05/03"  (day as the system date writes it)
//   5  record, numbers         " 1/ 5/03"
//   6  last-balanced date as style 4 (style becomes 4)
// in DateOrder (the examples are order 0). Unknown styles give "".
void FormatDate(std::string& text, int& style);

// A serial day count for comparing dates (years counted from 1900, so dates
// order correctly across 2000); differences are days. When month is 0 the
// record buffer's date is used (and returned). Returns true (-1) with day
// number 0 for the date 0/0/0, else the month correction of the formula.
int DayNumber(int16_t& month, int16_t& day, int16_t& year, float& dayNumber);
// The day number of a date given by value (no record buffer fallback).
float DayNumberOf(int month, int day, int year);

// "January" .. "December"; "" for a month outside 1..12.
std::string MonthName(int month);
// "Jan." .. "Dec.", but "May"; "" for a month outside 1..12.
std::string MonthAbbreviation(int month);

// The date values in screen order through "##/##/##" (" 1/ 5/90" for
// January 5, 1990 in order 0).
std::string NumericDate(int month, int day, int year);

// The date proposed for the next entry, which checking and investment entry
// share (state::G.EntryMonth/Day/Year): today's date until an entry has been
// accepted in this run, afterwards the date of the last one accepted.
// EntryDateText gives it through NumericDate; KeepEntryDate makes the record
// buffer's date the proposal.
std::string EntryDateText();
void KeepEntryDate();

}  // namespace ui
