#include "utilities/importer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/rewrite.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace utilities {

using state::G;

namespace {

constexpr double kAmountLimit = 10000000;  // the entry screen's limit

std::string Lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (i + extra >= text.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Latin-1 bytes as UTF-8 (OFX 1.x files say CHARSET:1252 or 8859-1).
std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (char ch : text) platform::AppendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

// The text as UTF-8 without a byte-order mark; false for an encoding that
// cannot be told.
bool TextAsUtf8(std::string& text, bool latin1Declared) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) return false;  // UTF-16
  if (text.find('\0') != std::string::npos) return false;
  if (IsUtf8(text)) return true;
  if (!latin1Declared) return false;
  text = Latin1ToUtf8(text);
  return true;
}

ImportFile UnknownEncoding() {
  ImportFile file;
  file.problems.push_back({1, "the file is not UTF-8 text (unknown encoding); nothing read"});
  return file;
}

// An amount as banks write it: "1,234.56", "-12.00", "(12.00)", "$12.00",
// "12,50" (decimal comma). False when it is not a number.
bool ParseAmount(std::string text, double& amount) {
  text = TrimBlanks(text);
  bool negative = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  std::string digits;
  for (char ch : text) {
    if (ch == '$' || ch == ' ' || ch == '+') continue;
    if (ch == '-') {
      negative = !negative;
      continue;
    }
    digits += ch;
  }
  const size_t comma = digits.rfind(',');
  if (comma != std::string::npos && digits.find('.') == std::string::npos && digits.size() - comma == 3) {
    digits[comma] = '.';  // decimal comma
  }
  std::string plain;
  for (char ch : digits)
    if (ch != ',') plain += ch;
  if (plain.empty() || plain.find_first_not_of("0123456789.") != std::string::npos ||
      plain.find('.') != plain.rfind('.') || plain == ".")
    return false;
  amount = std::stod(plain) * (negative ? -1 : 1);
  return std::isfinite(amount);
}

// A date of three numbers in `order` ("mdy", "dmy", "ymd") separated by
// '/', '-', '.' or '\'' (QIF writes 1/5'03); a first part of four digits
// is always the year (ISO dates). Two-digit years read as the program
// reads stored years.
bool ParseDate(const std::string& textIn, const std::string& order, Date& date) {
  std::string text = TrimBlanks(textIn);
  std::vector<std::string> parts(1);
  for (char ch : text) {
    if (ch == '/' || ch == '-' || ch == '.' || ch == '\'') parts.emplace_back();
    else if (std::isdigit(static_cast<unsigned char>(ch))) parts.back() += ch;
    else if (ch != ' ') return false;
  }
  if (parts.size() == 1 && parts[0].size() == 8) {  // YYYYMMDD
    parts = {parts[0].substr(0, 4), parts[0].substr(4, 2), parts[0].substr(6, 2)};
  }
  if (parts.size() != 3) return false;
  for (const std::string& p : parts)
    if (p.empty() || p.size() > 4) return false;
  const std::string use = parts[0].size() == 4 ? "ymd" : order;
  int y = 0, m = 0, d = 0;
  for (size_t i = 0; i < 3; ++i) {
    const int value = std::stoi(parts[i]);
    const bool fourDigits = parts[i].size() == 4;
    switch (use[i]) {
      case 'y': y = fourDigits ? value : (value <= 68 ? 2000 + value : 1900 + value); break;
      case 'm': m = value; break;
      default: d = value; break;
    }
    if (use[i] != 'y' && fourDigits) return false;
  }
  date = {y, m, d};
  return IsStorableDate(date);
}

int64_t CheckNumberOf(const std::string& text) {
  const std::string t = TrimBlanks(text);
  if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(t);
}

// Checks and adds a transaction; a bad field is a problem of its line.
void AddLine(ImportFile& file, ImportLine line, const std::string& dateText, const std::string& order,
             const std::string& amountText, bool amountGiven) {
  if (!ParseDate(dateText, order, line.date)) {
    file.problems.push_back({line.line, "not a date: \"" + dateText + "\""});
    return;
  }
  if (amountGiven && !ParseAmount(amountText, line.amount)) {
    file.problems.push_back({line.line, "not an amount: \"" + amountText + "\""});
    return;
  }
  if (std::fabs(line.amount) >= kAmountLimit) {
    file.problems.push_back({line.line, "amount too large: \"" + amountText + "\""});
    return;
  }
  file.lines.push_back(line);
}

