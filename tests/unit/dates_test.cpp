/*
 * Checks the date routines against worked values for two-digit years, where 69 to 99 mean 19xx and
 * 0 to 68 mean 20xx. The tests share the global state::G: the fixture resets it and pins the
 * system date, a test then sets the record date, the last balanced date or Config.DateOrder, calls
 * a routine and reads back its reference arguments or the record. DateOrder runs through most of
 * the screen tests: 0 is month-day-year, 1 is day-month-year and 2 is year-month-day.
 */
#include "ui/dates.h"
#include "ui/datecheck.h"

#include <gtest/gtest.h>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "platform/console.h"

namespace {

// Fixture that gives each test fresh program state and a system date of 5 January 2003, so results
// don't depend on the day the tests run.
class Dates : public ::testing::Test {
 protected:
  void SetUp() override {
    frame::ResetProgram();
    platform::StartHeadless("", "01-05-2003");
  }

  // The record keeps a date in three bytes, so the casts would wrap anything outside 0..255; pass
  // the year as two digits.
  static void SetRecordDate(int month, int day, int year) {
    state::G.Record.Month = static_cast<uint8_t>(month);
    state::G.Record.Day = static_cast<uint8_t>(day);
    state::G.Record.Year = static_cast<uint8_t>(year);
  }

  // Types three field texts and runs the silent check on fields f..f+2.
  static int Check(const char* a, const char* b, const char* c, int f = 1) {
    state::FieldText(f) = a;
    state::FieldText(f + 1) = b;
    state::FieldText(f + 2) = c;
    // 99 is neither 0 (good date) nor a field number used here, so a check that forgets to set its
    // result can't pass.
    int result = 99;
    ui::CheckDate(result, f, f + 1, f + 2);
    return result;
  }

