#include "utilities/importer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "checking/blockdelete.h"
#include "names/sort.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/bankbalance.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/importnote.h"
#include "store/kinds.h"
#include "store/rewrite.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "utilities/importread.h"
#include "utilities/matching.h"

namespace utilities {

using state::G;

namespace {

// A payee longer than this in CP437 is repeated in full in the memo; see MemoOf.
constexpr size_t kRemarkLength = 25;

}  // namespace

bool ParseEncoding(const std::string& name, TextEncoding& encoding) {
  const std::string n = importread::Lower(name);
  if (n == "utf-8" || n == "utf8")
    encoding = TextEncoding::Utf8;
  else if (n == "windows-1252" || n == "cp1252" || n == "1252" || n == "latin1" || n == "latin-1" ||
           n == "iso-8859-1" || n == "8859-1")
    encoding = TextEncoding::Windows1252;
  else return false;
  return true;
}

ImportFile ReadImport(ImportFormat format, const std::string& text, const CsvMapping& mapping,
                      const ReadSettings& settings) {
  switch (format) {
    case ImportFormat::Csv:
      return ReadCsv(text, mapping, settings);
    case ImportFormat::Ofx:
      return ReadOfx(text, settings);
    case ImportFormat::Qif:
      break;
  }
  return ReadQif(text, mapping.dateOrder, settings);
}

namespace {

// After a first reading that left a date unreadable: whether exactly one
// other date order reads every date of the file (each is tried by a
// reading that only checks the dates); the stream then refuses every line
// for that order when the file is read again.
bool InAnotherDateOrder(importread::LineStream& stream, ImportFormat format,
                        const std::string& text, const CsvMapping& mapping,
                        const ReadSettings& settings) {
  if (!stream.undated) return false;
  const bool dropped = stream.dropped;  // of the first reading, not the checks'
  std::string fits;
  int fitting = 0;
  for (const char* other : {"mdy", "dmy", "ymd"}) {
    if (other == stream.order) continue;
    stream.checkedOrder = other;
    stream.allDated = true;
    ReadImport(format, text, mapping, settings);
    if (stream.allDated) {
      fits = other;
      ++fitting;
    }
  }
  stream.checkedOrder.clear();
  stream.dropped = dropped;
  if (fitting == 1) stream.filesOrder = fits;
  return fitting == 1;
}

}  // namespace

ImportFile StreamImport(ImportReading& reading, ImportFormat format, const std::string& text,
                        const CsvMapping& mapping, ReadSettings settings,
                        const std::function<void(ImportLine&&)>& take,
                        const std::function<void()>& restart) {
  importread::LineStream& stream = reading.stream;
  stream.decimal = settings.decimal;
  // The date order and the style of amounts each reader reads its lines with.
  stream.order = format == ImportFormat::Ofx ? "ymd" : mapping.dateOrder;
  stream.style =
      format == ImportFormat::Ofx ? importread::AmountStyle::Ofx : importread::AmountStyle::Banks;
  stream.take = take;
  stream.read = {};
  stream.dropped = false;
  settings.stream = &stream;
  if (!reading.voted) {
    // The file's own mark: a first reading notes it and reads the lines
    // with a decimal point as it goes; it stands when the amounts showed
    // that mark, else the lines are read again.
    stream.voting = settings.decimal == DecimalMark::FromFile;
    stream.guessing = true;
    ImportFile file = ReadImport(format, text, mapping, settings);
    stream.voting = stream.guessing = false;
    reading.voted = true;
    const bool misdated = InAnotherDateOrder(stream, format, text, mapping, settings);
    if (!misdated &&
        (settings.decimal != DecimalMark::FromFile || importread::GuessedRight(stream))) {
      reading.dropped = stream.dropped;
      return file;
    }
    restart();
    stream.read = {};
    stream.dropped = false;
  }
  ImportFile file = ReadImport(format, text, mapping, settings);
  reading.dropped = stream.dropped;
  return file;
}

namespace {
constexpr uint8_t kCleared = 1, kTaxable = 2, kRounded = 4;
}

void PackedLines::Reserve(size_t count, size_t size) {
  lines.reserve(count);
  bytes.reserve(size);
}

bool PackedLines::Add(const ImportLine& line) {
  const std::string* texts[] = {&line.payee, &line.memo, &line.bankId, &line.bankAccount,
                                &line.category};
  size_t size = bytes.size();
  for (const std::string* t : texts) size += t->size();
  if (size > UINT32_MAX) return false;
  Line packed;
  for (size_t i = 0; i < std::size(texts); ++i) {
    bytes += *texts[i];
    packed.ends[i] = static_cast<uint32_t>(bytes.size());
  }
  packed.line = line.line;
  packed.cents = static_cast<int32_t>(std::llround(line.amount * 100));
  packed.checkNo = static_cast<int32_t>(line.checkNo);
  packed.date =
      static_cast<uint16_t>((line.date.year - 1969) * 512 + line.date.month * 32 + line.date.day);
  packed.fileKind = line.fileKind;
  packed.flags =
      static_cast<uint8_t>((line.cleared ? kCleared : 0) | (line.taxable ? kTaxable : 0) |
                           (line.rounded ? kRounded : 0));
  lines.push_back(packed);
  return true;
}

ImportLine PackedLines::At(size_t i) const {
  const Line& packed = lines[i];
  ImportLine line;
  std::string* texts[] = {&line.payee, &line.memo, &line.bankId, &line.bankAccount, &line.category};
  uint32_t start = i == 0 ? 0 : lines[i - 1].ends[4];
  for (size_t t = 0; t < std::size(texts); ++t) {
    texts[t]->assign(bytes, start, packed.ends[t] - start);
    start = packed.ends[t];
  }
  line.line = packed.line;
  line.date = {1969 + packed.date / 512, packed.date / 32 % 16, packed.date % 32};
  // As the reader made it from the cents.
  line.amount = static_cast<double>(packed.cents) / 100;
  line.checkNo = packed.checkNo;
  line.fileKind = packed.fileKind;
  line.cleared = (packed.flags & kCleared) != 0;
  line.taxable = (packed.flags & kTaxable) != 0;
  line.rounded = (packed.flags & kRounded) != 0;
  return line;
}

void PackedLines::Clear() {
  std::string().swap(bytes);
  std::vector<Line>().swap(lines);
}

// ---- what is remembered --------------------------------------------------------------

std::string ImportMemoryFile(int account) { return store::ImportMemoryPath(account); }

namespace {

bool ReadWhole(std::string_view text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return !text.empty() && failure == std::errc() && stop == end;
}

// "sub/2024-03-05" (a part of a date may have more digits: the bytes of
// a damaged record are remembered as they are).
bool ReadSubAndDate(std::string_view text, int64_t& sub, Date& date) {
  const size_t slash = text.find('/');
  const size_t dash1 = text.find('-', slash + 1);
  const size_t dash2 = dash1 == std::string_view::npos ? dash1 : text.find('-', dash1 + 1);
  if (slash == std::string_view::npos || dash2 == std::string_view::npos) return false;
  int64_t year = 0, month = 0, day = 0;
  if (!ReadWhole(text.substr(0, slash), sub) ||
      !ReadWhole(text.substr(slash + 1, dash1 - slash - 1), year) ||
      !ReadWhole(text.substr(dash1 + 1, dash2 - dash1 - 1), month) ||
      !ReadWhole(text.substr(dash2 + 1), day) || year > 9999 || month > 999 || day > 999)
    return false;
  date = {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
  return true;
}

// "cents" or "cents/check" of an entry of `sub` on `date`.
bool ReadAmountAndCheck(std::string_view text, int64_t sub, const Date& date, EntryKey& key) {
  const size_t slash = text.find('/');
  int64_t cents = 0, checkNo = 0;
  if (!ReadWhole(text.substr(0, slash), cents)) return false;
  if (slash != std::string_view::npos && !ReadWhole(text.substr(slash + 1), checkNo)) return false;
  return sub >= 0 && sub <= 255 && MakeEntryKey(static_cast<int>(sub), date, cents, checkNo, key);
}

// One entry an item, as IMPORTn.PW7 held them before: "1/2024-03-05/-4512/0".
bool ReadEntryItem(std::string_view text, std::vector<EntryKey>& keys) {
  const size_t amount = text.find('/', text.find('/') + 1);
  int64_t sub = 0;
  Date date;
  EntryKey key;
  if (amount == std::string_view::npos || !ReadSubAndDate(text.substr(0, amount), sub, date) ||
      !ReadAmountAndCheck(text.substr(amount + 1), sub, date, key))
    return false;
  keys.push_back(key);
  return true;
}

// The entries of one sub-account and day: "1/2024-03-05" and
// "-4512 -1250/1043 9900" (an amount in cents, with its check number).
bool ReadEntriesItem(std::string_view day, std::string_view amounts, std::vector<EntryKey>& keys) {
  int64_t sub = 0;
  Date date;
  if (!ReadSubAndDate(day, sub, date) || amounts.empty()) return false;
  for (size_t start = 0; start <= amounts.size();) {
    const size_t blank = std::min(amounts.find(' ', start), amounts.size());
    EntryKey key;
    if (!ReadAmountAndCheck(amounts.substr(start, blank - start), sub, date, key)) return false;
    keys.push_back(key);
    start = blank + 1;
  }
  return true;
}

std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

ImportMemory LoadImportMemory(int account) {
  ImportMemory memory;
  std::string contents;
  const std::string path = ImportMemoryFile(account);
  if (platform::ReadTextFile(path, contents, kImportFileLimit) != 0) return memory;
  const std::vector<std::string> items = store::ReadItems(contents);
  std::string().swap(contents);
  std::vector<EntryKey> entries;
  for (size_t i = 0; i + 2 < items.size(); i += 3) {
    const std::string& what = items[i];
    const std::string& key = items[i + 1];
    const std::string& value = items[i + 2];
    if (what == "COLUMNS") {
      std::string message;
      CsvMapping m;
      m.dateOrder = value;
      if (importread::IsDateOrder(value) && ParseColumns(key, m, message)) {
        memory.mapping = m;
        memory.haveMapping = true;
      }
    } else if (what == "PAYEE") {
      memory.payeeGroups[key] = ui::CInt(ui::Val(value));
    } else if (what == "ACCOUNT") {
      memory.accountSubs[key] = ui::CInt(ui::Val(value));
    } else if (what == "ID") {
      memory.bankIds.insert({value, key});
    } else if (what == "ENTRY" || what == "ENTRIES") {
      const bool read =
          what == "ENTRY" ? ReadEntryItem(key, entries) : ReadEntriesItem(key, value, entries);
      if (!read && memory.problem.empty())
        memory.problem = FileNameOf(path) + " is damaged: its " + what + " item \"" +
                         key.substr(0, 40) + "\" cannot be read";
    } else if (what == "BALANCE") {
      memory.bankBalances[ui::CInt(ui::Val(key))] = value;
    }
  }
  AddImported(memory.importedEntries, std::move(entries));
  return memory;
}

namespace {

// The entries, a line for each sub-account and day (see ReadEntriesItem).
void AddEntriesItems(std::string& text, const ImportedEntries& entries) {
  std::string amounts;
  for (size_t i = 0; i < entries.size(); ++i) {
    const EntryKey& key = entries[i];
    if (!amounts.empty()) amounts += ' ';
    amounts += std::to_string(key.cents);
    if (EntryKeyCheckNo(key) != 0) amounts += '/' + std::to_string(EntryKeyCheckNo(key));
    const bool last = i + 1 == entries.size() || entries[i + 1].dated >> 32 != key.dated >> 32;
    if (!last) continue;
    store::AppendLine(text, store::QuotedItem("ENTRIES") + "," +
                                store::QuotedItem(std::to_string(EntryKeySub(key)) + "/" +
                                                  IsoDate(EntryKeyDate(key))) +
                                "," + store::QuotedItem(amounts));
    amounts.clear();
  }
}

// The text of IMPORTn.PW7.
std::string MemoryText(const ImportMemory& memory) {
  // The text is built as it goes: an import remembers a line per day of its entries.
  std::string text;
  auto add = [&](const std::string& what, const std::string& key, const std::string& value) {
    store::AppendLine(text, store::QuotedItem(what) + "," + store::QuotedItem(key) + "," +
                                store::QuotedItem(value));
  };
  if (memory.haveMapping) {
    std::string columns;
    for (const std::string& c : memory.mapping.columns) columns += (columns.empty() ? "" : ",") + c;
    add("COLUMNS", columns, memory.mapping.dateOrder);
  }
  for (const auto& [payee, group] : memory.payeeGroups) add("PAYEE", payee, std::to_string(group));
  for (const auto& [bankAccount, sub] : memory.accountSubs)
    add("ACCOUNT", bankAccount, std::to_string(sub));
  for (const auto& [scope, id] : memory.bankIds) add("ID", id, scope);
  AddEntriesItems(text, memory.importedEntries);
  for (const auto& [sub, balance] : memory.bankBalances)
    add("BALANCE", std::to_string(sub), balance);
  return text;
}

// What is there already is not written again (nor made, when empty).
bool AlreadyStored(const std::string& path, const std::string& text) {
  std::string stored;
  const int readFailure = platform::ReadTextFile(path, stored, kImportFileLimit);
  return readFailure == 0 ? stored == text
                          : readFailure == platform::err::kFileNotFound && text.empty();
}

bool SaveImportMemoryTo(const std::string& path, const ImportMemory& memory) {
  const std::string text = MemoryText(memory);
  if (AlreadyStored(path, text)) return true;
  return store::WriteFileBesideData(path, text);
}

}  // namespace

bool SaveImportMemory(int account, const ImportMemory& memory) {
  return SaveImportMemoryTo(ImportMemoryFile(account), memory);
}

// ---- statements ---------------------------------------------------------------------

std::vector<ImportStatement> StatementsOf(const ImportFile& file) {
  std::vector<ImportStatement> statements;
  for (const ImportLine& line : file.lines) AddToStatements(statements, line);
  return statements;
}

void AddToStatements(std::vector<ImportStatement>& statements, const ImportLine& line) {
  auto it = std::find_if(statements.begin(), statements.end(), [&](const ImportStatement& s) {
    return s.bankAccount == line.bankAccount;
  });
  if (it == statements.end()) it = statements.insert(statements.end(), {line.bankAccount, 0, -1});
  ++it->lines;
}

void ChooseSubAccounts(std::vector<ImportStatement>& statements, int sub, bool subGiven,
                       const std::map<std::string, int>& given, const ImportMemory& memory) {
  for (ImportStatement& s : statements) {
    auto named = given.find(s.bankAccount);
    auto remembered = memory.accountSubs.find(s.bankAccount);
    const bool known = !s.bankAccount.empty() && remembered != memory.accountSubs.end();
    if (named != given.end())
      s.sub = named->second;
    else if (statements.size() == 1)
      s.sub = subGiven || !known ? sub : remembered->second;
    else
      s.sub = known ? remembered->second : -1;
  }
}

void AssignSubAccounts(ImportFile& file, const std::vector<ImportStatement>& statements) {
  for (ImportLine& line : file.lines)
    for (const ImportStatement& s : statements)
      if (s.bankAccount == line.bankAccount) line.sub = s.sub;
}

// ---- preview and writing -------------------------------------------------------------

namespace {

// Rounds, because 19.99 * 100 can come out just under 1999 and cutting off would give 1998. Whole
// cents can be compared exactly, doubles cannot.
int64_t Cents(double amount) { return std::llround(amount * 100); }

std::string PayeeKey(const std::string& payee) {
  return ui::Upper(std::string(importread::TrimView(payee)));
}

int TargetOf(const ImportLine& line, int sub) { return line.sub == 0 ? sub : line.sub; }

// The account a bank id is the id in: the bank's account, else the
// sub-account the line goes to.
std::string IdScope(const ImportLine& line, int target) {
  return line.bankAccount.empty() ? "S" + std::to_string(target) : "A" + line.bankAccount;
}

// Whether the line's bank id was imported before into the same account:
// the bank account it names, or the sub-account it goes to (by a file
// without account ids, or of a bank account that goes there when this file
// names none). Ids remembered without an account hold for any.
bool KnownId(const ImportMemory& memory, const ImportLine& line, int target) {
  auto known = [&](const std::string& scope) {
    return memory.bankIds.count({scope, line.bankId}) > 0;
  };
  if (known("") || known("S" + std::to_string(target))) return true;
  if (!line.bankAccount.empty()) return known("A" + line.bankAccount);
  for (const auto& [bankAccount, sub] : memory.accountSubs)
    if (sub == target && known("A" + bankAccount)) return true;
  return false;
}

// The kind an entry of the line gets: the file's own when it fits the
// amount's sign, else from the sign and the check number.
char KindOf(const ImportLine& line) {
  const char own = line.fileKind;
  const bool moneyIn = line.amount >= 0;
  if ((own == 'D' || own == 'I' || own == 'O') && moneyIn) return own;
  if ((own == 'C' || own == 'W') && (!moneyIn || line.amount == 0)) return own;
  return moneyIn ? 'D' : line.checkNo > 0 ? 'C' : 'W';
}

// Calls `add` for each record of the account's archive (the entries a
// block delete moved out of the register); none when there is no archive.
// An old download imported again finds its entries there.
void AddArchivedEntries(int account, const std::function<void(const store::EntryRecord&)>& add) {
  const std::string path =
      platform::ResolveCase(G.DataPath + checking::kArchiveFolder + store::EntryFileName(account));
  if (!platform::FileExists(path)) return;
  store::RecordReader archive;
  if (!archive.Open(path, store::kEntrySize)) return;
  store::EntryRecord r;
  for (int64_t record = 3; record <= archive.Count() && archive.Read(record, r); ++record) add(r);
}

}  // namespace

LinePreparation PreparationFor(const AccountData& data) {
  LinePreparation preparation;
  auto add = [&](const store::EntryRecord& r) {
    if (!store::Posts(r.Kind)) return;
    const Date d = DateOf(r);
    const int64_t check = r.Kind == 'C' ? static_cast<int64_t>(r.CheckNo) : 0;
    preparation.entries.insert(
        {r.SubAcct, d.year, d.month, d.day, Cents(store::BalanceChange(r.Kind, r.Amount)), check});
  };
  ForEachEntry(data, [&](const RegisterEntry& entry) { add(entry.main); });
  AddArchivedEntries(data.account, add);
  return preparation;
}

void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory) {
  LinePreparation preparation = PreparationFor(data);
  preparation.idsInFile.reserve(file.lines.size());
  PrepareLines(file, data, sub, memory, preparation);
}

void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory,
                  LinePreparation& preparation) {
  for (ImportLine& line : file.lines) {
    const int target = TargetOf(line, sub);
    line.kind = KindOf(line);
    if (line.kind != 'C') line.checkNo = line.amount < 0 ? line.checkNo : 0;
    auto rule = memory.payeeGroups.find(PayeeKey(line.payee));
    line.group = GroupNamed(data, line.category);
    line.groupFrom = line.group > 0 ? GroupSource::File : GroupSource::None;
    if (line.group == 0 && rule != memory.payeeGroups.end()) {
      line.group = rule->second;
      line.groupFrom = GroupSource::History;
    }
    if (target < 0) {
      line.duplicate = line.keep = false;
      continue;
    }
    // The file's own ids, (scope, id) as one key: the download is text
    // without NUL bytes.
    const std::string idKey = IdScope(line, target) + '\0' + line.bankId;
    const bool knownId = !line.bankId.empty() &&
                         (KnownId(memory, line, target) || preparation.idsInFile.count(idKey) > 0);
    const bool inRegister =
        preparation.entries.count({target, line.date.year, line.date.month, line.date.day,
                                   Cents(line.amount), line.kind == 'C' ? line.checkNo : 0}) > 0;
    if (!line.bankId.empty()) preparation.idsInFile.insert(idKey);
    line.knownId = knownId;
    line.duplicate = knownId || inRegister;
    line.keep = !line.duplicate;
  }
}

std::string MemoOf(const ImportLine& line) {
  const std::string payee = importread::StoredText(PayeeWritten(line));
  const std::string note = importread::StoredText(line.memo);
  std::string memo = payee.size() > kRemarkLength ? payee : "";
  if (!note.empty() && note != payee) memo += (memo.empty() ? "" : "; ") + note;
  return memo.substr(0, store::kMemoLength);
}

int32_t ImportRecordCount(const ImportFile& file) {
  int32_t count = 0;
  for (const ImportLine& line : file.lines)
    if (line.keep && line.matched == 0) count += MemoOf(line).empty() ? 1 : 3;
  return count;
}

std::string RecordLimitProblem(const ImportFile& file, const AccountData& data) {
  const int64_t now = std::max<int64_t>(0, data.nextRecord - 3);
  const int64_t adding = ImportRecordCount(file);
  if (now + adding <= names::kMostRecordsToSort) return "";
  return "the checking file holds " + ui::Trim(ui::Using("##,###,###", static_cast<double>(now))) +
         " records and the import would add " +
         ui::Trim(ui::Using("##,###,###", static_cast<double>(adding))) +
         " (entries and their memos): more than the " +
         ui::Trim(ui::Using("##,###", names::kMostRecordsToSort)) +
         " a file can hold; nothing imported";
}

namespace {

// The records of one kept line that is no match, from file record
// `position` on (moved past them): its main record, followed by its two memo
// records when it has a memo.
void AddRecordsOf(const ImportLine& line, bool matching, int sub, int32_t& position,
                  std::vector<store::EntryRecord>& records) {
  store::EntryRecord r;
  r.Kind = line.kind;
  r.Month = static_cast<uint8_t>(line.date.month);
  r.Day = static_cast<uint8_t>(line.date.day);
  r.Year = static_cast<uint8_t>(line.date.year % 100);
  r.TaxFlag = line.taxable ? 'Y' : 'N';
  // Matched against the typed entries, a new line is one the bank has
  // that was not typed: the bank has cleared it.
  r.ClearFlag = line.cleared || matching ? 'Y' : 'N';
  r.CheckNo = line.kind == 'C' ? static_cast<float>(line.checkNo) : 0;
  r.GroupNo = static_cast<uint8_t>(std::clamp(line.group, 0, 255));
  r.Amount = std::fabs(line.amount);
  r.SetRemark(importread::StoredText(PayeeWritten(line)));
  r.WriteCheck = 'N';
  r.SubAcct = static_cast<uint8_t>(TargetOf(line, sub));
  const std::string memo = MemoOf(line);
  r.LinkMark = memo.empty() ? '*' : 'M';
  r.SeqNo = position++;
  records.push_back(r);
  if (memo.empty()) return;
  for (const store::EntryRecord& m : store::MemoRecordsOf(r, position, memo)) records.push_back(m);
  position += 2;
}

// The records of the kept lines as they go to the end of the open checking
// file, from file record `first` on.
std::vector<store::EntryRecord> ImportRecords(const ImportFile& file, int sub, int32_t first) {
  std::vector<store::EntryRecord> records;
  records.reserve(file.lines.size());  // more only for the memos
  int32_t position = first;
  for (const ImportLine& line : file.lines)
    if (line.keep && line.matched == 0) AddRecordsOf(line, file.matching, sub, position, records);
  return records;
}

}  // namespace

namespace {

// What the written lines add to the memory: the bank ids of the kept
// lines, the sub-account of each bank account, the groups of the new
// entries' payees and the fingerprints of the new entries. Returns the new
// entries.
// What one kept line adds (all but its entry's fingerprint); true for a
// new entry.
bool RememberLine(const ImportLine& line, int sub, ImportMemory& memory) {
  const int target = TargetOf(line, sub);
  if (!line.bankId.empty()) memory.bankIds.insert({IdScope(line, target), line.bankId});
  if (!line.bankAccount.empty()) memory.accountSubs[line.bankAccount] = target;
  if (line.matched > 0) return false;
  if (line.group > 0) memory.payeeGroups[PayeeKey(line.payee)] = line.group;
  return true;
}

int RememberLines(const ImportFile& file, int sub, const std::vector<store::EntryRecord>& records,
                  ImportMemory& memory) {
  int written = 0;
  for (const ImportLine& line : file.lines)
    if (line.keep) written += RememberLine(line, sub, memory);
  std::vector<EntryKey> entries;
  entries.reserve(records.size());
  for (const store::EntryRecord& r : records)
    if (r.Kind != 'M') entries.push_back(EntryFingerprint(r));
  AddImported(memory.importedEntries, std::move(entries));
  return written;
}

// Posts the new entries to each sub-account they go to; false when a
// posting failed.
bool PostImport(const ImportFile& file, int sub, const std::vector<store::EntryRecord>& records) {
  std::set<int> targets;
  for (const ImportLine& line : file.lines)
    if (line.keep && line.matched == 0) targets.insert(TargetOf(line, sub));
  for (int target : targets) {
    // Each sub-account keeps its own last check number, or the highest
    // check imported into it.
    ui::AbandonUnless(store::ReadSubState(target));
    float lastCheckNo = G.SubState.LastCheckNo;
    for (const ImportLine& line : file.lines)
      if (line.keep && line.matched == 0 && line.kind == 'C' && TargetOf(line, sub) == target)
        lastCheckNo = std::max(lastCheckNo, static_cast<float>(line.checkNo));
    // With one sub-account every record is its own: no copy of them.
    std::vector<store::EntryRecord> own;
    if (targets.size() > 1)
      for (const store::EntryRecord& r : records)
        if (r.SubAcct == target) own.push_back(r);
    if (!store::PostEntries(targets.size() > 1 ? own : records, target, lastCheckNo,
                            G.ActiveSubAccount))
      return false;
  }
  return true;
}

}  // namespace

int WriteImport(const ImportFile& file, int account, int sub, ImportMemory& memory) {
  // Named now: after some failures the error handler clears the paths, and
  // what was written must still be remembered beside the data.
  const std::string memoryFile = ImportMemoryFile(account);
  const std::string noteFile = store::ImportNotePath(account);
  const std::string landedFile = store::ImportLandedPath(account);
  ui::AbandonUnless(store::OpenEntryFile(account, sub));
  if (std::max<int64_t>(0, G.EntryFile.NextRecord - 3) + ImportRecordCount(file) >
      names::kMostRecordsToSort)
    return -1;
  const std::vector<store::EntryRecord> records = ImportRecords(file, sub, G.EntryFile.NextRecord);
  const std::vector<int32_t> clears = RecordsToClear(file);
  int written = 0;
  for (const StatementBalance& balance : file.balances)
    if (const int target = BalanceTarget(file, balance, sub); target > 0)
      memory.bankBalances[target] = store::BankBalanceItem(balance.cents, IsoDate(balance.date));
  int64_t landedAt = 0;
  store::RecordBytes landed{};
  if ((records.empty() && clears.empty()) ||
      !LandedRecord(account, clears, records, G.EntryFile.NextRecord, landedAt, landed)) {
    SaveImportMemoryTo(memoryFile, memory);
    return written;
  }
  written = RememberLines(file, sub, records, memory);
  // The entries land whole or not at all (with the marks of the matched
  // entries, when there are any), and what is remembered of them with them:
  // it goes first as a note that the next start puts in place or drops by
  // whether they landed. A stop between them and their posting leaves the
  // change marker, and the next start puts the balances right from the
  // records.
  store::ChangeScope change(account);
  const std::string text = MemoryText(memory);
  const bool noted = !AlreadyStored(memoryFile, text);
  if (noted) ui::AbandonUnless(store::WriteImportNote(account, text, landedAt, landed));
  const bool wrote = clears.empty() ? store::WriteEntries(records)
                                    : WriteWithClears(account, sub, clears, records);
  if (!wrote && noted) {
    platform::DeleteFile(noteFile);
    platform::DeleteFile(landedFile);
  }
  ui::AbandonUnless(wrote);
  // A note that cannot be put in place now stays, with the marker, for the
  // next start.
  if (noted && !store::CommitImportNote(account)) G.ChangeIncomplete = true;
  ui::AbandonUnless(PostImport(file, sub, records));
  return written;
}

int GroupNamed(const AccountData& data, const std::string& name) {
  const std::string wanted = PayeeKey(name);
  if (wanted.empty()) return 0;
  for (size_t g = 1; g < data.groupNames.size(); ++g)
    if (PayeeKey(GroupShown(data, static_cast<int>(g))) == wanted) return static_cast<int>(g);
  return 0;
}

const std::string& PayeeWritten(const ImportLine& line) {
  return line.remark.empty() ? line.payee : line.remark;
}

bool BeginImportWrite(ImportWriter& writer, int account, int sub, bool matching,
                      ImportMemory& memory, int64_t records) {
  writer.account = account;
  writer.sub = sub;
  writer.matching = matching;
  writer.memory = &memory;
  ui::AbandonUnless(store::OpenEntryFile(account, sub));
  writer.first = writer.next = G.EntryFile.NextRecord;
  return std::max<int64_t>(0, writer.first - 3) + records <= names::kMostRecordsToSort;
}

namespace {

// The change and the rewrite of the checking file, begun at its first write:
// the old records are copied first.
void BeginRewrite(ImportWriter& w) {
  if (w.out != nullptr) return;
  const std::string name = store::EntryFileName(w.account);
  const std::string path = platform::ResolveCase(G.DataPath + name);
  w.change = std::make_unique<store::ChangeScope>(w.account);
  const bool hasOld = platform::FileExists(path);
  ui::AbandonUnless(!hasOld || w.old.Open(path, store::kEntrySize));
  w.rewrite = std::make_unique<store::Rewrite>(G.DataPath);
  w.out = w.rewrite->Add(name, store::kEntrySize);
  ui::AbandonUnless(w.out != nullptr);
  store::RecordBytes bytes;
  const int64_t last = hasOld ? std::min<int64_t>(w.old.Count(), w.first - 1) : 0;
  for (int64_t n = 1; n <= last; ++n) ui::AbandonUnless(w.old.Read(n, bytes) && w.out->Put(bytes));
}

}  // namespace

void WriteImportPart(ImportWriter& w, const ImportFile& part) {
  std::vector<store::EntryRecord> records;
  for (const ImportLine& line : part.lines) {
    if (!line.keep) continue;
    if (!RememberLine(line, w.sub, w.added)) {
      w.clears.push_back(line.matched);
      continue;
    }
    ++w.written;
    BeginRewrite(w);
    const int target = TargetOf(line, w.sub);
    records.clear();
    const int32_t first = w.next;
    AddRecordsOf(line, w.matching, w.sub, w.next, records);
    for (size_t i = 0; i < records.size(); ++i) {
      ui::AbandonUnless(w.out->PutAt(first + static_cast<int64_t>(i), records[i]));
      store::AddToPosting(w.postings[target], records[i]);
    }
    w.entries.push_back(EntryFingerprint(records.front()));
    if (line.kind == 'C') {
      float& highest = w.highestChecks.try_emplace(target, 0.0f).first->second;
      highest = std::max(highest, static_cast<float>(line.checkNo));
    }
    w.lastRecord = records.back();
  }
}

int EndImportWrite(ImportWriter& w, const ImportFile& statements) {
  ImportMemory& memory = *w.memory;
  // What the lines added, now that all were prepared with the memory as
  // it was.
  memory.bankIds.merge(w.added.bankIds);
  for (const auto& [bankAccount, target] : w.added.accountSubs)
    memory.accountSubs[bankAccount] = target;
  for (const auto& [payee, group] : w.added.payeeGroups) memory.payeeGroups[payee] = group;
  const std::string memoryFile = ImportMemoryFile(w.account);
  for (const StatementBalance& balance : statements.balances)
    if (const int target = BalanceTarget(statements, balance, w.sub); target > 0)
      memory.bankBalances[target] = store::BankBalanceItem(balance.cents, IsoDate(balance.date));
  if (w.out == nullptr && w.clears.empty()) {
    SaveImportMemoryTo(memoryFile, memory);
    return w.written;
  }
  BeginRewrite(w);
  // The matched entries marked cleared, in the records already copied.
  std::set<int64_t> marked;
  const int64_t last = std::min<int64_t>(w.old.Count(), w.first - 1);
  ui::AbandonUnless(MarkedToClear(w.old, w.clears, last, marked));
  store::RecordBytes bytes;
  for (int64_t n : marked) {
    ui::AbandonUnless(w.old.Read(n, bytes));
    bytes[kClearFlagByte] = 'Y';
    ui::AbandonUnless(w.out->PutAt(n, bytes.data()));
  }
  // What is remembered goes with the entries (see WriteImport).
  int64_t landedAt = w.next - 1;
  store::RecordBytes landed = store::EncodeEntry(w.lastRecord);
  if (w.written == 0 && !LandedRecord(w.account, w.clears, {}, w.first, landedAt, landed)) {
    w.rewrite.reset();
    SaveImportMemoryTo(memoryFile, memory);
    return w.written;
  }
  AddImported(memory.importedEntries, std::move(w.entries));
  const std::string text = MemoryText(memory);
  const bool noted = !AlreadyStored(memoryFile, text);
  const std::string noteFile = store::ImportNotePath(w.account);
  const std::string landedFile = store::ImportLandedPath(w.account);
  if (noted) ui::AbandonUnless(store::WriteImportNote(w.account, text, landedAt, landed));
  w.old.Close();
  store::CloseEntryFile();
  const bool committed = w.rewrite->Commit();
  const bool wrote = store::OpenEntryFile(w.account, w.sub) && committed;
  if (!committed && noted) {
    platform::DeleteFile(noteFile);
    platform::DeleteFile(landedFile);
  }
  ui::AbandonUnless(wrote);
  if (noted && !store::CommitImportNote(w.account)) G.ChangeIncomplete = true;
  for (const auto& [target, run] : w.postings) {
    ui::AbandonUnless(store::ReadSubState(target));
    // Each sub-account keeps its own last check number, or the highest
    // check imported into it.
    auto highest = w.highestChecks.find(target);
    const float lastCheckNo = highest == w.highestChecks.end()
                                  ? G.SubState.LastCheckNo
                                  : std::max(G.SubState.LastCheckNo, highest->second);
    ui::AbandonUnless(store::PostRun(run, target, lastCheckNo, G.ActiveSubAccount));
  }
  w.change.reset();
  return w.written;
}

std::string GroupShown(const AccountData& data, int group) {
  std::string name = NameAt(data.groupNames, group);
  if (name.starts_with("^")) name.erase(0, 1);
  return name;
}

std::string PreviewText(const ImportLine& line, const AccountData& data, bool matching) {
  char text[200];
  const std::string check = line.kind == 'C' ? std::to_string(line.checkNo) : "";
  std::string payee = PayeeWritten(line).substr(0, 30);
  std::snprintf(text, sizeof text, "%4d %s %c %-6s %-30s %11.2f %-12s%s%s%s", line.line,
                IsoDate(line.date).c_str(), line.kind, check.c_str(), payee.c_str(), line.amount,
                GroupShown(data, line.group).substr(0, 12).c_str(),
                line.duplicate ? " DUPLICATE" : "", line.sub < 0 ? " LEFT OUT" : "",
                line.rounded ? " ROUNDED" : "");
  const bool written = line.keep && line.sub >= 0;
  if (written && line.matched > 0)
    return text + std::string(" MATCHED ") + std::to_string(RecordShown(line));
  return text + std::string(written && matching ? " NEW" : "");
}

}  // namespace utilities
