// The sort key, the repairs made while reading and the order of the entries.
#include "names/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "frame/wiring.h"
#include "store/records.h"
#include "tests/support/entry_bytes.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace {

using testdata::EntryDraft;

// Goes through the stored form on purpose: the draft is encoded to bytes and read back by
// DecodeEntry, so the tests see a record as it comes from a file. The copy has no bound of its
// own, so EntryBytes must not give more bytes than RecordBytes holds; after a shorter text the
// zeroes stay.
store::EntryRecord Record(const EntryDraft& draft) {
  std::string bytes = testdata::EntryBytes(draft);
  store::RecordBytes raw{};
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  return store::DecodeEntry(raw);
}

// Fields not named here, such as the amount and the link, keep the defaults of EntryDraft.
EntryDraft On(int month, int day, int year, char kind, const std::string& remark, double seq) {
  EntryDraft s;
  s.month = month;
  s.day = day;
  s.year = year;
  s.kind = kind;
  s.remark = remark;
  s.seq = seq;
  return s;
}

// The day is fixed at month 1, day 5, year 3, so checks made here differ only in number, remark,
// sequence and link. Tests overwrite the kind afterwards to make split lines and memos of the same
// check.
EntryDraft Check(float number, const std::string& remark, double seq, char link = '*') {
  EntryDraft s = On(1, 5, 3, 'C', remark, seq);
  s.checkNo = number;
  s.link = link;
  return s;
}

// Sorts checking records given in file order and returns their remarks in
// the sorted order.
std::vector<std::string> SortedRemarks(const std::vector<EntryDraft>& drafts) {
  std::vector<names::SortEntry> entries;
  // Record numbers start at 3, so drafts[0] is record 3; the loop over the sorted entries takes
  // the 3 off again to find the remark. Both must change together.
  for (size_t i = 0; i < drafts.size(); ++i)
    entries.push_back({names::SortKey(Record(drafts[i]), false), static_cast<int32_t>(i + 3)});
  names::SortEntries(entries);
  std::vector<std::string> remarks;
  for (const auto& entry : entries)
    remarks.push_back(drafts[static_cast<size_t>(entry.record - 3)].remark);
  return remarks;
}

TEST(SortKey, OrdersOneDayByKindThenCheckNumber) {
  frame::ResetProgram();
  // Written in an order that is wrong in every respect.
  std::vector<EntryDraft> drafts = {
      On(1, 5, 3, 'U', "bill", 3),        Check(1205, "check 1205", 4),
      On(1, 5, 3, 'W', "withdrawal", 5),  Check(1201, "check 1201", 6),
      On(1, 5, 3, 'I', "interest", 7),    On(1, 5, 3, 'D', "deposit", 8),
      On(1, 5, 3, 'R', "credit", 9),      On(1, 5, 3, 'P', "cash", 10),
      On(1, 5, 3, 'O', "opening", 11),    On(1, 5, 3, 'B', "budget", 12),
      On(1, 5, 3, 'V', "other kind", 13), On(1, 4, 3, 'U', "day before", 14),
  };
  // "day before" has the kind that comes last within a day and still leads, so the day outranks
  // the kind. Check 1201 was written after 1205 and precedes it, so the number outranks the
  // sequence.
  EXPECT_EQ(SortedRemarks(drafts),
            (std::vector<std::string>{"day before", "other kind", "budget", "opening", "cash",
                                      "credit", "deposit", "interest", "withdrawal", "check 1201",
                                      "check 1205", "bill"}));
}

TEST(SortKey, ChecksGoByTheLastFiveDigitsOfTheirNumber) {
  frame::ResetProgram();
  // 123456 counts as 23456, which comes before 30000.
  EXPECT_EQ(SortedRemarks({Check(30000, "30000", 3), Check(123456, "123456", 4)}),
            (std::vector<std::string>{"123456", "30000"}));
}

