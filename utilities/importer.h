#pragma once
// Import of a bank's download into a checking account: CSV with a column
// mapping, OFX/QFX (SGML 1.x and XML 2.x) and QIF (bank type). A file is
// read into a preview first; nothing is written until the preview is
// confirmed, and then the entries are appended in one block with their
// memos and posted to their sub-accounts once, inside a change that the
// next start repairs if it is cut short.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/rewrite.h"
#include "utilities/exchange.h"
#include "utilities/importlines.h"
#include "utilities/importread.h"
#include "utilities/matching.h"

namespace utilities {

enum class ImportFormat { Csv, Ofx, Qif };
// "utf-8", "windows-1252", "latin1"/"iso-8859-1" (read as Windows-1252).
bool ParseEncoding(const std::string& name, TextEncoding& encoding);

// A download, or what is remembered of the imports (IMPORTn.PW7), may be
// this long; a longer download is refused rather than read in part.
constexpr size_t kImportFileLimit = size_t{64} << 20;
constexpr const char* kImportFileLimitText = "64 MB";
bool ParseImportFormat(const std::string& name, ImportFormat& format);

// The columns of a CSV download: names out of "date", "check", "payee",
// "amount", "debit", "credit", "type" (words saying debit or credit),
// "memo", "kind", "cleared", "tax", "group", "skip" (any other name is
// skipped), and the order of the date's parts ("mdy", "dmy" or "ymd").
// The fields are split at the delimiter the first line shows (',', ';' or
// a tab).
struct CsvMapping {
  std::vector<std::string> columns;
  std::string dateOrder = "mdy";
  bool headerLine = false;  // the first line read names the columns, not data
  int skipLines = 0;        // lines passed over before that (a bank's preamble)
  char delimiter = 0;       // 0: the one the first line read shows
};
// Reads "date,check,payee,amount"; false (with a message) for an unknown
// name or a mapping without date, payee and an amount or debit/credit.
bool ParseColumns(const std::string& text, CsvMapping& mapping, std::string& message);
// The mapping a header line's names say, when they name the needed columns.
bool MappingFromHeader(const std::string& firstLine, CsvMapping& mapping);

// A bank may write a few lines about the account above its header line;
// the header line is looked for among the first this many lines.
constexpr int kMostLinesBeforeHeader = 20;
// Where the entries of a CSV text start, when the user did not say: the
// first of its first lines that names the needed columns is the header
// line (the lines above it are passed over) and gives the columns unless
// `columnsGiven`. With the columns given and no such line, a first line
// whose date field holds no digit is the header line. Sets the mapping's
// headerLine, skipLines and delimiter (and columns); false when no
// columns are given and no line names them.
bool FindCsvStart(const std::string& text, CsvMapping& mapping, bool columnsGiven);
// Sets the mapping's start from the lines a user said to pass over above
// the first entry (0 none): the last of them is the header line.
void SetCsvStart(const std::string& text, int linesToSkip, CsvMapping& mapping);
// The lines the mapping passes over above the first entry.
int LinesBeforeEntries(const CsvMapping& mapping);

// What identifies a bank's CSV layout: its header line's fields trimmed,
// in lower case and without quotes, joined by the delimiter the line
// shows; "" for a blank line. The keys of the first `count` lines of a
// download (its text read as the readers read it: a text that cannot be
// told gives none).
std::string CsvHeaderKey(std::string_view line);
std::vector<std::string> CsvLineKeys(const std::string& input, size_t count);

// The readers, one per format, each giving the same lines. Every amount is
// read exactly in the file's convention or its line is refused with the
// reason; text in an encoding that cannot be told is one problem and no
// lines. Each line carries the bank's account id of its statement (OFX
// ACCTID, the QIF account's name) when the file names one.
ImportFile ReadCsv(const std::string& text, const CsvMapping& mapping,
                   const ReadSettings& settings = {});
ImportFile ReadOfx(const std::string& text, const ReadSettings& settings = {});
ImportFile ReadQif(const std::string& text, const std::string& dateOrder = "mdy",
                   const ReadSettings& settings = {});

// The reader of `format` over `text` (the date order is the mapping's).
ImportFile ReadImport(ImportFormat format, const std::string& text, const CsvMapping& mapping,
                      const ReadSettings& settings);

// The same reader with its lines handed to `take` one at a time as they
// are read, never held. The file returned holds the problems, notes and
// balances, and no lines; what is handed on and said is what ReadImport
// gives. A first reading of the file also notes what its amounts say of
// the decimal mark (unless it is given), reading the lines with a decimal
// point as it goes; when the amounts show another mark, `restart` is
// called and the lines are read again. Later readings with the same
// `reading` read them at once with the mark the first found. `dropped`
// says that none of the lines handed on is to be taken after all (the
// reader refused them together at the end).
struct ImportReading {
  importread::LineStream stream;
  bool voted = false;
  bool dropped = false;
};
ImportFile StreamImport(ImportReading& reading, ImportFormat format, const std::string& text,
                        const CsvMapping& mapping, ReadSettings settings,
                        const std::function<void(ImportLine&&)>& take,
                        const std::function<void()>& restart);

// The lines of a reading held small, so that a long download is read
// once and its lines then handed on a part at a time: what a reader gives
// of a line (ImportLine's fields up to `rounded`) in a record of 36 bytes,
// its texts one after another in `bytes`. A reader's line has a storable
// date (1969..2068), an amount under the entry screen's limit in cents and
// a check number of at most six digits, so each fits its field here.
struct PackedLines {
  struct Line {
    uint32_t ends[5] = {};  // where payee, memo, bankId, bankAccount, category end in `bytes`
    int32_t line = 0;
    int32_t cents = 0;
    int32_t checkNo = 0;
    uint16_t date = 0;  // (year - 1969) * 512 + month * 32 + day
    char fileKind = 0;
    uint8_t flags = 0;  // cleared, taxable, rounded
  };
  std::string bytes;
  std::vector<Line> lines;