// ---- CSV ----------------------------------------------------------------------------

// The records of an RFC 4180 text: fields split at commas, quoted fields
// with doubled quotes and line breaks; each record with its first line.
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

bool SplitCsv(const std::string& text, std::vector<CsvRecord>& records, int& badLine) {
  records.clear();
  CsvRecord current{1, {""}};
  bool quoted = false, anything = false;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        current.fields.back() += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        if (ch == '\n') ++line;
        current.fields.back() += ch;
      }
      continue;
    }
    if (ch == '"' && TrimBlanks(current.fields.back()).empty()) {
      current.fields.back().clear();
      quoted = anything = true;
    } else if (ch == ',') {
      current.fields.emplace_back();
      anything = true;
    } else if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (anything || !current.fields.back().empty()) records.push_back(current);
      ++line;
      current = CsvRecord{line, {""}};
      anything = false;
    } else {
      current.fields.back() += ch;
      anything = true;
    }
  }
  if (quoted) {
    badLine = current.line;
    return false;
  }
  if (anything || !current.fields.back().empty()) records.push_back(current);
  return true;
}

const char* const kColumnNames[] = {"date", "check", "payee", "amount", "debit", "credit", "memo", "skip"};

bool HasColumn(const CsvMapping& m, const std::string& name) {
  for (const std::string& c : m.columns)
    if (c == name) return true;
  return false;
}

bool MappingComplete(const CsvMapping& m) {
  return HasColumn(m, "date") && HasColumn(m, "payee") &&
         (HasColumn(m, "amount") || HasColumn(m, "debit") || HasColumn(m, "credit"));
}

// The column a header name stands for ("" none).
std::string ColumnOfHeader(const std::string& nameIn) {
  const std::string name = Lower(TrimBlanks(nameIn));
  const struct {
    const char* column;
    std::vector<std::string> names;
  } kSynonyms[] = {
      {"date", {"date", "posted", "posting date", "transaction date", "booking date", "value date"}},
      {"check", {"check", "check number", "check no", "cheque", "cheque number", "num", "number", "check #"}},
      {"payee", {"payee", "description", "name", "details", "remark", "merchant"}},
      {"amount", {"amount", "value", "sum"}},
      {"debit", {"debit", "withdrawal", "withdrawals", "money out", "paid out"}},
      {"credit", {"credit", "deposit", "deposits", "money in", "paid in"}},
      {"memo", {"memo", "note", "notes", "reference"}},
  };
  for (const auto& s : kSynonyms)
    for (const std::string& n : s.names)
      if (name == n) return s.column;
  return "";
}

}  // namespace

bool ParseImportFormat(const std::string& name, ImportFormat& format) {
  const std::string n = Lower(name);
  if (n == "csv") format = ImportFormat::Csv;
  else if (n == "ofx" || n == "qfx") format = ImportFormat::Ofx;
  else if (n == "qif") format = ImportFormat::Qif;
  else return false;
  return true;
}

bool ParseColumns(const std::string& text, CsvMapping& mapping, std::string& message) {
  CsvMapping m = mapping;
  m.columns.clear();
  std::string name;
  auto take = [&] {
    name = Lower(TrimBlanks(name));
    bool known = false;
    for (const char* k : kColumnNames) known = known || name == k;
    if (!known) {
      message = "unknown column \"" + name + "\" (date, check, payee, amount, debit, credit, memo, skip)";
      return false;
    }
    m.columns.push_back(name);
    name.clear();
    return true;
  };
  for (char ch : text) {
    if (ch == ',') {
      if (!take()) return false;
    } else {
      name += ch;
    }
  }
  if (!take()) return false;
  if (!MappingComplete(m)) {
    message = "the columns need a date, a payee and an amount (or debit and credit)";
    return false;
  }
  mapping = m;
  return true;
}