// The check number's part of the key is the value of the last five
// characters of its STR$ text; whole numbers take a shortcut past the
// text. Both must agree for every number a record can hold.
TEST(SortKey, CheckNumberShortcutAgreesWithTheTextOfTheNumber) {
  frame::ResetProgram();
  // Each part stays below one step of the part before it: the largest five digits, 99999, add
  // 0.099999, less than the 0.1 between kinds, and the sequence part here is 7.9e-11, far below
  // the 1e-6 between check numbers. The 7 is the sequence given to Check in the loop below.
  auto expected = [](float number) {
    const double day = ui::DayNumberOf(1, 5, 3);
    // The sign counts as a character: "-9999" has five and stays negative, while "-12345" loses
    // its sign and counts as 12345.
    const double checkNo = ui::Val(ui::Right(ui::StrSingle(number), 5));
    return day + 0.1 * 8 + 1e-6 * checkNo + 1e-11 * (0.1 * 9 + 7);
  };
  // Chosen for the edges: four to six digits with either sign, fractions, 16777216 (2 to the 24th,
  // above which a float skips whole numbers), very large and very small values, and those that are
  // not finite.
  std::vector<float> numbers = {0.0f,
                                -0.0f,
                                1,
                                9999,
                                10000,
                                99999,
                                100000,
                                123456,
                                9999999,
                                1e7f,
                                12345678,
                                -1,
                                -9999,
                                -10000,
                                -12345,
                                -99999,
                                -123456,
                                -9999999,
                                -1e7f,
                                12.5f,
                                -0.5f,
                                0.25f,
                                1234.5f,
                                16777216,
                                3e38f,
                                -3e38f,
                                1e-30f,
                                -1e-30f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937 random(28);
  for (int i = 0; i < 20000; ++i) {
    // Drawing the count of digits first, 0 to 8, makes short numbers as frequent as long ones: 3
    // gives 0 to 999, and 0 gives only zero.
    const int digits = static_cast<int>(random() % 9);
    const auto whole = static_cast<float>(random() % static_cast<uint32_t>(std::pow(10, digits)));
    numbers.push_back(i % 2 == 0 ? whole : -whole);
    // Any 32 bits taken as a float, which brings in fractions, huge exponents and NaN patterns
    // that whole numbers miss.
    numbers.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
  }
  for (float number : numbers) {
    store::EntryRecord check = Record(Check(number, "check", 7));
    check.CheckNo = number;  // exactly this number, NaN included
    const double key = names::SortKey(check, false);
    const double want = expected(number);
    // NaN is unequal even to itself, so it needs its own check. The others must match exactly,
    // without tolerance, so even a different rounding in the shortcut would show.
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(key)) << number;
    else
      EXPECT_EQ(key, want) << number;
  }
}

TEST(SortKey, SplitLinesMainRecordAndMemoStayTogetherInWrittenOrder) {
  frame::ResetProgram();
  // A split check 1203: two lines, the main record, two memo records; a
  // check 1202 written after it and a deposit of the same day.
  EntryDraft line1 = Check(1203, "line 1", 3, 'C');
  // Only the kind changes; day, number and link stay those of the check.
  line1.kind = 'S';
  EntryDraft line2 = line1;
  line2.remark = "line 2";
  line2.seq = 4;
  EntryDraft main = Check(1203, "main", 5, 'S');
  EntryDraft memo1 = Check(1203, "memo 1", 6, 'C');
  memo1.kind = 'M';
  EntryDraft memo2 = memo1;
  memo2.remark = "memo 2";
  memo2.seq = 7;
  // memo 1 is given first and the deposit, with the highest sequence, last, so neither file order
  // nor sequence alone yields the expected result.
  EXPECT_EQ(SortedRemarks({memo1, Check(1202, "check 1202", 2), line1, line2, main, memo2,
                           On(1, 5, 3, 'D', "deposit", 9)}),
            (std::vector<std::string>{"deposit", "check 1202", "line 1", "line 2", "main", "memo 1",
                                      "memo 2"}));
}

