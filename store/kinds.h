#pragma once
// The kinds of the records of the checking and unpaid-bills files (byte 0
// of an entry record) and the rules that hang on them, one row a kind. A
// letter that is no kind (a damaged record) belongs in neither file, posts
// nothing, has no form, cannot be split, is not drawn in a graph, and goes
// into the register reports' running balance and the budget summaries with
// its amount as it stands.
namespace store {

// The files records of a kind are found in.
enum class KindFile { Checking, Bills, Both };

struct RecordKind {
  char letter;
  const char* name;
  KindFile file;
  int balanceSign;   // what the amount does to its sub-account's balance: +1 adds, -1 takes off
  int registerSign;  // the same for the running balance of the register reports (0: left out)
  int summarySign;   // the sign of the amount in the budget summaries (money in counts -1)
  int graphSign;     // +1 money in, -1 money out in the checking graphs, 0 not drawn
  bool hasForm;      // entered through a form of its own (the entry screen's kind field)
  bool canSplit;     // may be split over purchase groups
};

inline constexpr RecordKind kRecordKinds[] = {
    // letter, name, file, balance, register, summary, graph, form, split
    {'C', "check", KindFile::Checking, -1, -1, +1, -1, true, true},
    {'D', "deposit", KindFile::Checking, +1, +1, -1, +1, true, true},
    {'W', "withdrawal", KindFile::Checking, -1, -1, +1, -1, true, true},
    {'I', "interest", KindFile::Checking, +1, +1, -1, +1, true, true},
    {'O', "opening balance", KindFile::Checking, +1, 0, +1, +1, true, false},
    {'P', "cash purchase", KindFile::Checking, 0, -1, +1, -1, true, false},
    {'R', "credit", KindFile::Checking, 0, +1, -1, -1, true, false},
    {'B', "budget", KindFile::Checking, 0, 0, +1, 0, true, false},
    {'U', "unpaid bill", KindFile::Bills, 0, +1, +1, 0, true, false},
    {'S', "split line", KindFile::Both, 0, +1, +1, 0, false, false},
    {'M', "memo", KindFile::Both, 0, 0, +1, 0, false, false},
    {'Z', "deleted record", KindFile::Both, 0, 0, +1, 0, false, false},
};

// The row of `letter`, or nullptr for a letter that is no kind.
inline constexpr const RecordKind* FindRecordKind(char letter) {
  for (const RecordKind& kind : kRecordKinds)
    if (kind.letter == letter) return &kind;
  return nullptr;
}

inline constexpr int BalanceSign(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind == nullptr ? 0 : kind->balanceSign;
}
// Whether a record of `letter` changes its sub-account's balance.
inline constexpr bool Posts(char letter) { return BalanceSign(letter) != 0; }
inline constexpr int RegisterSign(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind == nullptr ? +1 : kind->registerSign;
}
inline constexpr int SummarySign(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind == nullptr ? +1 : kind->summarySign;
}
inline constexpr int GraphSign(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind == nullptr ? 0 : kind->graphSign;
}
// Whether records of `letter` belong in a checking file, or in an
// unpaid-bills file.
inline constexpr bool InCheckingFile(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind != nullptr && kind->file != KindFile::Bills;
}
inline constexpr bool InBillsFile(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind != nullptr && kind->file != KindFile::Checking;
}
inline constexpr bool HasForm(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind != nullptr && kind->hasForm;
}
inline constexpr bool CanSplit(char letter) {
  const RecordKind* kind = FindRecordKind(letter);
  return kind != nullptr && kind->canSplit;
}

}  // namespace store
