#pragma once
// What an import reader gives: the lines of a bank's download, the lines
// it could not read, and the settings it reads them with. The readers
// (importcsv, importofx, importqif over importread) and the rest of the
// import (importer) share these and nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "store/kinds.h"
#include "utilities/exchange.h"

namespace utilities {

// How the readers take the file's text and amounts: the decimal mark (the
// one the file's amounts show, or the one given) and the encoding (UTF-8
// when the bytes are UTF-8, else Windows-1252, or the one given).
enum class DecimalMark { FromFile, Point, Comma };
enum class TextEncoding { FromFile, Utf8, Windows1252 };
namespace importread {
struct LineStream;
}
struct ReadSettings {
  DecimalMark decimal = DecimalMark::FromFile;
  TextEncoding encoding = TextEncoding::FromFile;
  // Set: the reader hands its lines on one at a time (importread.h).
  importread::LineStream* stream = nullptr;
};

// Where a line's group came from: a rule of the account's rules file, the
// account's history (its checking file, or an earlier import of the same
// payee), the file's own category, nothing, or the preview (typed).
enum class GroupSource { None, Rule, History, File, Typed };

// One transaction of the file, and what the preview decided for it.
struct ImportLine {
  int line = 0;  // line of the file it starts on
  Date date;
  std::string payee;        // UTF-8
  double amount = 0;        // money in positive, money out negative
  int64_t checkNo = 0;      // 0: none
  std::string memo;         // the bank's note (OFX MEMO, QIF M, a CSV memo column), UTF-8
  std::string bankId;       // the bank's transaction id (OFX FITID), "" none
  std::string bankAccount;  // the bank's id of the account of the line's statement, "" none
  char fileKind = 0;        // the kind the file names (Pennwise's own CSV), 0 none
  bool cleared = false;     // the file says the bank has cleared it
  bool taxable = false;     // the file marks it tax-related (Pennwise's own CSV)
  std::string category;     // the group the file names (QIF L, a CSV group column), UTF-8
  bool rounded = false;     // the file's amount had more than two decimals
  int sub = 0;              // sub-account it goes to: 0 the import's, -1 left out
  char kind =
      store::kWithdrawal;   // C (a check), D (money in) or W (money out); I, O as the file says
  int group = 0;            // purchase group, 0 none
  GroupSource groupFrom = GroupSource::None;
  int ruleLine = 0;         // the line of the rule that gave the group, 0 none
  std::string remark;       // a rule's cleaner payee, written instead of `payee`; UTF-8, "" none
  bool duplicate = false;   // already in the register, or its bank id imported before
  bool knownId = false;     // its bank id was imported before (or is earlier in the file)
  int32_t matched = 0;      // file record of the typed entry it clears, 0 none (a new entry)
  bool keep = true;         // false: dropped from the import
};

// A line of the file that could not be read, with its number.
struct ImportProblem {
  int line = 0;
  std::string message;
};

// The account's balance as a statement of the file states it (OFX
// LEDGERBAL with its date).
struct StatementBalance {
  std::string bankAccount;  // the statement's bank account id, "" none
  int64_t cents = 0;
  Date date;
};

struct ImportFile {
  std::vector<ImportLine> lines;
  std::vector<StatementBalance> balances;
  std::vector<ImportProblem> problems;
  std::vector<ImportProblem> notes;  // lines read, with something said (rounded, a letter changed)
  bool matching = false;  // lines were matched to typed entries: the new ones go in cleared
};

}  // namespace utilities