bool MappingFromHeader(const std::string& firstLine, CsvMapping& mapping) {
  std::vector<CsvRecord> records;
  int bad = 0;
  if (!SplitCsv(firstLine, records, bad) || records.empty()) return false;
  CsvMapping m = mapping;
  m.columns.clear();
  for (const std::string& field : records[0].fields) {
    std::string column = ColumnOfHeader(field);
    m.columns.push_back(column.empty() || HasColumn(m, column) ? "skip" : column);
  }
  if (!MappingComplete(m)) return false;
  m.headerLine = true;
  mapping = m;
  return true;
}

ImportFile ReadCsv(const std::string& textIn, const CsvMapping& mapping) {
  std::string text = textIn;
  if (!TextAsUtf8(text, false)) return UnknownEncoding();
  ImportFile file;
  std::vector<CsvRecord> records;
  int badLine = 0;
  if (!SplitCsv(text, records, badLine)) {
    file.problems.push_back({badLine, "a quoted field is not closed; the lines from here on were not read"});
  }
  for (size_t r = mapping.headerLine ? 1 : 0; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    if (record.fields.size() < mapping.columns.size()) {
      file.problems.push_back({record.line, "has " + std::to_string(record.fields.size()) + " fields, " +
                                                std::to_string(mapping.columns.size()) + " expected"});
      continue;
    }
    ImportLine line;
    line.line = record.line;
    std::string dateText, amountText;
    bool amountGiven = false;
    double debit = 0, credit = 0;
    bool bad = false;
    for (size_t c = 0; c < mapping.columns.size() && !bad; ++c) {
      const std::string& column = mapping.columns[c];
      const std::string value = TrimBlanks(record.fields[c]);
      if (column == "date") dateText = value;
      else if (column == "payee") line.payee = value;
      else if (column == "check") line.checkNo = CheckNumberOf(value);
      else if (column == "amount") {
        amountText = value;
        amountGiven = true;
      } else if ((column == "debit" || column == "credit") && !value.empty()) {
        double v = 0;
        if (!ParseAmount(value, v)) {
          file.problems.push_back({record.line, "not an amount: \"" + value + "\""});
          bad = true;
        }
        (column == "debit" ? debit : credit) = std::fabs(v);
        amountText = value;
      }
    }
    if (bad) continue;
    if (!amountGiven) line.amount = credit - debit;
    AddLine(file, line, dateText, mapping.dateOrder, amountText, amountGiven);
  }
  return file;
}

// ---- OFX ----------------------------------------------------------------------------

namespace {

std::string DecodeEntities(std::string text) {
  const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities)
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), plain);
  return text;
}

// The value of the first <TAG> in `block`: the text up to the next tag or
// line end (SGML leaves elements open; XML closes them).
std::string TagValue(const std::string& block, const std::string& tag) {
  const std::string open = "<" + tag + ">";
  size_t at = block.find(open);
  if (at == std::string::npos) return "";
  at += open.size();
  size_t end = block.find_first_of("<\r\n", at);
  return TrimBlanks(DecodeEntities(block.substr(at, end == std::string::npos ? std::string::npos : end - at)));
}

std::string UpperTags(const std::string& text) {
  // Tag names in capitals (some banks write them in lower case).
  std::string out = text;
  bool inTag = false;
  for (char& ch : out) {
    if (ch == '<') inTag = true;
    else if (ch == '>') inTag = false;
    else if (inTag) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}

}  // namespace