TEST(SortKey, DatesOrderAcrossTheYear2000AndInvestmentsGoByDayAlone) {
  frame::ResetProgram();
  // Year 0 is given first and is the smaller number, yet must come after 99.
  EXPECT_EQ(SortedRemarks({On(1, 1, 0, 'D', "2000", 3), On(12, 31, 99, 'D', "1999", 4)}),
            (std::vector<std::string>{"1999", "2000"}));
  // The investment key ignores kind and SeqNo (the number of shares).
  store::EntryRecord buy = Record(On(1, 5, 3, 'P', "buy", 250));
  store::EntryRecord sale = Record(On(1, 5, 3, 'S', "sale", 10));
  EXPECT_EQ(names::SortKey(buy, true), names::SortKey(sale, true));
  // The day still counts in the investment key: one day earlier sorts first.
  EXPECT_LT(names::SortKey(Record(On(1, 4, 3, 'S', "", 0)), true), names::SortKey(buy, true));
}

TEST(SortEntries, FullyOrdersWithTiesInFileOrderAndNaNLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> keys;    // of records 3, 4, ...
    std::vector<int32_t> order;  // the records after sorting
    // The expected return value of SortEntries: true only when the order changed.
    bool moved;
  };
  // In the tie case records 4 and 6 share key 1 and records 3 and 5 share key 2, which gives 4, 6,
  // 3, 5. NaN keys count as ties among themselves, so records 3 and 5 keep their order at the end.
  const Case cases[] = {
      {"reverse", {3, 2, 1}, {5, 4, 3}, true},
      {"ties keep file order", {2, 1, 2, 1}, {4, 6, 3, 5}, true},
      {"already in order", {1, 1, 2, 3}, {3, 4, 5, 6}, false},
      {"NaN after all", {nan, 2, nan, 1}, {6, 4, 3, 5}, true},
      {"NaN already last", {1, nan}, {3, 4}, false},
      {"empty", {}, {}, false},
  };
  for (const Case& c : cases) {
    std::vector<names::SortEntry> entries;
    for (size_t i = 0; i < c.keys.size(); ++i)
      entries.push_back({c.keys[i], static_cast<int32_t>(i + 3)});
    EXPECT_EQ(names::SortEntries(entries), c.moved) << c.name;
    std::vector<int32_t> order;
    for (const auto& e : entries) order.push_back(e.record);
    EXPECT_EQ(order, c.order) << c.name;
  }
}

TEST(RepairRecord, UnknownKindBecomesDeletedAndMissingMonthOrDayBecomesOne) {
  frame::ResetProgram();
  EntryDraft draft = Check(1205, "Grocer", 17);
  draft.kind = 'x';
  // Not zero, so that the clearing checked below can be seen.
  draft.amount = 25;
  store::EntryRecord record = Record(draft);
  EXPECT_TRUE(names::RepairRecord(record));
  EXPECT_EQ(record.Kind, 'Z');
  EXPECT_EQ(record.CheckNo, 0);
  EXPECT_EQ(record.Remark, std::string(25, ' '));
  EXPECT_EQ(record.Amount, 0);
  // The sequence is reset to 2, not to zero like the number and the amount.
  EXPECT_EQ(record.SeqNo, 2);
  EXPECT_EQ(record.Month, 1);  // the rest stays
  EXPECT_EQ(record.GroupNo, 1);

  struct DateCase {
    int month, day, year;
    bool repaired;
    int newMonth, newDay, newYear;
  };
  const DateCase dates[] = {
      {0, 5, 3, true, 1, 5, 3},
      {2, 0, 3, true, 2, 1, 3},
      {0, 0, 99, true, 1, 1, 99},
      {3, 4, 0, false, 3, 4, 0},  // year 00 is 2000, not missing
  };
  for (const DateCase& d : dates) {
    // 'D' is a known kind, so only the date can cause a repair here.
    store::EntryRecord dated = Record(On(d.month, d.day, d.year, 'D', "pay", 3));
    EXPECT_EQ(names::RepairRecord(dated), d.repaired) << d.month << "/" << d.day << "/" << d.year;
    std::array<int, 3> date{dated.Month, dated.Day, dated.Year};
    EXPECT_EQ(date, (std::array<int, 3>{d.newMonth, d.newDay, d.newYear}));
    EXPECT_EQ(dated.Kind, 'D');
  }
}

}  // namespace