  static void ExpectRecordDate(int month, int day, int year) {
    EXPECT_EQ(state::G.Record.Month, month);
    EXPECT_EQ(state::G.Record.Day, day);
    EXPECT_EQ(state::G.Record.Year, year);
  }
};

// The century turns between 68 and 69: 68 gives 2068 and 69 gives 1969.
TEST_F(Dates, FullYearFollowsThePercentYRule) {
  EXPECT_EQ(ui::FullYear(69), 1969);
  EXPECT_EQ(ui::FullYear(99), 1999);
  EXPECT_EQ(ui::FullYear(0), 2000);
  EXPECT_EQ(ui::FullYear(3), 2003);
  EXPECT_EQ(ui::FullYear(68), 2068);
  EXPECT_EQ(ui::FullYear(100), 2000);  // the day count's way of writing 2000
}

// The longer form returns the leap flag and hands the days back through its last argument; the
// shorter one returns the days. The flag belongs to the year, so December 92 is leap too, yet
// month 0 of 92 is not. Months outside 1..12 count as 31 days.
TEST_F(Dates, DaysInMonth) {
  struct Case {
    int month, year, days;
    bool leap;
  };
  const Case cases[] = {
      {2, 92, 29, true}, {2, 90, 28, false}, {2, 0, 29, true},   {2, 1, 28, false},
      {1, 90, 31, false}, {4, 90, 30, false}, {12, 92, 31, true}, {0, 92, 31, false},
      {13, 90, 31, false},
  };
  for (const Case& c : cases) {
    int days = 0;
    EXPECT_EQ(ui::DaysInMonth(c.month, c.year, days), c.leap) << c.month << "/" << c.year;
    EXPECT_EQ(days, c.days) << c.month << "/" << c.year;
    EXPECT_EQ(ui::DaysInMonth(c.month, c.year), c.days);
  }
}

// The sum is 32850 + 62 + 1 + 22 - 3 = 32932. The numbers are floats, but whole numbers of this
// size are held exactly, so comparing with EXPECT_EQ is sound.
TEST_F(Dates, DayNumbersCountDays) {
  // 365 x 90 + 31 x 2 + 1 + INT(90 / 4) - INT(0.4 x 3 + 2.3)
  EXPECT_EQ(ui::DayNumberOf(3, 1, 90), 32932.0f);
  EXPECT_EQ(ui::DayNumberOf(3, 1, 90) - ui::DayNumberOf(2, 28, 90), 1.0f);
  // 92 is a leap year, so 29 February lies between the two dates and the gap is 2 instead of 1.
  EXPECT_EQ(ui::DayNumberOf(3, 1, 92) - ui::DayNumberOf(2, 28, 92), 2.0f);
  EXPECT_EQ(ui::DayNumberOf(1, 1, 91) - ui::DayNumberOf(1, 1, 90), 365.0f);
  EXPECT_EQ(ui::DayNumberOf(0, 0, 0), 0.0f);
}

// 1 January 2000 is 100 x 365 + 1 + 24 = 36525, where 24 counts the leap days from 1904 to 1996.
// Counting 00 as 100 keeps later dates greater, which a plain two-digit year would not.
TEST_F(Dates, DayNumbersOrderAcross2000) {
  // Years 00..68 count as 100..168 from 1900.
  EXPECT_EQ(ui::DayNumberOf(1, 1, 0), 36525.0f);
  EXPECT_EQ(ui::DayNumberOf(1, 1, 0) - ui::DayNumberOf(12, 31, 99), 1.0f);
  EXPECT_EQ(ui::DayNumberOf(3, 1, 0) - ui::DayNumberOf(2, 28, 0), 2.0f);  // 2000 is a leap year
  EXPECT_EQ(ui::DayNumberOf(1, 1, 1) - ui::DayNumberOf(1, 1, 0), 366.0f);
  EXPECT_GT(ui::DayNumberOf(1, 1, 68), ui::DayNumberOf(12, 31, 99));
  // 69 and 70 both belong to the 1900s, so they keep their plain order.
  EXPECT_LT(ui::DayNumberOf(1, 1, 69), ui::DayNumberOf(1, 1, 70));
}

// Month, day and year go both ways: zeros are replaced by the record date, and the caller sees the
// date that was used. The return value is the month correction of the formula, or -1 when the
// record has no date either.
TEST_F(Dates, DayNumberFallsBackToTheRecordDate) {
  SetRecordDate(3, 1, 90);
  int16_t month = 0, day = 0, year = 0;
  float number = -1;
  EXPECT_EQ(ui::DayNumber(month, day, year, number), 3);  // INT(0.4 x 3 + 2.3)
  EXPECT_EQ(number, 32932.0f);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(year, 90);

  SetRecordDate(0, 0, 0);
  month = day = year = 0;
  EXPECT_EQ(ui::DayNumber(month, day, year, number), -1);
  EXPECT_EQ(number, 0.0f);

  // Year 0 with a month and a day is a real date in 2000, not a missing one. The correction is 0
  // for January, so only -1 may be read as "no date".
  int16_t january = 1, first = 1, y2000 = 0;
  EXPECT_EQ(ui::DayNumber(january, first, y2000, number), 0);
  EXPECT_EQ(number, 36525.0f);
}

// Field order on the screen depends on DateOrder, but the record gets month, day and year in fixed
// places. With order 2, "89", "12", "31" is stored as month 12, day 31, year 89.
TEST_F(Dates, CheckDateStoresByDateOrder) {
  struct Case {
    int order;
    const char *a, *b, *c;
    int month, day, year;
  };
  const Case cases[] = {
      {0, "01", "05", "03", 1, 5, 3},  // 5 January 2003
      {0, "12", "31", "99", 12, 31, 99},
      {1, "31", "12", "89", 12, 31, 89},
      {2, "89", "12", "31", 12, 31, 89},
      {0, " 2", "29", "00", 2, 29, 0},  // 29 February 2000
      {0, "1.4", "4.6", "0", 1, 5, 0},  // values are rounded
  };
  for (const Case& c : cases) {
    frame::ResetProgram();
    // The order is set after the reset, so that each case starts afresh and still runs with its
    // own order.
    state::G.Config.DateOrder = static_cast<int16_t>(c.order);
    EXPECT_EQ(Check(c.a, c.b, c.c), 0) << c.a << "/" << c.b << "/" << c.c;
    ExpectRecordDate(c.month, c.day, c.year);
  }
}

// The result is the number of the field as passed in, not its place in the date, which is why
// fields 4 to 6 are used. With several faults the month is named first: 13/40/blank gives 4. A
// year must be typed and have at most two digits, so blank, "ab" and 100 fail while "00" passes.
TEST_F(Dates, CheckDateNamesTheBadField) {
  struct Case {
    int order;
    const char *a, *b, *c;
    int badField;  // fields are 4, 5, 6
  };
  const Case cases[] = {
      {0, "13", "05", "90", 4}, {0, "0", "05", "90", 4},   {0, "13", "40", "", 4},
      {0, "02", "29", "90", 5}, {0, "04", "31", "90", 5},  {0, "01", "0", "90", 5},
      {0, "01", "05", "", 6},   {0, "01", "05", "   ", 6}, {0, "01", "05", "100", 6},
      {0, "01", "05", "ab", 6}, {1, "32", "01", "90", 4},  {1, "01", "13", "90", 5},
      {2, "", "01", "05", 4},   {2, "90", "01", "32", 6},  {2, "90", "00", "05", 5},
  };
  for (const Case& c : cases) {
    frame::ResetProgram();
    state::G.Config.DateOrder = static_cast<int16_t>(c.order);
    EXPECT_EQ(Check(c.a, c.b, c.c, 4), c.badField)
        << "order " << c.order << ": " << c.a << "/" << c.b << "/" << c.c;
  }
}

// The record is overwritten even when the check fails, so callers must look at the result before
// using it. Values are held to the byte range: 300 is stored as 255 and -1 as 0.
TEST_F(Dates, CheckDateStoresEvenABadDate) {
  EXPECT_EQ(Check("02", "30", "90"), 2);
  ExpectRecordDate(2, 30, 90);
  EXPECT_EQ(Check("300", "-1", "7"), 1);
  ExpectRecordDate(255, 0, 7);
}

TEST_F(Dates, CheckDateBlanksNegativeFields) {
  // Columns 11 to 12 make field 2 two wide, which is why the blanked text is two spaces.
  state::G.Layout.FieldFirstCol[2] = 11;
  state::G.Layout.FieldLastCol[2] = 12;
  EXPECT_EQ(Check("05", "-3", "90"), 2);
  EXPECT_EQ(state::FieldText(2), "  ");
  EXPECT_EQ(state::FieldText(1), "05");
  ExpectRecordDate(5, 0, 90);
  // A negative year becomes a blank year, which is no year at all.
  EXPECT_EQ(Check("05", "03", "-3"), 3);
  // The stored year 0 would also mean 2000; only the result 3 tells that no year was given.
  ExpectRecordDate(5, 3, 0);
}

// A last argument of 0 selects the system date, and the year is cut to two digits: 2003 gives 3
// and 1999 gives 99.
TEST_F(Dates, TodayDateFromTheSystemDate) {
  int16_t month = 0, day = 0, year = 0;
  ui::TodayDate(month, day, year, 0);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(year, 3);
  platform::StartHeadless("", "12-31-1999");
  ui::TodayDate(month, day, year, 0);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(year, 99);
}

// A last argument of 1 reads BalanceDate as month-day-year. An empty or blank text, or one with
// month 00, gives 1/1/20 as a whole; nothing of "00-15-95" is kept.
TEST_F(Dates, TodayDateFromTheLastBalancedDate) {
  struct Case {
    const char* balance;
    int month, day, year;
  };
  const Case cases[] = {
      {"12-31-99", 12, 31, 99}, {"02-29-00", 2, 29, 0}, {"", 1, 1, 20},
      {"        ", 1, 1, 20},   {"00-15-95", 1, 1, 20},
  };
  for (const Case& c : cases) {
    state::G.SubState.BalanceDate = c.balance;
    int16_t month = 0, day = 0, year = 0;
    ui::TodayDate(month, day, year, 1);
    EXPECT_EQ(month, c.month) << '"' << c.balance << '"';
    EXPECT_EQ(day, c.day) << '"' << c.balance << '"';
    EXPECT_EQ(year, c.year) << '"' << c.balance << '"';
  }
}

// The reverse of CheckDate: 5 January 1990 is spread over the three fields in the order the screen
// shows them.
TEST_F(Dates, DateToFieldsInScreenOrder) {
  struct Case {
    int order, first, second, third;
  };
  const Case cases[] = {{0, 1, 5, 90}, {1, 5, 1, 90}, {2, 90, 1, 5}};
  for (const Case& c : cases) {
    state::G.Config.DateOrder = static_cast<int16_t>(c.order);
    int16_t month = 1, day = 5, year = 90, first = 0, second = 0, third = 0;
    ui::DateToFields(month, day, year, first, second, third);
    EXPECT_EQ(first, c.first) << "order " << c.order;
    EXPECT_EQ(second, c.second) << "order " << c.order;
    EXPECT_EQ(third, c.third) << "order " << c.order;
  }
}

TEST_F(Dates, DateToFieldsTakesTheRecordDateWhenNoneGiven) {
  SetRecordDate(7, 4, 1);
  state::G.Config.DateOrder = 1;
  // A day without month and year doesn't count as a date, so the 9 is replaced along with the
  // zeros.
  int16_t month = 0, day = 9, year = 0, first = 0, second = 0, third = 0;
  ui::DateToFields(month, day, year, first, second, third);
  EXPECT_EQ(month, 7);
  EXPECT_EQ(day, 4);
  EXPECT_EQ(year, 1);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(third, 1);
}

TEST_F(Dates, FormatDateStyles) {
  // Style 1 prints the system date and others the record date, so both are set to the same day and
  // one table can serve them.
  platform::StartHeadless("", "01-05-1990");
  SetRecordDate(1, 5, 90);
  struct Case {
    int order, style;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "Jan. 05, 1990"},     {0, 2, "Jan.  5, 1990"},     {0, 3, "January  5, 1990"},
      {0, 4, " 1/05/90"},          {0, 5, " 1/ 5/90"},          {1, 3, " 5 January, 1990"},
      {1, 5, " 5/ 1/90"},          {1, 4, "05/ 1/90"},          {2, 3, "1990, January  5"},
      {2, 2, "1990, Jan.  5"},     {2, 5, "90/ 1/ 5"},          {0, 9, ""},
  };
  for (const Case& c : cases) {
    state::G.Config.DateOrder = static_cast<int16_t>(c.order);
    // The old text shows that an unknown style, 9 here, empties the string instead of leaving it
    // alone.
    std::string text = "old";
    int style = c.style;
    ui::FormatDate(text, style);
    EXPECT_EQ(text, c.text) << "order " << c.order << " style " << c.style;
    EXPECT_EQ(style, c.style);
  }
}