  // Room for `count` lines and `size` bytes of text (reserved, not yet used).
  void Reserve(size_t count, size_t size);
  // False (nothing added) when the texts would pass what `ends` can hold.
  bool Add(const ImportLine& line);
  ImportLine At(size_t i) const;
  void Clear();
};

// What the importer remembers per account in the data path: the CSV
// mapping, the group last given to a payee, the sub-account each bank
// account goes to, and the bank ids imported, each with the account it
// is the id in: "A" + the bank's account id, or "S" + the sub-account
// number for a file that names no account ("" for ids remembered before
// the accounts were: those hold for any account).
struct ImportMemory {
  CsvMapping mapping;
  bool haveMapping = false;
  std::map<std::string, int> payeeGroups;  // payee in capitals -> group
  std::map<std::string, int> accountSubs;  // bank's account id -> sub-account
  std::set<std::pair<std::string, std::string>> bankIds;  // (account, FITID)
  ImportedEntries importedEntries;                        // EntryFingerprint of each entry written
  std::map<int, std::string> bankBalances;                // sub-account -> store::BankBalanceItem
  // What of the file could not be read, "" none: an import is refused
  // then, so that a save never drops what the file held.
  std::string problem;
};
std::string ImportMemoryFile(int account);  // DataPath + "IMPORT<n>.PW7"
ImportMemory LoadImportMemory(int account);
bool SaveImportMemory(int account, const ImportMemory& memory);

// The statements of a file: each bank account the lines name, in the
// order they first appear, with its count of lines and the sub-account it
// goes to (-1: left out).
struct ImportStatement {
  std::string bankAccount;
  int lines = 0;
  int sub = -1;
};
std::vector<ImportStatement> StatementsOf(const ImportFile& file);
// The same a line at a time.
void AddToStatements(std::vector<ImportStatement>& statements, const ImportLine& line);
// Chooses each statement's sub-account: the one `given` names for its
// bank account, else for a file of one statement `sub` (when `subGiven`)
// or the one remembered or `sub`; for a file of several, the one
// remembered, else it is left out.
void ChooseSubAccounts(std::vector<ImportStatement>& statements, int sub, bool subGiven,
                       const std::map<std::string, int>& given, const ImportMemory& memory);
// Sets each line's sub-account from its statement's.
void AssignSubAccounts(ImportFile& file, const std::vector<ImportStatement>& statements);

// Gives each line its kind (the file's own kind when it names one), its
// group (the one the file names when the account has a group of that name,
// else the one remembered for its payee), and marks duplicates in the
// sub-account the line goes to (its own, else `sub`) of the open account
// (OpenAccount first): same date, amount and check number as an entry
// there, or a bank id imported before for the same bank account.
// Duplicates and lines left out start dropped.
void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory);
// What PrepareLines goes by besides the memory: the entries of the register
// and of its archive (sub-account, date, amount in cents, check number) and
// the bank ids met so far in the file; kept from one part of a file to the
// next when its lines come in parts.
struct LinePreparation {
  std::set<std::tuple<int, int, int, int, int64_t, int64_t>> entries;
  std::unordered_set<std::string> idsInFile;  // scope + NUL + id
};
LinePreparation PreparationFor(const AccountData& data);
void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory,
                  LinePreparation& preparation);