ImportFile ReadOfx(const std::string& textIn) {
  std::string text = textIn;
  const std::string head = ui::Upper(text.substr(0, std::min<size_t>(text.size(), 400)));
  const bool latin1 = head.find("CHARSET:1252") != std::string::npos ||
                      head.find("CHARSET:ISO-8859-1") != std::string::npos ||
                      head.find("ENCODING=\"ISO-8859-1\"") != std::string::npos;
  if (!TextAsUtf8(text, latin1)) return UnknownEncoding();
  text = UpperTags(text);
  ImportFile file;
  if (text.find("<OFX>") == std::string::npos) {
    file.problems.push_back({1, "not an OFX file (no <OFX> element)"});
    return file;
  }
  int lineNumber = 1;
  size_t counted = 0;  // lines are counted once, up to the transaction at hand
  for (size_t at = text.find("<STMTTRN>"); at != std::string::npos; at = text.find("<STMTTRN>", at + 1)) {
    size_t end = text.find("</STMTTRN>", at);
    const size_t next = text.find("<STMTTRN>", at + 1);
    if (end == std::string::npos || (next != std::string::npos && next < end)) end = next;
    const std::string block = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    ImportLine line;
    lineNumber += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                              text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    line.line = lineNumber;
    line.bankId = TagValue(block, "FITID");
    line.checkNo = CheckNumberOf(TagValue(block, "CHECKNUM"));
    line.payee = TagValue(block, "NAME");
    if (line.payee.empty()) line.payee = TagValue(block, "MEMO");
    const std::string date = TagValue(block, "DTPOSTED");
    AddLine(file, line, date.substr(0, 8), "ymd", TagValue(block, "TRNAMT"), true);
  }
  return file;
}

// ---- QIF ----------------------------------------------------------------------------

ImportFile ReadQif(const std::string& textIn, const std::string& dateOrder) {
  std::string text = textIn;
  if (!TextAsUtf8(text, false)) return UnknownEncoding();
  ImportFile file;
  ImportLine line;
  std::string date, amount;
  bool any = false, bank = true;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    ++number;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty()) continue;
    const char code = row[0];
    const std::string value = TrimBlanks(row.substr(1));
    if (code == '!') {
      const std::string type = Lower(value);
      bank = type.rfind("type:bank", 0) == 0 || type.rfind("type:cash", 0) == 0 || type.rfind("type:ccard", 0) == 0;
      if (!bank && type.rfind("type:", 0) == 0)
        file.problems.push_back({number, "not a bank account's QIF (" + value + "); its entries were not read"});
      continue;
    }
    if (!bank) continue;
    if (!any) {
      line = ImportLine{};
      line.line = number;
      date.clear();
      amount.clear();
      any = true;
    }
    switch (code) {
      case 'D': date = value; break;
      case 'T': case 'U': amount = value; break;
      case 'N': line.checkNo = CheckNumberOf(value); break;
      case 'P': line.payee = value; break;
      case 'M': if (line.payee.empty()) line.payee = value; break;
      case '^':
        AddLine(file, line, date, dateOrder, amount, true);
        any = false;
        break;
      default: break;  // categories, splits, addresses: not taken over
    }
  }
  if (any) file.problems.push_back({line.line, "the last entry does not end with ^; not read"});
  return file;
}

// ---- what is remembered --------------------------------------------------------------

std::string ImportMemoryFile(int account) {
  return platform::ResolveCase(G.DataPath + "IMPORT" + std::to_string(account) + ".PW7");
}

ImportMemory LoadImportMemory(int account) {
  ImportMemory memory;
  std::string contents;
  if (platform::ReadTextFile(ImportMemoryFile(account), contents) != 0) return memory;
  const std::vector<std::string> items = store::ReadItems(contents);
  for (size_t i = 0; i + 2 < items.size(); i += 3) {
    const std::string& what = items[i];
    const std::string& key = items[i + 1];
    const std::string& value = items[i + 2];
    if (what == "COLUMNS") {
      std::string message;
      CsvMapping m;
      m.dateOrder = value;
      if (ParseColumns(key, m, message)) {
        memory.mapping = m;
        memory.haveMapping = true;
      }
    } else if (what == "PAYEE") {
      memory.payeeGroups[key] = ui::CInt(ui::Val(value));
    } else if (what == "ID") {
      memory.bankIds[key] = true;
    }
  }
  return memory;
}