// The named styles write the year in full, the numeric one as two digits with a leading zero, so 3
// appears as 2003 or 03.
TEST_F(Dates, FormatDateShowsYearsAfter1999) {
  SetRecordDate(1, 5, 3);  // typed as 01/05/03
  std::string text;
  int style = 3;
  ui::FormatDate(text, style);
  EXPECT_EQ(text, "January  5, 2003");
  style = 5;
  ui::FormatDate(text, style);
  EXPECT_EQ(text, " 1/ 5/03");
  SetRecordDate(2, 29, 0);
  style = 2;
  ui::FormatDate(text, style);
  EXPECT_EQ(text, "Feb. 29, 2000");
  style = 1;  // system date 01-05-2003
  ui::FormatDate(text, style);
  EXPECT_EQ(text, "Jan. 05, 2003");
}

// Style 6 prints the last balanced date and changes the caller's style to 4.
TEST_F(Dates, FormatDateLastBalancedBecomesStyleFour) {
  state::G.SubState.BalanceDate = "12-31-99";
  std::string text;
  int style = 6;
  ui::FormatDate(text, style);
  EXPECT_EQ(text, "12/31/99");
  EXPECT_EQ(style, 4);
  state::G.SubState.BalanceDate = std::string(8, ' ');
  // The call above left 4 in the variable, so it must be set to 6 again. The expected day is
  // padded with a blank, where style 4 would write " 1/01/20".
  style = 6;
  ui::FormatDate(text, style);
  EXPECT_EQ(text, " 1/ 1/20");  // never balanced keeps its text
}

