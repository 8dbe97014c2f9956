// Bank lines matched to typed entries: the amount and its sign, the window
// of days with and without equal check numbers, the nearest date and then
// the earliest record, one entry for one line, and the lines that never
// match (a bank id imported before, an entry already cleared or from a
// download).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/records.h"
#include "utilities/matching.h"

namespace {

using utilities::ImportFile;
using utilities::ImportLine;
using utilities::Matcher;

store::EntryRecord Typed(char kind, int month, int day, double amount, float checkNo = 0,
                         int sub = 1, char cleared = 'N') {
  store::EntryRecord r;
  r.Kind = kind;
  r.Month = static_cast<uint8_t>(month);
  r.Day = static_cast<uint8_t>(day);
  r.Year = 24;
  r.Amount = amount;
  r.CheckNo = checkNo;
  r.SubAcct = static_cast<uint8_t>(sub);
  r.ClearFlag = cleared;
  return r;
}

ImportLine Line(int month, int day, double amount, int64_t checkNo = 0) {
  ImportLine line;
  line.date = {2024, month, day};
  line.amount = amount;
  line.checkNo = checkNo;
  return line;
}

// The file records the lines match, in order (0 for none), over typed
// entries at records 3, 4, ...
std::vector<int32_t> Match(const std::vector<store::EntryRecord>& typed,
                           std::vector<ImportLine> lines,
                           const utilities::ImportedEntries& imported = {}) {
  Matcher matcher;
  for (size_t i = 0; i < typed.size(); ++i)
    utilities::AddCandidate(matcher, typed[i], static_cast<int32_t>(3 + i), imported);
  utilities::SortCandidates(matcher);
  ImportFile file;
  file.lines = std::move(lines);
  utilities::MatchLines(file, matcher, 1);
  std::vector<int32_t> matched;
  for (const ImportLine& line : file.lines) matched.push_back(line.matched);
  return matched;
}

TEST(Matching, AmountSignDaysAndCheckNumbers) {
  const struct {
    const char* what;
    store::EntryRecord typed;
    ImportLine line;
    bool matches;
  } cases[] = {
      {"a check typed 5 days before the bank's date", Typed('C', 3, 1, 250, 1001),
       Line(3, 6, -250.00), true},
      {"7 days apart", Typed('W', 3, 1, 45), Line(3, 8, -45), true},
      {"8 days apart", Typed('W', 3, 1, 45), Line(3, 9, -45), false},
      {"7 days before", Typed('W', 3, 8, 45), Line(3, 1, -45), true},
      {"equal check numbers 40 days apart", Typed('C', 2, 1, 80, 1002), Line(3, 12, -80, 1002),
       true},
      {"equal check numbers 60 days apart", Typed('C', 1, 1, 80, 1002), Line(3, 1, -80, 1002),
       true},
      {"equal check numbers 61 days apart", Typed('C', 1, 1, 80, 1002), Line(3, 2, -80, 1002),
       false},
      {"check numbers differ, same day", Typed('C', 3, 5, 30, 1003), Line(3, 5, -30, 1004), false},
      {"the bank gives no number: 7 days", Typed('C', 3, 1, 30, 1003), Line(3, 20, -30), false},
      {"the typed entry has no number", Typed('W', 3, 1, 30), Line(3, 20, -30, 1003), false},
      {"one cent off", Typed('W', 3, 1, 45), Line(3, 1, -45.01), false},
      {"the other sign", Typed('D', 3, 1, 45), Line(3, 1, -45), false},
      {"a deposit", Typed('D', 3, 1, 45), Line(3, 3, 45), true},
      {"another sub-account", Typed('W', 3, 1, 45, 0, 2), Line(3, 1, -45), false},
      {"already cleared", Typed('W', 3, 1, 45, 0, 1, 'Y'), Line(3, 1, -45), false},
      {"a split line", Typed('S', 3, 1, 45), Line(3, 1, -45), false},
  };
  for (const auto& c : cases) {
    const std::vector<int32_t> matched = Match({c.typed}, {c.line});
    EXPECT_EQ(matched[0], c.matches ? 3 : 0) << c.what;
  }
  // 12/29/23 to 1/2/24 is 4 days, and matches.
  store::EntryRecord december = Typed('W', 12, 29, 45);
  december.Year = 23;
  EXPECT_EQ(Match({december}, {Line(1, 2, -45)})[0], 3);
}

TEST(Matching, NearestDateThenEarliestRecordAndEachEntryOnce) {
  const std::vector<store::EntryRecord> typed = {Typed('W', 3, 3, 45), Typed('W', 3, 10, 45),
                                                 Typed('W', 3, 11, 45), Typed('W', 3, 9, 45)};
  // 3/09: record 6 is on the day; then 3/10 (record 4) before 3/11 and 3/3.
  EXPECT_EQ(Match(typed, {Line(3, 9, -45), Line(3, 9, -45), Line(3, 9, -45), Line(3, 9, -45),
                          Line(3, 9, -45)}),
            (std::vector<int32_t>{6, 4, 5, 3, 0}));
  // Equally near: the earlier record, whichever side its date is on.
  EXPECT_EQ(Match({Typed('W', 3, 12, 45), Typed('W', 3, 8, 45)}, {Line(3, 10, -45)})[0], 3);
  EXPECT_EQ(Match({Typed('W', 3, 8, 45), Typed('W', 3, 12, 45)}, {Line(3, 10, -45)})[0], 3);
}

TEST(Matching, LinesAndEntriesThatNeverMatch) {
  const store::EntryRecord grocer = Typed('W', 3, 3, 45);
  // A line whose bank id was imported before is a duplicate and stays one.
  ImportLine known = Line(3, 3, -45);
  known.knownId = known.duplicate = true;
  known.keep = false;
  // A line the register holds on the same day is the typed entry itself.
  ImportLine sameDay = Line(3, 3, -45);
  sameDay.duplicate = true;
  sameDay.keep = false;
  ImportLine leftOut = Line(3, 3, -45);
  leftOut.sub = -1;
  EXPECT_EQ(Match({grocer}, {known, leftOut, sameDay}), (std::vector<int32_t>{0, 0, 3}));
  // An entry that came from a download is never a candidate.
  EXPECT_EQ(Match({grocer}, {Line(3, 3, -45)}, {utilities::EntryFingerprint(grocer)})[0], 0);
}

TEST(Matching, UnmatchLetsTheEntryGoAndRematchTakesTheBestFreeOne) {
  Matcher matcher;
  utilities::AddCandidate(matcher, Typed('W', 3, 3, 45), 3, {});
  utilities::AddCandidate(matcher, Typed('W', 3, 9, 45), 4, {});
  utilities::SortCandidates(matcher);
  ImportFile file;
  file.lines = {Line(3, 9, -45), Line(3, 9, -45)};
  utilities::MatchLines(file, matcher, 1);
  ASSERT_EQ(file.lines[0].matched, 4);
  ASSERT_EQ(file.lines[1].matched, 3);
  EXPECT_TRUE(utilities::ToggleMatch(file.lines[0], matcher, 1));
  EXPECT_EQ(file.lines[0].matched, 0);
  EXPECT_EQ(utilities::RecordsToClear(file), (std::vector<int32_t>{3}));
  // The second line lets 3/03 go and takes 3/09, now free; the first finds 3/03.
  EXPECT_TRUE(utilities::ToggleMatch(file.lines[1], matcher, 1));
  EXPECT_TRUE(utilities::ToggleMatch(file.lines[1], matcher, 1));
  EXPECT_EQ(file.lines[1].matched, 4);
  EXPECT_TRUE(utilities::ToggleMatch(file.lines[0], matcher, 1));
  EXPECT_EQ(file.lines[0].matched, 3);
  ImportLine none = Line(3, 9, -99);
  EXPECT_FALSE(utilities::ToggleMatch(none, matcher, 1));
}

}  // namespace
