/*
 * Turns dates held as month, day and two-digit year into text, form-field values and day counts.
 * Three sources feed it: the system date and the last-balanced date, cut up by character position,
 * and the record buffer. The configured date order is applied last, when values or text parts are
 * put together, so the arithmetic works on month, day and year whatever the order. Years pass
 * through FullYear before leap years or day counts are worked out, which keeps 1999 before 2000.
 */
#include "ui/dates.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/console.h"
#include "state/runstate.h"
#include "ui/basic.h"

namespace ui {

namespace {

// Each name fills a cell of nine characters, because MonthName finds it by offset; September fills
// its cell completely, so no blank follows it.
constexpr std::string_view kMonthNames =
    "January  February March    April    May      June     July     August   SeptemberOctober  November December ";
constexpr std::string_view kMonthDays = "312831303130313130313031";

// The three values in screen order for the configured date order.
std::array<int, 3> ScreenOrder(int month, int day, int year) {
  switch (state::G.Config.DateOrder) {
    case 1: return {day, month, year};
    case 2: return {year, month, day};
    default: return {month, day, year};
  }
}

// The last-balanced date text, or the never-balanced date when none is set.
std::string BalanceDateText() {
  const std::string& text = state::G.SubState.BalanceDate;
  // A text whose first two characters read as 0 counts as unset, so callers get a month they can
  // use.
  if (text.empty() || CInt(Val(Left(text, 2))) == 0) return kNeverBalanced;
  return text;
}

int16_t PartValue(std::string_view text) { return CInt16(Val(text)); }

// A number right-aligned in two characters.
std::string TwoWide(int value) { return Right("  " + LTrim(Str(value)), 2); }

// The day count of a date and the month correction of its formula.
int DayCount(int month, int day, int year, double& count) {
  int years = FullYear(year) - 1900;
  int countedYears = years;
  int correction = 0;
  if (month < 3) {
    // January and February come before the leap day, so the current year must not yet count
    // towards it. For 1 January 2000, years is 100 and countedYears 99: 36500 + 1 + 24 = 36525.
    countedYears = years - 1;
  } else {
    // Takes back what counting 31 days for every earlier month adds too much. March: 0.4 * 3 + 2.3
    // = 3.5 gives 3, and 62 - 3 = 59 = 31 + 28; a leap day comes from the countedYears term.
    correction = IntFloor(0.4 * month + 2.3);
  }
  count = 365.0 * years + 31.0 * (month - 1) + day + std::floor(countedYears / 4.0) - correction;
  return correction;
}

}  // namespace

bool ValidMonth(int month) { return month >= 1 && month <= 12; }

int FullYear(int twoDigitYear) {
  if (twoDigitYear >= 0 && twoDigitYear <= 68) return 2000 + twoDigitYear;
  return 1900 + twoDigitYear;
}

bool IsLeapYear(int year) {
  int full = FullYear(year);
  return full % 4 == 0 && (full % 100 != 0 || full % 400 == 0);
}

void TodayDate(int16_t& month, int16_t& day, int16_t& year, int source) {
  std::string text = source == 1 ? BalanceDateText() : platform::SystemDate();
  month = PartValue(Left(text, 2));
  day = PartValue(Mid(text, 4, 2));
  year = PartValue(Right(text, 2));
}

void DateToFields(int16_t& month, int16_t& day, int16_t& year, int16_t& first, int16_t& second,
                  int16_t& third) {
  // The day is not tested: with month and year 0, a day passed in is overwritten too.
  if (month == 0 && year == 0) {
    month = state::G.Record.Month;
    day = state::G.Record.Day;
    year = state::G.Record.Year;
  }
  std::array<int, 3> order = ScreenOrder(month, day, year);
  first = static_cast<int16_t>(order[0]);
  second = static_cast<int16_t>(order[1]);
  third = static_cast<int16_t>(order[2]);
}

bool DaysInMonth(int month, int year, int& days) {
  // Must come before the table lookup, which a month outside 1..12 would index wrongly.
  if (!ValidMonth(month)) {
    days = 31;
    return false;
  }
  bool leap = IsLeapYear(year);
  size_t at = static_cast<size_t>(month - 1) * 2;
  // April: offset 6 holds "30", so 3 * 10 + 0 = 30.
  days = (kMonthDays[at] - '0') * 10 + (kMonthDays[at + 1] - '0');
  if (month == 2 && leap) ++days;
  return leap;
}

int DaysInMonth(int month, int year) {
  int days = 0;
  DaysInMonth(month, year, days);
  return days;
}

void FormatDate(std::string& text, int& style) {
  std::string source;
  int month = state::G.Record.Month;
  if (style == 1 || style == 4 || style == 6) {
    source = style == 6 ? BalanceDateText() : platform::SystemDate();
    month = PartValue(Left(source, 2));
    // Sends the last-balanced date through case 4 below; the caller's variable changes with it.
    if (style == 6) style = 4;
  }
  std::string monthNumber = TwoWide(month);
  std::string sourceDay = Mid(source, 4, 2);
  // An eight-character balance date yields a piece such as "5-03" here, which does no harm because
  // style 4 keeps only the last two characters.
  std::string sourceYear = Right(source, 4);
  std::string recordDay = TwoWide(state::G.Record.Day);
  std::string recordYear = std::to_string(FullYear(state::G.Record.Year));

  std::string dayPart, monthPart, yearPart;
  bool words = true;
  switch (style) {
    case 1:
      dayPart = sourceDay;
      monthPart = MonthAbbreviation(month);
      yearPart = sourceYear;
      break;
    case 2:
    case 3:
      dayPart = recordDay;
      monthPart = style == 2 ? MonthAbbreviation(month) : MonthName(month);
      yearPart = recordYear;
      break;
    case 4:
      dayPart = sourceDay;
      monthPart = monthNumber;
      yearPart = Right(sourceYear, 2);
      words = false;
      break;
    case 5:
      dayPart = recordDay;
      monthPart = monthNumber;
      yearPart = Right(recordYear, 2);
      words = false;
      break;
    default:
      text.clear();
      return;
  }
  int order = state::G.Config.DateOrder;
  std::string a = "/", b = "/";
  if (words) {
    // The comma stays next to the year: "Jan. 05, 2003", "05 Jan., 2003" or "2003, Jan. 05".
    a = order == 2 ? ", " : " ";
    b = order == 2 ? " " : ", ";
  }
  switch (order) {
    case 1: text = dayPart + a + monthPart + b + yearPart; break;
    case 2: text = yearPart + a + monthPart + b + dayPart; break;
    default: text = monthPart + a + dayPart + b + yearPart; break;
  }
}

int DayNumber(int16_t& month, int16_t& day, int16_t& year, float& dayNumber) {
  if (month == 0) {
    month = state::G.Record.Month;
    day = state::G.Record.Day;
    year = state::G.Record.Year;
  }
  // Reached with zeros only when the record buffer's date is unset as well.
  if (month == 0 && day == 0 && year == 0) {
    dayNumber = 0;
    return -1;
  }
  double count = 0;
  int correction = DayCount(month, day, year, count);
  // Whole numbers up to 16,777,216 are exact in a float, so day counts of stored years lose
  // nothing.
  dayNumber = static_cast<float>(count);
  return correction;
}

float DayNumberOf(int month, int day, int year) {
  if (month == 0 && day == 0 && year == 0) return 0;
  double count = 0;
  DayCount(month, day, year, count);
  return static_cast<float>(count);
}

std::string MonthName(int month) {
  if (!ValidMonth(month)) return {};
  return RTrim(kMonthNames.substr(static_cast<size_t>(month - 1) * 9, 9));
}

std::string MonthAbbreviation(int month) {
  std::string name = MonthName(month);
  // The empty test keeps an invalid month from becoming a lone full stop.
  if (name.empty() || name == "May") return name;
  return name.substr(0, 3) + ".";
}

std::string NumericDate(int month, int day, int year) {
  // The year of a set date always shows two digits, so 2003 reads "03", as
  // the years 1920..1999 always did.
  std::string yearText = Using("##", year);
  if (month != 0 && year >= 0 && year <= 9) yearText = "0" + std::to_string(year);
  std::string monthText = Using("##", month);
  std::string dayText = Using("##", day);
  switch (state::G.Config.DateOrder) {
    case 1: return dayText + "/" + monthText + "/" + yearText;
    case 2: return yearText + "/" + monthText + "/" + dayText;
    default: return monthText + "/" + dayText + "/" + yearText;
  }
}

std::string EntryDateText() {
  auto& g = state::G;
  // Month 0 marks the proposal as unset, so keeping a record whose month is 0 brings today's date
  // back.
  if (g.EntryMonth == 0) {  // nothing accepted yet in this run
    g.EntryMonth = g.TodayMonth;
    g.EntryDay = g.TodayDay;
    g.EntryYear = g.TodayYear;
  }
  return NumericDate(g.EntryMonth, g.EntryDay, g.EntryYear);
}

// Call this while the record buffer still holds the accepted entry, since the date is copied from
// there.
void KeepEntryDate() {
  auto& g = state::G;
  g.EntryMonth = g.Record.Month;
  g.EntryDay = g.Record.Day;
  g.EntryYear = g.Record.Year;
}

}  // namespace ui