namespace {

// The text of the import memory file: one line per column mapping, payee
// rule and bank id seen.
std::string ImportMemoryText(const ImportMemory& memory) {
  std::vector<std::string> lines;
  auto add = [&](const std::string& what, const std::string& key, const std::string& value) {
    lines.push_back(store::QuotedItem(what) + "," + store::QuotedItem(key) + "," + store::QuotedItem(value));
  };
  if (memory.haveMapping) {
    std::string columns;
    for (const std::string& c : memory.mapping.columns) columns += (columns.empty() ? "" : ",") + c;
    add("COLUMNS", columns, memory.mapping.dateOrder);
  }
  for (const auto& [payee, group] : memory.payeeGroups) add("PAYEE", payee, std::to_string(group));
  for (const auto& [id, seen] : memory.bankIds) add("ID", id, "");
  return lines.empty() ? std::string() : store::JoinLines(lines);
}

bool SaveImportMemoryTo(const std::string& path, const ImportMemory& memory) {
  const std::string text = ImportMemoryText(memory);
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(platform::WriteTextFileAtomic(path, text));
  });
}

}  // namespace

bool SaveImportMemory(int account, const ImportMemory& memory) {
  return SaveImportMemoryTo(ImportMemoryFile(account), memory);
}

// ---- preview and writing -------------------------------------------------------------

namespace {

using DuplicateKey = std::tuple<int, int, int, int64_t, int64_t>;  // date, cents, check

int64_t Cents(double amount) { return std::llround(amount * 100); }

std::string PayeeKey(const std::string& payee) { return ui::Upper(TrimBlanks(payee)); }

}  // namespace

void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory) {
  std::set<DuplicateKey> register_;
  ForEachEntry(data, [&](const RegisterEntry& entry) {
    const store::EntryRecord& r = entry.main;
    if (r.SubAcct != sub || !ui::IsOneOf(r.Kind, "CDWIO")) return;
    const Date d = DateOf(r);
    const int64_t check = r.Kind == 'C' ? static_cast<int64_t>(r.CheckNo) : 0;
    register_.insert({d.year, d.month, d.day, Cents(store::BalanceChange(r.Kind, r.Amount)), check});
  });
  std::set<std::string> idsInFile;
  for (ImportLine& line : file.lines) {
    line.kind = line.amount >= 0 ? 'D' : line.checkNo > 0 ? 'C' : 'W';
    if (line.kind != 'C') line.checkNo = line.amount < 0 ? line.checkNo : 0;
    auto rule = memory.payeeGroups.find(PayeeKey(line.payee));
    line.group = rule == memory.payeeGroups.end() ? 0 : rule->second;
    const bool knownId = !line.bankId.empty() && (memory.bankIds.count(line.bankId) > 0 || idsInFile.count(line.bankId) > 0);
    const bool inRegister = register_.count({line.date.year, line.date.month, line.date.day, Cents(line.amount),
                                             line.kind == 'C' ? line.checkNo : 0}) > 0;
    if (!line.bankId.empty()) idsInFile.insert(line.bankId);
    line.duplicate = knownId || inRegister;
    line.keep = !line.duplicate;
  }
}

namespace {

// The entry record of an import line in sub-account `sub`, as file record
// `position`.
store::EntryRecord EntryOf(const ImportLine& line, int sub, int32_t position) {
  store::EntryRecord r;
  r.Kind = line.kind;
  r.Month = static_cast<uint8_t>(line.date.month);
  r.Day = static_cast<uint8_t>(line.date.day);
  r.Year = static_cast<uint8_t>(line.date.year % 100);
  r.TaxFlag = 'N';
  r.ClearFlag = 'N';
  r.CheckNo = line.kind == 'C' ? static_cast<float>(line.checkNo) : 0;
  r.GroupNo = static_cast<uint8_t>(std::clamp(line.group, 0, 255));
  r.Amount = std::fabs(line.amount);
  r.SetRemark(platform::ToCp437(line.payee));
  r.LinkMark = '*';
  r.SeqNo = position;
  r.WriteCheck = 'N';
  r.SubAcct = static_cast<uint8_t>(sub);
  return r;
}

// Starts the new content of data file `name` in `change` with every whole
// record of the old file (none when there is no such file). Abandons the
// command when a step fails (the error has been shown; nothing is changed).
store::RecordWriter& CopyInto(store::Rewrite& change, const std::string& name) {
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  ui::AbandonUnless(out != nullptr);
  if (!platform::FileExists(platform::ResolveCase(G.DataPath + name))) return *out;
  store::RecordReader old;
  ui::AbandonUnless(old.Open(G.DataPath + name, store::kEntrySize));
  store::RecordBytes bytes{};
  for (int64_t r = 1; r <= old.Count(); ++r) ui::AbandonUnless(old.Read(r, bytes) && out->Put(bytes));
  return *out;
}

// The state record `sub` of the state file as stored (zeros when there is
// none), for its meaningless bytes.
store::RecordBytes StoredState(const std::string& name, int sub) {
  store::RecordBytes bytes{};
  if (!platform::FileExists(platform::ResolveCase(G.DataPath + name))) return bytes;
  store::RecordReader old;
  if (old.Open(G.DataPath + name, store::kEntrySize) && sub <= old.Count()) old.Read(sub, bytes);
  return bytes;
}

}  // namespace

