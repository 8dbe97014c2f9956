#pragma once
// Import of a bank's download into a checking account: CSV with a column
// mapping, OFX/QFX (SGML 1.x and XML 2.x) and QIF (bank type). A file is
// read into a preview first; nothing is written until the preview is
// confirmed, and then the entries are appended in one block with their
// memos and posted to their sub-account once, inside a change that the
// next start repairs if it is cut short.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utilities/exchange.h"

namespace utilities {

enum class ImportFormat { Csv, Ofx, Qif };

// A download, or what is remembered of the imports (IMPORTn.PW7), may be
// this long; a longer download is refused rather than read in part.
constexpr size_t kImportFileLimit = size_t{64} << 20;
constexpr const char* kImportFileLimitText = "64 MB";
bool ParseImportFormat(const std::string& name, ImportFormat& format);

// One transaction of the file, and what the preview decided for it.
struct ImportLine {
  int line = 0;            // line of the file it starts on
  Date date;
  std::string payee;       // UTF-8
  double amount = 0;       // money in positive, money out negative
  int64_t checkNo = 0;     // 0: none
  std::string memo;        // the bank's note (OFX MEMO, QIF M, a CSV memo column), UTF-8
  std::string bankId;      // the bank's transaction id (OFX FITID), "" none
  char kind = 'W';         // C (a check), D (money in) or W (money out)
  int group = 0;           // purchase group, 0 none
  bool duplicate = false;  // already in the register, or its bank id imported before
  bool keep = true;        // false: dropped from the import
};

// A line of the file that could not be read, with its number.
struct ImportProblem {
  int line = 0;
  std::string message;
};

struct ImportFile {
  std::vector<ImportLine> lines;
  std::vector<ImportProblem> problems;
};

// The columns of a CSV download: names out of "date", "check", "payee",
// "amount", "debit", "credit", "memo", "skip" (any other name is skipped),
// and the order of the date's parts ("mdy", "dmy" or "ymd").
struct CsvMapping {
  std::vector<std::string> columns;
  std::string dateOrder = "mdy";
  bool headerLine = false;  // the first line names the columns, not data
};
// Reads "date,check,payee,amount"; false (with a message) for an unknown
// name or a mapping without date, payee and an amount or debit/credit.
bool ParseColumns(const std::string& text, CsvMapping& mapping, std::string& message);
// The mapping a header line's names say, when they name the needed columns.
bool MappingFromHeader(const std::string& firstLine, CsvMapping& mapping);

// The readers. Text that is not UTF-8 (nor plain ASCII) is one problem and
// no lines: guessing its encoding would put wrong names in the register.
ImportFile ReadCsv(const std::string& text, const CsvMapping& mapping);
ImportFile ReadOfx(const std::string& text);
ImportFile ReadQif(const std::string& text, const std::string& dateOrder = "mdy");

// What the importer remembers per account in the data path: the CSV
// mapping, the group last given to a payee, the bank ids imported.
struct ImportMemory {
  CsvMapping mapping;
  bool haveMapping = false;
  std::map<std::string, int> payeeGroups;  // payee in capitals -> group
  std::map<std::string, bool> bankIds;
};
std::string ImportMemoryFile(int account);  // DataPath + "IMPORT<n>.PW7"
ImportMemory LoadImportMemory(int account);
bool SaveImportMemory(int account, const ImportMemory& memory);

// Gives each line its kind, the group remembered for its payee, and marks
// duplicates of sub-account `sub` of the open account (OpenAccount first):
// same date, amount and check number as an entry there, or a bank id
// imported before. Duplicates start dropped.
void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory);

// The memo an imported entry gets (CP437, at most 65 characters): the whole
// payee when the 25 characters of the remark cannot hold it, then the
// bank's note when it says something the payee does not; "" for none.
std::string MemoOf(const ImportLine& line);

// Writes the kept lines to the end of sub-account `sub` of the account's
// checking file as one block (each entry with its memo records), posts
// them to the sub-account's balance once, and remembers their payees'
// groups and bank ids. The sub-account keeps its own last check number, or
// the highest check imported. A failure ends the import through the error
// handler (ui::AbandonCommand): a failed write leaves none of the entries in
// the file; a failed posting leaves them all, with the change marker for
// the start-up repair of the balance. Nothing is written when no line is
// kept and nothing new is to be remembered. Returns the entries written.
int WriteImport(const ImportFile& file, int account, int sub, ImportMemory& memory);

// One preview line as the command line prints it.
std::string PreviewText(const ImportLine& line, const AccountData& data);

// The command line's import: options by name, the file, --dry-run.
int ImportCommand(const std::map<std::string, std::string>& options,
                  const std::vector<std::string>& files, bool dryRun, std::string& out,
                  std::string& err);

}  // namespace utilities
