#pragma once
// The kinds of the records of the transaction files (byte 0 of an entry
// record) and the rules that hang on them, one row a kind: a table for the
// checking and unpaid-bills files, one for the investment file. Code names
// a kind by its constant (store::kCheck), never by its letter.
//
// A letter that is no checking kind (a damaged record) belongs in neither
// file, posts nothing, has no form, cannot be split, is not drawn in a
// graph, is left out of nothing, and goes into the register reports'
// running balance and the budget summaries with its amount as it stands.
// A letter that is no investment kind is not of the investment file, holds
// no shares and is not drawn.
#include <cstddef>

namespace store {

// The letters of the checking and unpaid-bills files.
inline constexpr char kCheck = 'C';
inline constexpr char kDeposit = 'D';
inline constexpr char kWithdrawal = 'W';
inline constexpr char kInterest = 'I';
inline constexpr char kOpeningBalance = 'O';
inline constexpr char kCashPurchase = 'P';
inline constexpr char kCredit = 'R';
inline constexpr char kBudget = 'B';
inline constexpr char kUnpaidBill = 'U';
inline constexpr char kSplitLine = 'S';
inline constexpr char kMemo = 'M';
// A deleted record, in every transaction file (the investment file too).
inline constexpr char kDeleted = 'Z';

// The row of `letter` in `table`, or nullptr for a letter that is no kind.
template <typename Row, std::size_t N>
constexpr const Row* FindRow(const Row (&table)[N], char letter) {
  for (const Row& row : table)
    if (row.letter == letter) return &row;
  return nullptr;
}

// The value in `column` of the row of `letter`, `otherwise` for a letter
// that is no kind.
template <typename Row, std::size_t N, typename Value>
constexpr Value Column(const Row (&table)[N], char letter, Value Row::*column, Value otherwise) {
  const Row* row = FindRow(table, letter);
  return row == nullptr ? otherwise : row->*column;
}

// The type names of a letter that is no kind.
inline constexpr const char* kUnknownTypeName = "UNKNWN";
inline constexpr const char* kUnknownInvestmentTypeName = "UNKNOWN";

// The files records of a kind are found in.
enum class KindFile { Checking, Bills, Both };

struct RecordKind {
  char letter;
  const char* name;
  // The six characters lists and reports show; nullptr for a kind shown
  // otherwise (a check by its number, a split line as its main record's
  // kind) or not at all (an unpaid bill: kUnknownTypeName).
  const char* typeName;
  KindFile file;
  int balanceSign;     // what the amount does to its sub-account's balance: +1 adds, -1 takes off
  int registerSign;    // the same for the running balance of the register reports (0: left out)
  int summarySign;     // the sign of the amount in the budget summaries (money in counts -1)
  int graphSign;       // +1 money in, -1 money out in the checking graphs, 0 not drawn
  bool hasForm;        // entered through a form of its own (the entry screen's kind field)
  bool canSplit;       // may be split over purchase groups
  bool storedCleared;  // always stored with ClearFlag "Y" (no bank money to reconcile)
  // The rules that leave a kind out altogether:
  bool notReconciled;    // not counted when balancing the checkbook
  bool noBalanceColumn;  // its register line leaves the balance column blank
  bool notInSummary;     // skipped by the budget summaries
  bool notInGraph;       // not counted by the checking graphs
};

// clang-format off
inline constexpr RecordKind kRecordKinds[] = {
    // letter, name, type name, file, balance, register, summary, graph, form, split, stored cleared,
    //   not reconciled, no balance column, not in summary, not in graph
    {kCheck,          "check",           nullptr,  KindFile::Checking, -1, -1, +1, -1, true,  true,  false, false, false, false, false},
    {kDeposit,        "deposit",         "DPOSIT", KindFile::Checking, +1, +1, -1, +1, true,  true,  false, false, false, false, false},
    {kWithdrawal,     "withdrawal",      "WDRAWL", KindFile::Checking, -1, -1, +1, -1, true,  true,  false, false, false, false, false},
    {kInterest,       "interest",        "INTRST", KindFile::Checking, +1, +1, -1, +1, true,  true,  false, false, false, false, false},
    {kOpeningBalance, "opening balance", "OPNBAL", KindFile::Checking, +1, 0,  +1, +1, true,  false, true,  false, false, true,  false},
    {kCashPurchase,   "cash purchase",   "CASH P", KindFile::Checking, 0,  -1, +1, -1, true,  false, true,  true,  false, false, false},
    {kCredit,         "credit",          "CREDIT", KindFile::Checking, 0,  +1, -1, -1, true,  false, true,  true,  false, false, false},
    {kBudget,         "budget",          "BUDGET", KindFile::Checking, 0,  0,  +1, 0,  true,  false, true,  true,  true,  false, true},
    {kUnpaidBill,     "unpaid bill",     nullptr,  KindFile::Bills,    0,  +1, +1, 0,  true,  false, false, false, false, false, false},
    {kSplitLine,      "split line",      nullptr,  KindFile::Both,     0,  +1, +1, 0,  false, false, false, true,  true,  false, false},
    {kMemo,           "memo",            "MEMO  ", KindFile::Both,     0,  0,  +1, 0,  false, false, false, true,  false, true,  true},
    {kDeleted,        "deleted record",  "DELETD", KindFile::Both,     0,  0,  +1, 0,  false, false, false, true,  true,  true,  true},
};
// clang-format on

inline constexpr const RecordKind* FindRecordKind(char letter) {
  return FindRow(kRecordKinds, letter);
}

inline constexpr int BalanceSign(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::balanceSign, 0);
}
// Whether a record of `letter` changes its sub-account's balance.
inline constexpr bool Posts(char letter) { return BalanceSign(letter) != 0; }
inline constexpr int RegisterSign(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::registerSign, +1);
}
inline constexpr int SummarySign(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::summarySign, +1);
}
inline constexpr int GraphSign(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::graphSign, 0);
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
  return Column(kRecordKinds, letter, &RecordKind::hasForm, false);
}
inline constexpr bool CanSplit(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::canSplit, false);
}