// Abbreviations are three letters and a full stop, except May, which is already whole. Months
// outside 1..12 give empty texts.
TEST_F(Dates, MonthNamesAndAbbreviations) {
  struct Case {
    int month;
    const char *name, *abbreviation;
  };
  const Case cases[] = {
      {1, "January", "Jan."}, {2, "February", "Feb."}, {5, "May", "May"},
      {6, "June", "Jun."},    {9, "September", "Sep."}, {12, "December", "Dec."},
      {0, "", ""},            {13, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::MonthName(c.month), c.name) << c.month;
    EXPECT_EQ(ui::MonthAbbreviation(c.month), c.abbreviation) << c.month;
  }
}

// Month and day are padded with a blank and the year with a zero. Only 0/0/0 has a blank before
// its year, which tells "no date" from the year 2000.
TEST_F(Dates, NumericDateInScreenOrder) {
  EXPECT_EQ(ui::NumericDate(1, 5, 90), " 1/ 5/90");
  EXPECT_EQ(ui::NumericDate(12, 31, 3), "12/31/03");
  EXPECT_EQ(ui::NumericDate(1, 1, 0), " 1/ 1/00");
  EXPECT_EQ(ui::NumericDate(0, 0, 0), " 0/ 0/ 0");  // no date set
  state::G.Config.DateOrder = 1;
  EXPECT_EQ(ui::NumericDate(1, 5, 90), " 5/ 1/90");
  state::G.Config.DateOrder = 2;
  EXPECT_EQ(ui::NumericDate(1, 5, 90), "90/ 1/ 5");
  EXPECT_EQ(ui::NumericDate(1, 5, 3), "03/ 1/ 5");
}

}  // namespace
