/*
 * Works out in memory what deleting, inserting or renumbering a name does to the entries, names
 * and sub-account states that go by its number. Take decodes an entry, lets Apply change its
 * reference, and then passes it on or holds it in run_ until the record after the run settles the
 * amounts. What the deletions had posted gathers in balances, in the form AddToBalances adds to
 * the state records. Take depends on file order, and Finish must follow the last record, or a run
 * still waiting would be lost.
 */
#include "names/references.h"

#include <algorithm>

#include "store/kinds.h"

namespace names {
namespace {

constexpr char kStateMark = 26;

}  // namespace

// Any letter other than "S" and "I", an empty one included, selects the purchase groups.
ListKind ListKindOf(const std::string& letter) {
  if (letter == "S") return ListKind::SubAccounts;
  if (letter == "I") return ListKind::Investments;
  return ListKind::Groups;
}

uint8_t& RecordStream::Reference(store::EntryRecord& record) const {
  return list == ListKind::SubAccounts ? record.SubAcct : record.GroupNo;
}

// Changes the reference in place. With Delete 3, a 5 becomes 4, a 2 stays, and a 3 keeps its
// number while the record is marked deleted.
bool RecordStream::Apply(store::EntryRecord& record) {
  uint8_t& ref = Reference(record);
  if (ref == 0) return false;
  switch (change.kind) {
    case NumberChange::Delete:
      if (ref == change.number) {
        record.Kind = store::kDeleted;
        return true;
      }
      if (ref > change.number) --ref;
      return false;
    case NumberChange::Insert:
      if (ref < change.number) return false;
      // Tested before the increment, because a uint8_t of 255 would wrap to 0, which means no
      // reference.
      if (ref >= store::kMaxNames) {
        overflow = true;
        return false;
      }
      ++ref;
      return false;
    case NumberChange::Renumber:
      if (ref == change.number) ref = static_cast<uint8_t>(change.newNumber);
      return false;
  }
  return false;
}

// Takes back what `amount` of an entry of `kind` posted to `subAccount`.
void RecordStream::Reverse(char kind, uint8_t subAccount, double amount) {
  double sign = store::BalanceSign(kind);
  if (sign == 0 || amount == 0) return;
  size_t sub = subAccount == 0 ? 1 : subAccount;  // as posted: all counts as 1
  // Subtracting the signed amount undoes the posting: with a sign of -1 and an amount of 40, the
  // balance gets 40 back.
  balances[sub] -= sign * amount;
}

// The main record after a run of split lines: it loses the deleted lines'
// amount, or, when it goes itself, takes its remaining lines with it.
void RecordStream::SettleRun(store::EntryRecord& main, bool mainDeleted) {
  if (!store::HasSplitLines(main)) return;
  // Nothing is lowered here, because Take reverses the main record's whole amount, which still
  // includes its deleted lines. Lowering it as well would reverse those lines twice.
  if (mainDeleted) {
    for (Waiting& line : run_)
      if (line.record.Kind == store::kSplitLine) line.record.Kind = store::kDeleted;
    return;
  }
  if (lowering_ == 0) return;
  // For a main record of 100 with a deleted line of 30, the record keeps 70 and only 30 is
  // reversed.
  main.Amount -= lowering_;
  Reverse(main.Kind, main.SubAcct, lowering_);
}

void RecordStream::Flush(std::vector<store::RecordBytes>& out) {
  // Encoding waits until now so that the marks SettleRun puts on held lines reach the output.
  for (const Waiting& line : run_) out.push_back(store::EncodeEntry(line.record));
  run_.clear();
  lowering_ = 0;
}

void RecordStream::Take(const store::RecordBytes& in, std::vector<store::RecordBytes>& out) {
  if (overflow) {
    out.push_back(in);
    return;
  }
  store::EntryRecord record = store::DecodeEntry(in);
  // Kind, sub-account and amount are copied before Apply, which may overwrite the kind with the
  // deleted mark or shift the sub-account. The reversal needs the values the entry was posted
  // with.
  const char kind = record.Kind;
  const uint8_t subAccount = record.SubAcct;
  const double amount = record.Amount;
  const bool deleted = Apply(record);

  if (splitLines && (kind == store::kSplitLine || kind == store::kDeleted)) {
    // Deleted records before the first line need nothing later: they go out
    // at once, so a long stretch of deleted records is not held back.
    if (run_.empty() && kind == store::kDeleted) {
      out.push_back(EncodeEntry(record));
      return;
    }
    // Apply also returns true for a matching record that was deleted earlier; the test of the old
    // kind keeps its amount out of lowering_.
    bool deletedLine = deleted && kind == store::kSplitLine;
    if (deletedLine) lowering_ += amount;
    run_.push_back({record, deletedLine});
    return;
  }

  if (splitLines) {
    // Settling comes before Flush, which writes the held lines and clears lowering_ for the next
    // run.
    if (!run_.empty()) SettleRun(record, deleted);
    Flush(out);
  }
  if (deleted) Reverse(kind, subAccount, amount);
  out.push_back(store::EncodeEntry(record));
}

void RecordStream::Finish(std::vector<store::RecordBytes>& out) { Flush(out); }

int SubAccountAfter(const NumberChange& change, int sub) {
  if (change.kind == NumberChange::Delete) {
    if (sub == change.number) return 1;
    if (sub > change.number) return sub - 1;
  }
  if (change.kind == NumberChange::Insert && sub >= change.number) return sub + 1;
  return sub;
}

int ReferenceAfter(const NumberChange& change, int number) {
  if (number == 0) return 0;
  switch (change.kind) {
    case NumberChange::Delete:
      if (number == change.number) return 0;
      return number > change.number ? number - 1 : number;
    case NumberChange::Insert:
      return number >= change.number ? number + 1 : number;
    case NumberChange::Renumber:
      return number == change.number ? change.newNumber : number;
  }
  return number;
}

std::vector<std::string> NamesAfter(const NumberChange& change, std::vector<std::string> names) {
  auto at = [&](int number) { return names.begin() + (number - 1); };
  int count = static_cast<int>(names.size());
  if (change.kind == NumberChange::Delete && change.number >= 1 && change.number <= count)
    names.erase(at(change.number));
  // An insert may also name count + 1, which appends the blank name; other numbers out of range
  // leave the list as it is.
  if (change.kind == NumberChange::Insert && change.number >= 1 && change.number <= count + 1)
    names.insert(at(change.number), std::string(store::kNameSize, ' '));
  return names;
}

store::RecordBytes FreshState() {
  store::SubAccountState fresh;
  fresh.StateMark = kStateMark;
  return store::EncodeState(fresh);
}

namespace {

std::vector<store::RecordBytes> MergedStates(int from, int to,
                                             std::vector<store::RecordBytes> states) {
  // Equal numbers must stop here: source and target would be two copies of one record, and writing
  // the emptied source last would wipe out the balance.
  if (from == to || from < 1 || to < 1 || static_cast<size_t>(from) > states.size()) return states;
  store::SubAccountState source = store::DecodeState(states[static_cast<size_t>(from - 1)]);
  if (source.Balance == 0 && source.LastCheckNo == 0) return states;
  if (states.size() < static_cast<size_t>(to)) states.resize(static_cast<size_t>(to), FreshState());
  store::SubAccountState target = store::DecodeState(states[static_cast<size_t>(to - 1)]);
  target.StateMark = kStateMark;
  target.Balance += source.Balance;
  target.LastCheckNo = std::max(target.LastCheckNo, source.LastCheckNo);
  source.Balance = 0;
  states[static_cast<size_t>(to - 1)] = store::EncodeState(target);
  states[static_cast<size_t>(from - 1)] = store::EncodeState(source);
  return states;
}

}  // namespace

std::vector<store::RecordBytes> StatesAfter(const NumberChange& change, int count,
                                            std::vector<store::RecordBytes> states) {
  if (change.kind == NumberChange::Renumber)
    return MergedStates(change.number, change.newNumber, std::move(states));
  const int k = change.number;
  if (k < 1 || k > count) return states;
  if (change.kind == NumberChange::Delete) {
    if (states.size() < static_cast<size_t>(count)) states.resize(static_cast<size_t>(count));
    // With k = 2 and count = 4, records 3 and 4 move to places 2 and 3, and place 4 is then made
    // fresh.
    std::move(states.begin() + k, states.begin() + count, states.begin() + (k - 1));
    states[static_cast<size_t>(count - 1)] = FreshState();
  } else if (change.kind == NumberChange::Insert) {
    if (states.size() < static_cast<size_t>(count) + 1) states.resize(static_cast<size_t>(count) + 1);
    // Moves from the back because the ranges overlap: with k = 2 and count = 4, 4 goes to 5, 3 to
    // 4, then 2 to 3. Going forward would overwrite states not yet moved.
    std::move_backward(states.begin() + (k - 1), states.begin() + count,
                       states.begin() + count + 1);
    states[static_cast<size_t>(k - 1)] = FreshState();
  }
  return states;
}

void AddToBalances(const BalanceChanges& balances, std::vector<store::RecordBytes>& states) {
  // Starts at 1 because Reverse books sub-account 0 under 1, so slot 0 stays empty.
  for (size_t sub = 1; sub < balances.size(); ++sub) {
    if (balances[sub] == 0) continue;
    if (states.size() < sub) states.resize(sub, FreshState());
    store::SubAccountState state = store::DecodeState(states[sub - 1]);
    state.StateMark = kStateMark;
    state.Balance += balances[sub];
    states[sub - 1] = store::EncodeState(state);
  }
}

}  // namespace names
