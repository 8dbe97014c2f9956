#pragma once
// How the records of the data files follow a change of a name list's
// numbering. Entries refer to a name only by its number (GroupNo for
// purchase groups and investment accounts, SubAcct for sub-accounts), so
// deleting, inserting or renumbering a name rewrites every reference to it.
// These are the record-by-record rules, kept apart from the files so that a
// rewrite can stream a file through them in blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace names {

// The list a change belongs to: 'P' purchase groups, 'I' investment
// accounts, 'S' checking sub-accounts.
enum class ListKind { Groups, Investments, SubAccounts };
ListKind ListKindOf(const std::string& letter);

struct NumberChange {
  enum Kind { Delete, Insert, Renumber } kind = Delete;
  int number = 0;     // the name deleted, the number the new name gets, the old number
  int newNumber = 0;  // renumbering only
};

// The sub-account balance changes a rewrite makes, by sub-account number.
using BalanceChanges = std::array<double, store::kMaxNames + 1>;

// Streams the records of one transaction file through a change, in file
// order. A reference of 0 (none) is never changed.
//   Delete d: a reference of d marks the record deleted (kind "Z", the rest
//     kept), references above d go down by one.
//   Insert k: references of k and above go up by one.
//   Renumber: references equal to the old number become the new number.
// With `splitLines` (deleting a purchase group) a deleted split line leaves
// its main record: the first record after the run of split lines and
// deleted records is lowered by the line's amount when it is a split main
// record (LinkMark "S" or "B"); a split main record deleted with its group
// takes its lines with it. `balances` collects what the deleted entries and
// the lowered main records had posted, reversed.
struct RecordStream {
  RecordStream(const NumberChange& numbers, ListKind kind, bool withSplitLines)
      : change(numbers), list(kind), splitLines(withSplitLines) {}

  NumberChange change;
  ListKind list;
  bool splitLines;
  BalanceChanges balances{};
  // Set when an insert meets a reference of 255, which has no number to go
  // up to; the records after it are not looked at.
  bool overflow = false;

  // Takes the next record; appends to `out` every record whose place in the
  // file is settled (a run of split lines waits for its main record).
  void Take(const store::RecordBytes& in, std::vector<store::RecordBytes>& out);
  // The end of the file: the records still waiting go out unchanged.
  void Finish(std::vector<store::RecordBytes>& out);

 private:
  struct Waiting {
    store::EntryRecord record;
    bool deletedLine;  // a split line of the deleted group
  };
  std::vector<Waiting> run_;
  double lowering_ = 0;  // the amount of the deleted lines in the run

  uint8_t& Reference(store::EntryRecord& record) const;
  // Applies the change to the record's reference; true when it deletes it.
  bool Apply(store::EntryRecord& record);
  void Reverse(char kind, uint8_t subAccount, double amount);
  void SettleRun(store::EntryRecord& main, bool mainDeleted);
  void Flush(std::vector<store::RecordBytes>& out);
};

// The number sub-account `sub` has after the change: a delete takes one off
// the numbers above the deleted one and makes the deleted one's users start
// on sub-account 1; an insert adds one from the new number up. Renumbering
// moves data, not names: every number stays.
int SubAccountAfter(const NumberChange& change, int sub);

// The number a reference of `number` has after the change, 0 when its name
// is deleted (and for 0, none). Unlike SubAccountAfter this follows the
// data: renumbering old to new moves old's references to new.
int ReferenceAfter(const NumberChange& change, int number);

// Name files: the names 1..count as loaded, index 0 = name 1.
// Deleting name d takes it out; inserting before k puts a blank name there.
std::vector<std::string> NamesAfter(const NumberChange& change, std::vector<std::string> names);

// Sub-account state records, index 0 = sub-account 1, for `count`
// sub-accounts before the change (the vector may be shorter: missing
// records read as zeros; it may be longer: the records past `count` stay).
//   Delete d: the states of d + 1 .. count move down one; the freed state of
//     the last one becomes a fresh state.
//   Insert k: the states of k .. count move up one; k gets a fresh state.
//   Renumber old to new: the entries of old now belong to new, and its
//     balance goes with them: new's balance gains old's, which becomes 0,
//     and new keeps the higher of the two last check numbers. Warning
//     levels and balancing dates stay with their names. An old number
//     beyond the records has nothing to move.
std::vector<store::RecordBytes> StatesAfter(const NumberChange& change, int count,
                                            std::vector<store::RecordBytes> states);
// Adds `balances` to the stored balances (a sub-account beyond the file gets
// a fresh state first); unchanged records stay byte for byte.
void AddToBalances(const BalanceChanges& balances, std::vector<store::RecordBytes>& states);

// A zero balance, warning level and last check number, never balanced.
store::RecordBytes FreshState();

}  // namespace names