inline constexpr bool StoredCleared(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::storedCleared, false);
}
inline constexpr bool NotReconciled(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::notReconciled, false);
}
inline constexpr bool NoBalanceColumn(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::noBalanceColumn, false);
}
inline constexpr bool NotInSummary(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::notInSummary, false);
}
inline constexpr bool NotInGraph(char letter) {
  return Column(kRecordKinds, letter, &RecordKind::notInGraph, false);
}

// The letters of the investment file (and kDeleted).
inline constexpr char kPurchase = 'P';
inline constexpr char kSale = 'S';
inline constexpr char kChangeOfValue = 'C';
inline constexpr char kBrokerFee = 'F';
inline constexpr char kInterestReinvested = 'I';
inline constexpr char kInterestPaid = 'N';
inline constexpr char kDividendReinvested = 'D';
inline constexpr char kDividendPaid = 'V';
inline constexpr char kFeeFromAccount = 'E';

struct InvestmentKind {
  char letter;
  const char* name;
  const char* typeName;  // the seven characters lists and reports show
  bool typed;         // a kind the user may give a record
  bool hasShares;     // its record holds a number of shares typed in
  bool tradesShares;  // buys, sells or reinvests shares: entered after an automatic change of value
  bool paysOut;       // money paid out of the account to its owner
  int graphSign;      // +1 money in, -1 money out in the investment graphs, 0 not drawn
};

// clang-format off
inline constexpr InvestmentKind kInvestmentKinds[] = {
    // letter, name, type name, typed, shares, trades shares, pays out, graph
    {kPurchase,           "purchase",             "PURCHAS", true,  true,  true,  false, +1},
    {kSale,               "sale",                 "SALE   ", true,  true,  true,  true,  -1},
    {kChangeOfValue,      "change of value",      "CHG VAL", true,  false, false, false, 0},
    {kBrokerFee,          "broker fee",           "BKR Fee", true,  false, false, false, -1},
    {kInterestReinvested, "interest reinvested",  "INT-rnv", true,  false, false, false, +1},
    {kInterestPaid,       "interest paid",        "INT-pd ", true,  false, false, true,  -1},
    {kDividendReinvested, "dividend reinvested",  "DIV-rnv", true,  true,  true,  false, +1},
    {kDividendPaid,       "dividend paid",        "DIV-pd ", true,  true,  false, true,  -1},
    {kFeeFromAccount,     "fee from the account", "Bkr fEe", true,  false, false, false, -1},
    {kDeleted,            "deleted record",       "**DEL**", false, false, false, false, 0},
};
// clang-format on

inline constexpr const InvestmentKind* FindInvestmentKind(char letter) {
  return FindRow(kInvestmentKinds, letter);
}

inline constexpr bool InInvestmentFile(char letter) {
  return FindInvestmentKind(letter) != nullptr;
}
inline constexpr bool IsTypedInvestmentKind(char letter) {
  return Column(kInvestmentKinds, letter, &InvestmentKind::typed, false);
}
inline constexpr bool HasShares(char letter) {
  return Column(kInvestmentKinds, letter, &InvestmentKind::hasShares, false);
}
inline constexpr bool TradesShares(char letter) {
  return Column(kInvestmentKinds, letter, &InvestmentKind::tradesShares, false);
}
inline constexpr bool PaysOut(char letter) {
  return Column(kInvestmentKinds, letter, &InvestmentKind::paysOut, false);
}
inline constexpr int InvestmentGraphSign(char letter) {
  return Column(kInvestmentKinds, letter, &InvestmentKind::graphSign, 0);
}

}  // namespace store
