// The state-record moves of a sub-account delete, insert or renumbering, on state files
// that are shorter or longer than the list of sub-accounts, and a run of
// split lines the file ends in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names/references.h"
#include "tests/support/record_files.h"

namespace {

using names::NumberChange;
using recordfiles::StateRecord;

std::vector<store::RecordBytes> States(const std::vector<std::string>& records) {
  std::vector<store::RecordBytes> states;
  for (const std::string& r : records) {
    store::RecordBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(r[i]);
    states.push_back(bytes);
  }
  return states;
}

TEST(StateMoves, DeleteAndInsertOverShortAndLongFiles) {
  const std::string a = StateRecord(1), b = StateRecord(2), c = StateRecord(3),
                    extra = StateRecord(99), fresh = StateRecord(0), zeros(64, '\0');
  struct Case {
    NumberChange::Kind kind;
    int number, count;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      // Three sub-accounts, one more record past them that stays where it is.
      {NumberChange::Delete, 2, 3, {a, b, c, extra}, {a, c, fresh, extra}},
      {NumberChange::Insert, 2, 3, {a, b, c, extra}, {a, fresh, b, c}},
      // A file holding only sub-account 1: the others read as zeros.
      {NumberChange::Delete, 1, 3, {a}, {zeros, zeros, fresh}},
      {NumberChange::Insert, 1, 3, {a}, {fresh, a, zeros, zeros}},
      {NumberChange::Delete, 3, 3, {a, b, c}, {a, b, fresh}},
      // Numbers outside the list change nothing.
      {NumberChange::Delete, 4, 3, {a, b, c}, {a, b, c}},
      {NumberChange::Insert, 0, 3, {a, b, c}, {a, b, c}},
  };
  for (const Case& k : cases) {
    auto after = names::StatesAfter({k.kind, k.number, 0}, k.count, States(k.before));
    EXPECT_EQ(after, States(k.after)) << k.kind << " " << k.number;
  }
}

// Renumbering moves the entries of one sub-account to another: the balance
// goes with them, the higher last check number is kept, and warning levels
// and balancing dates stay with their names.
TEST(StateMoves, RenumberingMovesTheBalanceWithTheEntries) {
  const std::string a = StateRecord(100, 1041, -50, "03-15-02"), b = StateRecord(200, 7, 25),
                    c = StateRecord(300, 9, 10, "01-31-03"), fresh = StateRecord(0);
  struct Case {
    int from, to;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {3, 2, {a, b, c}, {a, StateRecord(500, 9, 25), StateRecord(0, 9, 10, "01-31-03")}},
      {1,
       3,
       {a, b, c},
       {StateRecord(0, 1041, -50, "03-15-02"), b, StateRecord(400, 1041, 10, "01-31-03")}},
      // A state file shorter than the list: the new number starts fresh.
      {1, 3, {a}, {StateRecord(0, 1041, -50, "03-15-02"), fresh, StateRecord(100, 1041)}},
      // Nothing to move: an empty state, an old number past the file, the
      // same number.
      {2, 1, {a, fresh, c}, {a, fresh, c}},
      {5, 1, {a, b, c}, {a, b, c}},
      {2, 2, {a, b, c}, {a, b, c}},
  };
  for (const Case& k : cases) {
    auto after = names::StatesAfter({NumberChange::Renumber, k.from, k.to}, 3, States(k.before));
    EXPECT_EQ(after, States(k.after)) << k.from << " to " << k.to << " of " << k.before.size();
  }
}

TEST(RecordStreamEnd, LinesTheFileEndsInGoOutWithNothingLowered) {
  names::RecordStream stream({NumberChange::Delete, 3, 0}, names::ListKind::Groups, true);
  std::vector<store::RecordBytes> out;
  for (int group : {3, 2}) {
    store::EntryRecord line;
    line.Kind = 'S';
    line.GroupNo = static_cast<uint8_t>(group);
    line.Amount = 10;
    line.LinkMark = 'C';
    stream.Take(store::EncodeEntry(line), out);
  }
  EXPECT_TRUE(out.empty()) << "the run waits for its main record";
  stream.Finish(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(store::DecodeEntry(out[0]).Kind, 'Z');
  EXPECT_EQ(store::DecodeEntry(out[1]).Kind, 'S');
  EXPECT_EQ(store::DecodeEntry(out[1]).GroupNo, 2);
  for (double change : stream.balances) EXPECT_EQ(change, 0);
}

}  // namespace
