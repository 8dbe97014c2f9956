// The step of a bill's due date by its frequency, and when a bill is due.
#include "checking/bills.h"

#include <gtest/gtest.h>

#include <ostream>

#include "frame/wiring.h"

namespace checking {
void PrintTo(const BillDate& d, std::ostream* os) {
  *os << d.month << "/" << d.day << "/" << d.year;
}
}  // namespace checking

namespace {

using checking::BillDate;

struct StepCase {
  char code;
  BillDate from;
  BillDate to;
  bool repeats;
};

TEST(NextDueDate, StepsEveryFrequency) {
  frame::ResetProgram();
  const StepCase cases[] = {
      {'D', {1, 5, 3}, {1, 6, 3}, true},
      {'D', {12, 31, 99}, {1, 1, 0}, true},  // into 2000, year byte 00
      {'W', {1, 28, 3}, {2, 4, 3}, true},    // 28 + 7 - 31
      {'W', {2, 25, 96}, {3, 3, 96}, true},  // leap February: 32 - 29
      {'B', {4, 20, 3}, {5, 5, 3}, true},    // after the 15th: 15 days back, next month
      {'B', {4, 10, 3}, {4, 25, 3}, true},
      {'B', {2, 15, 99}, {2, 28, 99}, true},  // at most the last day
      {'B', {2, 15, 96}, {2, 29, 96}, true},
      {'B', {12, 20, 99}, {1, 5, 0}, true},
      {'M', {1, 31, 3}, {2, 31, 3}, true},    // the day stays
      {'M', {12, 15, 99}, {1, 15, 0}, true},  // not year byte 100
      {'Q', {11, 30, 98}, {2, 30, 99}, true},
      {'Q', {1, 15, 3}, {4, 15, 3}, true},
      {'S', {7, 1, 3}, {1, 1, 4}, true},
      {'Y', {5, 1, 99}, {5, 1, 0}, true},
      {'3', {5, 1, 98}, {5, 1, 1}, true},
      {'9', {6, 2, 3}, {6, 2, 12}, true},
      {'N', {5, 1, 3}, {5, 1, 99}, false},  // once: deleted, year 99
      {'0', {5, 1, 3}, {5, 1, 99}, false},
      {'x', {5, 1, 3}, {5, 1, 99}, false},
  };
  for (const StepCase& c : cases) {
    BillDate due = c.from;
    EXPECT_EQ(checking::NextDueDate(c.code, due), c.repeats) << c.code;
    EXPECT_EQ(due, c.to) << c.code << " from " << testing::PrintToString(c.from);
  }
}

struct DueCase {
  BillDate due;
  BillDate cutOff;
  bool isDue;
};

TEST(IsDueBy, ComparesFullDatesWithTheCutOffRaisedOnTheLastDayOfItsMonth) {
  frame::ResetProgram();
  const DueCase cases[] = {
      {{1, 5, 3}, {1, 5, 3}, true},
      {{1, 6, 3}, {1, 5, 3}, false},
      {{3, 1, 99}, {2, 28, 99}, false},  // day numbers of 2/31 and 3/3 are the same
      {{3, 3, 99}, {2, 28, 99}, false},
      {{2, 31, 99}, {2, 28, 99}, true},  // a monthly bill of the 31st
      {{4, 31, 3}, {4, 30, 3}, true},
      {{5, 1, 3}, {4, 30, 3}, false},
      {{2, 29, 96}, {2, 28, 96}, false},  // not the last day of a leap February
      {{2, 31, 96}, {2, 29, 96}, true},
      {{12, 31, 99}, {1, 1, 0}, true},  // across 2000
      {{1, 1, 0}, {12, 31, 99}, false},
  };
  for (const DueCase& c : cases)
    EXPECT_EQ(checking::IsDueBy(c.due, c.cutOff), c.isDue)
        << testing::PrintToString(c.due) << " by " << testing::PrintToString(c.cutOff);
}

}  // namespace