// The memo an imported entry gets (CP437, at most 65 characters): the whole
// payee when the 25 characters of the remark cannot hold it, then the
// bank's note when it says something the payee does not; "" for none.
std::string MemoOf(const ImportLine& line);

// Writes the kept lines that match no typed entry to the end of the account's checking file as one
// block (each entry with its memo records, in the sub-account the line
// goes to, else `sub`), posts them to each sub-account's balance once, and
// remembers their payees' groups, bank ids and the sub-account of each
// bank account. The typed entries of matched lines are marked cleared in the
// same all-or-nothing rewrite of the checking file, and their lines' bank ids
// are remembered, and so is the closing balance each statement of the file
// states, for the sub-account it went to. Each sub-account keeps its own last check number, or the
// highest check imported into it. Lines past the record limit are never
// written: the import is refused whole (returns -1) before anything is. A failure ends the import
// through the error handler (ui::AbandonCommand): a failed write leaves none of the entries in the
// file; a failed posting leaves them all, with the change marker for the start-up repair of the
// balance. What is remembered changes with the entries (store/importnote.h). Nothing is written
// when no line is kept and nothing new is to be remembered. Returns the entries written.
int WriteImport(const ImportFile& file, int account, int sub, ImportMemory& memory);

// An import written a part of the lines at a time, for a download whose
// lines are never held all at once (the command line's): the same
// entries, memory and postings as WriteImport gives all of them. The
// checking file is rewritten once, all or nothing: its old records, the new
// ones as the parts come, the marks of the matched entries last; the change
// and the rewrite begin with the first part that writes anything. Each
// part's lines are prepared and matched already; the parts come in the
// file's order.
struct ImportWriter {
  int account = 0, sub = 0;
  bool matching = false;
  ImportMemory* memory = nullptr;
  ImportMemory added;  // what the lines add to it, taken in at the end
  std::unique_ptr<store::ChangeScope> change;
  std::unique_ptr<store::Rewrite> rewrite;
  store::RecordReader old;
  store::RecordWriter* out = nullptr;
  int32_t first = 0;  // file record of the first new record
  int32_t next = 0;   // file record of the next new record
  std::vector<int32_t> clears;
  std::vector<EntryKey> entries;
  std::map<int, store::PostingRun> postings;  // by sub-account
  std::map<int, float> highestChecks;         // by sub-account
  store::EntryRecord lastRecord;
  int written = 0;
};
// Opens the account's checking file; false when the lines could not be
// known to fit it (they take at most `records`).
bool BeginImportWrite(ImportWriter& writer, int account, int sub, bool matching,
                      ImportMemory& memory, int64_t records);
void WriteImportPart(ImportWriter& writer, const ImportFile& part);
// `statements` holds the file's balances and a line of each statement with
// the sub-account it goes to. Returns the entries written.
int EndImportWrite(ImportWriter& writer, const ImportFile& statements);

// The records the kept lines take in the checking file (each entry one,
// and two more for a memo).
int32_t ImportRecordCount(const ImportFile& file);
// "" when the kept lines fit the checking file of `data`; else why the
// import is refused, with the numbers (the file can hold at most as many
// data records as Organize sorts).
std::string RecordLimitProblem(const ImportFile& file, const AccountData& data);

// The group a name of the file stands for: a group of the account of that
// name in any letter case (a deposit group's leading ^ not counted); 0 none.
int GroupNamed(const AccountData& data, const std::string& name);

// The payee an entry of the line is written with: a rule's remark, else
// the bank's payee.
const std::string& PayeeWritten(const ImportLine& line);

// The name of group `group` as the lists show it (a deposit group without
// its leading ^); "" none.
std::string GroupShown(const AccountData& data, int group);

// One preview line as the command line prints it (with NEW for a line
// written as a new entry when the lines were matched).
std::string PreviewText(const ImportLine& line, const AccountData& data, bool matching = false);

// The command line's import: options by name, the file, --dry-run.
int ImportCommand(const std::map<std::string, std::string>& options,
                  const std::vector<std::string>& files, bool dryRun, std::string& out,
                  std::string& err);

}  // namespace utilities