int WriteImport(const ImportFile& file, int account, int sub, ImportMemory& memory) {
  ui::AbandonUnless(store::OpenEntryFile(account, sub));
  // The kept lines become entries from the next free record on; their sum
  // and the highest check number go to the sub-account's state.
  const int32_t first = G.NextRecord;
  std::vector<store::EntryRecord> entries;
  double balance = G.CurrentBalance;
  float lastCheckNo = G.LastCheckNo;
  for (const ImportLine& line : file.lines) {
    if (!line.keep) continue;
    const store::EntryRecord r = EntryOf(line, sub, first + static_cast<int32_t>(entries.size()));
    entries.push_back(r);
    balance += store::BalanceChange(r.Kind, r.Amount);
    if (r.Kind == 'C' && r.CheckNo > lastCheckNo) lastCheckNo = r.CheckNo;
    if (line.group > 0) memory.payeeGroups[PayeeKey(line.payee)] = line.group;
    if (!line.bankId.empty()) memory.bankIds[line.bankId] = true;
  }
  const std::string memoryFile = ImportMemoryFile(account);
  if (entries.empty()) {
    SaveImportMemoryTo(memoryFile, memory);
    return 0;
  }

  // One change of the checking file, the state file and the memory: after
  // a failure or a crash the import has happened whole or not at all.
  const std::string n = std::to_string(account);
  const std::string stateFile = "7INITC" + n + ".DAT";
  store::Rewrite change(G.DataPath);
  store::RecordWriter& records = CopyInto(change, store::EntryFileName(account));
  ui::AbandonUnless(records.PutAt(first, entries.front()));
  for (size_t i = 1; i < entries.size(); ++i) ui::AbandonUnless(records.Put(entries[i]));

  store::SubAccountState state = store::DecodeState(StoredState(stateFile, sub));
  state.StateMark = 26;
  state.WarnLevel = G.WarnLevel;
  state.LastCheckNo = lastCheckNo;
  state.Balance = balance;
  state.BalanceDate = ui::LSet(G.BalanceDate, 25);
  store::RecordWriter& states = CopyInto(change, stateFile);
  ui::AbandonUnless(states.PutAt(sub, store::EncodeState(state).data()));

  // The memory's text goes in as one record of its length; a memory that
  // holds nothing is not written.
  const std::string text = ImportMemoryText(memory);
  if (!text.empty()) {
    const std::string name = memoryFile.substr(memoryFile.rfind('/') + 1);
    store::RecordWriter* remembered = change.Add(name, text.size());
    ui::AbandonUnless(remembered != nullptr &&
                      remembered->Put(reinterpret_cast<const uint8_t*>(text.data())));
  }
  store::CloseEntryFile();
  ui::AbandonUnless(change.Commit());
  store::OpenEntryFile(account, G.ActiveSubAccount);
  return static_cast<int>(entries.size());
}

std::string PreviewText(const ImportLine& line, const AccountData& data) {
  char text[160];
  const std::string check = line.kind == 'C' ? std::to_string(line.checkNo) : "";
  std::string payee = line.payee.substr(0, 30);
  std::snprintf(text, sizeof text, "%4d %s %c %-6s %-30s %11.2f %-12s%s", line.line, IsoDate(line.date).c_str(),
                line.kind, check.c_str(), payee.c_str(), line.amount,
                NameAt(data.groupNames, line.group).substr(0, 12).c_str(),
                line.duplicate ? " DUPLICATE" : "");
  return text;
}

}  // namespace utilities
