// The CSV reader: a bank's spreadsheet download (or Pennwise's own export)
// read with a mapping of its columns.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "store/kinds.h"
#include "utilities/importer.h"
#include "utilities/importread.h"

namespace utilities {

using namespace importread;

namespace {

using std::string_view;

// The records of an RFC 4180 text, one after the other: fields split at
// the delimiter, quoted fields with doubled quotes and line breaks. The
// fields' buffers are kept from record to record.
class CsvReader {
 public:
  // `firstLine`: the number in the file of the text's first line.
  CsvReader(string_view text, char delimiter, int firstLine = 1)
      : text_(text), delimiter_(delimiter), line_(firstLine), recordLine_(firstLine) {}

  // The next record that holds anything; false at the end of the text, or
  // at a quoted field that is not closed (Unclosed() then says so).
  bool Next() {
    StartRecord();
    bool quoted = false, anything = false;
    for (; at_ < text_.size(); ++at_) {
      const char ch = text_[at_];
      if (quoted) {
        if (ch == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          Field() += '"';
          ++at_;
        } else if (ch == '"') {
          quoted = false;
        } else {
          if (ch == '\n') ++line_;
          Field() += ch;
        }
        continue;
      }
      if (ch == '"' && TrimView(Field()).empty()) {
        Field().clear();
        quoted = anything = true;
      } else if (ch == delimiter_) {
        NewField();
        anything = true;
      } else if (ch == '\r' || ch == '\n') {
        if (ch == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
        ++at_;
        ++line_;
        if (anything || !Field().empty()) return true;
        StartRecord();
        --at_;  // the loop moves on
      } else {
        Field() += ch;
        anything = true;
      }
    }
    if (quoted) {
      unclosed_ = true;
      return false;
    }
    return anything || !Field().empty();
  }

  // The line the record began on, and its fields.
  int RecordLine() const { return recordLine_; }
  size_t FieldCount() const { return used_; }
  string_view FieldAt(size_t i) const { return fields_[i]; }
  bool Unclosed() const { return unclosed_; }

 private:
  void StartRecord() {
    recordLine_ = line_;
    used_ = 0;
    NewField();
  }
  void NewField() {
    if (used_ == fields_.size()) fields_.emplace_back();
    fields_[used_++].clear();
  }
  std::string& Field() { return fields_[used_ - 1]; }

  string_view text_;
  char delimiter_;
  size_t at_ = 0;
  int line_;
  int recordLine_;
  std::vector<std::string> fields_;
  size_t used_ = 0;
  bool unclosed_ = false;
};

// The delimiter of a CSV text: the one of ',', ';' and tab its first line
// (outside quotes) holds most of; ',' when none.
char DelimiterOf(string_view text) {
  std::array<int, 3> counts{};
  constexpr std::array<char, 3> kDelimiters = {',', ';', '\t'};
  bool quoted = false;
  for (char ch : text) {
    if (ch == '\n') break;
    if (ch == '"') quoted = !quoted;
    for (size_t i = 0; i < kDelimiters.size() && !quoted; ++i) counts[i] += ch == kDelimiters[i];
  }
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? ',' : kDelimiters[static_cast<size_t>(most - counts.begin())];
}

string_view WithoutBom(string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

// The first `count` lines of a text, without their line ends.
std::vector<string_view> FirstLines(string_view text, size_t count) {
  std::vector<string_view> lines;
  while (lines.size() < count && !text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The text from its line `skip` (0 the first) on.
string_view FromLine(string_view text, int skip) {
  for (int i = 0; i < skip && !text.empty(); ++i)
    text.remove_prefix(std::min(text.find('\n'), text.size() - 1) + 1);
  return text;
}

bool HasDelimiter(string_view line) { return line.find_first_of(",;\t") != string_view::npos; }

enum class Column {
  Date,
  Check,
  Payee,
  Amount,
  Debit,
  Credit,
  Type,
  Memo,
  Kind,
  Cleared,
  Tax,
  Group,
  Balance,
  Skip
};

constexpr std::pair<string_view, Column> kColumnNames[] = {
    {"date", Column::Date},       {"check", Column::Check}, {"payee", Column::Payee},
    {"amount", Column::Amount},   {"debit", Column::Debit}, {"credit", Column::Credit},
    {"type", Column::Type},       {"memo", Column::Memo},   {"kind", Column::Kind},
    {"cleared", Column::Cleared}, {"tax", Column::Tax},     {"group", Column::Group},
    {"balance", Column::Balance}, {"skip", Column::Skip}};

// The column a mapping's name stands for (names not known are skipped).
Column ColumnNamed(string_view name) {
  for (const auto& [text, column] : kColumnNames)
    if (name == text) return column;
  return Column::Skip;
}

bool HasColumn(const CsvMapping& m, string_view name) {
  return std::find(m.columns.begin(), m.columns.end(), name) != m.columns.end();
}

bool MappingComplete(const CsvMapping& m) {
  return HasColumn(m, "date") && HasColumn(m, "payee") &&
         (HasColumn(m, "amount") || HasColumn(m, "debit") || HasColumn(m, "credit"));
}

// A header name's letters and digits in lower case: "Check #", "Chk. No"
// and "CheckNumber" come to "check", "chkno" and "checknumber".
std::string Plain(string_view name) {
  std::string plain;
  for (char ch : Lower(TrimView(name)))
    if ((ch >= 'a' && ch <= 'z') || IsDigit(ch)) plain += ch;
  return plain;
}

// The column a header name stands for ("" none).
string_view ColumnOfHeader(string_view nameIn) {
  const std::string name = Plain(nameIn);
  static constexpr std::pair<string_view, std::array<string_view, 12>> kSynonyms[] = {
      {"date",
       {"date", "posted", "postingdate", "transactiondate", "bookingdate", "valuedate", "postdate",
        "dateposted"}},
      {"check",
       {"check", "checknumber", "checkno", "cheque", "chequenumber", "chequeno", "num", "number",
        "chkno", "chk", "chknum", "checknum"}},
      {"payee", {"payee", "description", "name", "details", "remark", "merchant"}},
      {"amount", {"amount", "value", "sum"}},
      {"debit",
       {"debit", "withdrawal", "withdrawals", "moneyout", "paidout", "debitamount", "amountdebit"}},
      {"credit",
       {"credit", "deposit", "deposits", "moneyin", "paidin", "creditamount", "amountcredit"}},
      {"type",
       {"type", "transactiontype", "drcr", "crdr", "debitcredit", "creditdebit",
        "creditdebitindicator", "debitcreditindicator"}},
      {"memo", {"memo", "note", "notes", "reference"}},
      {"kind", {"kind"}},
      {"cleared", {"cleared"}},
      {"tax", {"tax"}},
      {"group", {"group", "category"}},
      {"balance", {"balance", "runningbalance", "closingbalance", "balanceafter"}},
  };
  for (const auto& [column, names] : kSynonyms)
    for (string_view n : names)
      if (!n.empty() && name == n) return column;
  return "";
}

// What a word of a type column says: -1 debit, +1 credit, 0 neither.
int SignOfTypeWord(string_view word) {
  const std::string w = Plain(word);
  for (string_view debit : {"debit", "dr", "db", "withdrawal", "debitcard"})
    if (w == debit) return -1;
  for (string_view credit : {"credit", "cr", "deposit"})
    if (w == credit) return 1;
  return 0;
}

// The kinds of Pennwise's own CSV: those that move the bank account's
// money are read, split lines and the kinds that do not are left out.
bool KindMovesMoney(char kind) { return store::Posts(kind); }

}  // namespace

bool ParseImportFormat(const std::string& name, ImportFormat& format) {
  const std::string n = Lower(name);
  if (n == "csv")
    format = ImportFormat::Csv;
  else if (n == "ofx" || n == "qfx")
    format = ImportFormat::Ofx;
  else if (n == "qif")
    format = ImportFormat::Qif;
  else
    return false;
  return true;
}

bool ParseColumns(const std::string& text, CsvMapping& mapping, std::string& message) {
  CsvMapping m = mapping;
  m.columns.clear();
  std::string name;
  auto take = [&] {
    name = Lower(TrimView(name));
    bool known = false;
    for (const auto& column : kColumnNames) known = known || name == column.first;
    if (!known) {
      message = "unknown column \"" + name +
                "\" (date, check, payee, amount, debit, credit, type, memo, kind, cleared, tax, "
                "group, skip)";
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

bool MappingFromHeader(const std::string& firstLineIn, CsvMapping& mapping) {
  const string_view firstLine = WithoutBom(firstLineIn);
  CsvReader reader(firstLine, DelimiterOf(firstLine));
  if (!reader.Next()) return false;
  CsvMapping m = mapping;
  m.columns.clear();
  for (size_t i = 0; i < reader.FieldCount(); ++i) {
    const string_view column = ColumnOfHeader(reader.FieldAt(i));
    m.columns.emplace_back(column.empty() || HasColumn(m, column) ? "skip" : column);
  }
  while (reader.Next()) {}
  if (reader.Unclosed() || !MappingComplete(m)) return false;
  m.headerLine = true;
  mapping = m;
  return true;
}

namespace {

// Whether the date field of `line` (as the mapping's columns place it)
// holds no digit: a name, not a date.
bool DateFieldHasNoDigit(string_view line, const CsvMapping& mapping) {
  const auto date = std::find(mapping.columns.begin(), mapping.columns.end(), "date");
  const auto at = static_cast<size_t>(date - mapping.columns.begin());
  CsvReader reader(line, DelimiterOf(line));
  if (date == mapping.columns.end() || !reader.Next() || reader.FieldCount() <= at) return false;
  const string_view field = reader.FieldAt(at);
  return std::none_of(field.begin(), field.end(), IsDigit);
}

}  // namespace

bool FindCsvStart(const std::string& text, CsvMapping& mapping, bool columnsGiven) {
  const std::vector<string_view> lines =
      FirstLines(WithoutBom(text), static_cast<size_t>(kMostLinesBeforeHeader));
  for (size_t i = 0; i < lines.size(); ++i) {
    CsvMapping named = mapping;
    if (!MappingFromHeader(std::string(lines[i]), named)) continue;
    if (!columnsGiven) mapping.columns = named.columns;
    mapping.headerLine = true;
    mapping.skipLines = static_cast<int>(i);
    mapping.delimiter = DelimiterOf(lines[i]);
    return true;
  }
  mapping.skipLines = 0;
  mapping.delimiter = 0;
  mapping.headerLine = columnsGiven && !lines.empty() && DateFieldHasNoDigit(lines[0], mapping);
  return columnsGiven;
}

void SetCsvStart(const std::string& text, int linesToSkip, CsvMapping& mapping) {
  const int skip = std::max(linesToSkip, 0);
  mapping.headerLine = skip > 0;
  mapping.skipLines = std::max(skip - 1, 0);
  // The header line's delimiter; the first entry's when the last line
  // passed over holds none (a preamble without a header line).
  const std::vector<string_view> lines =
      FirstLines(WithoutBom(text), static_cast<size_t>(skip) + 1);
  string_view line = lines.size() > static_cast<size_t>(mapping.skipLines)
                         ? lines[static_cast<size_t>(mapping.skipLines)]
                         : "";
  if (!HasDelimiter(line) && lines.size() > static_cast<size_t>(skip))
    line = lines[static_cast<size_t>(skip)];
  mapping.delimiter = DelimiterOf(line);
}

int LinesBeforeEntries(const CsvMapping& mapping) {
  return mapping.skipLines + (mapping.headerLine ? 1 : 0);
}

std::string CsvHeaderKey(string_view lineIn) {
  string_view line = WithoutBom(lineIn);
  if (line.ends_with('\r')) line.remove_suffix(1);
  const char delimiter = DelimiterOf(line);
  CsvReader reader(line, delimiter);
  if (!reader.Next()) return "";
  std::string key;
  bool anything = false;
  for (size_t i = 0; i < reader.FieldCount(); ++i) {
    if (i > 0) key += delimiter;
    for (char ch : Lower(TrimView(reader.FieldAt(i))))
      if (ch != '"') {
        key += ch;
        anything = true;
      }
  }
  return anything ? key : "";
}

std::vector<std::string> CsvLineKeys(const std::string& input, size_t count) {
  ImportFile scratch;
  std::string converted;
  string_view text;
  std::vector<std::string> keys;
  if (!DecodeText(input, TextEncoding::FromFile, converted, text, scratch)) return keys;
  for (string_view line : FirstLines(text, count)) keys.push_back(CsvHeaderKey(line));
  return keys;
}

namespace {

// The fields of one record as the mapping names them.
struct CsvFields {
  string_view date, payee, memo, check, amount, debit, credit, type, kind, cleared, tax, group,
      balance;
};

// The views last until the reader's next record.
CsvFields FieldsOf(const CsvReader& reader, const std::vector<Column>& columns) {
  CsvFields f;
  for (size_t c = 0; c < columns.size(); ++c) {
    const string_view value = TrimView(reader.FieldAt(c));
    switch (columns[c]) {
      case Column::Date:
        f.date = value;
        break;
      case Column::Payee:
        f.payee = value;
        break;
      case Column::Memo:
        f.memo = value;
        break;
      case Column::Check:
        f.check = value;
        break;
      case Column::Amount:
        f.amount = value;
        break;
      case Column::Debit:
        f.debit = value;
        break;
      case Column::Credit:
        f.credit = value;
        break;
      case Column::Type:
        f.type = value;
        break;
      case Column::Kind:
        f.kind = value;
        break;
      case Column::Cleared:
        f.cleared = value;
        break;
      case Column::Tax:
        f.tax = value;
        break;
      case Column::Group:
        f.group = value;
        break;
      case Column::Balance:
        f.balance = value;
        break;
      case Column::Skip:
        break;
    }
  }
  return f;
}

// A record as a found line: the sign from the debit and credit columns,
// or from a type column's words when `typeSigns`.
FoundLine LineOf(const CsvFields& f, int recordLine, bool typeSigns) {
  FoundLine found;
  ImportLine& line = found.line;
  line.line = recordLine;
  line.payee = f.payee;
  line.memo = f.memo;
  line.checkNo = CheckNumberOf(f.check);
  line.cleared = f.cleared == "Y" || f.cleared == "y";
  line.taxable = f.tax == "Y" || f.tax == "y";
  line.category = f.group;
  found.date = f.date;
  if (!f.amount.empty()) found.amounts.push_back({std::string(f.amount), 0});
  if (!f.debit.empty()) found.amounts.push_back({std::string(f.debit), -1});
  if (!f.credit.empty()) found.amounts.push_back({std::string(f.credit), 1});
  if (typeSigns && !f.amount.empty()) {
    const int sign = SignOfTypeWord(f.type);
    const bool minus = f.amount.find_first_of("-(") != string_view::npos;
    if (sign == 0)
      found.problem = "the type \"" + std::string(f.type) + "\" says neither debit nor credit";
    else if (sign > 0 && minus)
      found.problem = "a credit with a minus sign: \"" + std::string(f.amount) + "\"";
    else
      found.amounts.front().sign = sign;
  }
  if (!f.kind.empty()) {
    line.fileKind = f.kind.size() == 1 ? f.kind[0] : '?';
    if (!KindMovesMoney(line.fileKind)) found.problem = "kind";  // left out below
  }
  return found;
}

}  // namespace

namespace {

// The closing balance a balance column gives: the one of the line of the
// latest date; of several lines of that date, the last in the file when it
// runs from old to new, the first when it runs from new to old. A balance
// that cannot be read is said in a note and compared with nothing. The
// lines with a balance are taken as they are found.
struct ClosingBalance {
  struct Seen {
    Date date;
    std::string text;
    int line = 0;
  };
  bool any = false;
  Date first, last;
  Seen firstLatest, lastLatest;  // the first and the last line of the latest date

  void Take(const FoundLine& found, string_view balance, string_view order) {
    Date date;
    if (balance.empty() || !found.problem.empty() || !ParseDate(found.date, order, date)) return;
    const int line = found.line.line;
    if (!any || firstLatest.date < date) {
      firstLatest = lastLatest = {date, std::string(balance), line};
    } else if (!(date < firstLatest.date)) {
      lastLatest = {date, std::string(balance), line};
    }
    if (!any) first = date;
    last = date;
    any = true;
  }

  void Give(ImportFile& file, const FoundLines& found, const ReadSettings& settings) const {
    if (!any) return;
    const Seen& closing = last < first ? firstLatest : lastLatest;
    StatementBalance balance;
    balance.date = closing.date;
    const std::string problem =
        ReadOtherAmount(closing.text, found, settings, AmountStyle::Banks, balance.cents);
    if (problem.empty())
      file.balances.push_back(balance);
    else
      file.notes.push_back({closing.line, "the closing balance is not read: " + problem});
  }
};

}  // namespace

ImportFile ReadCsv(const std::string& input, const CsvMapping& mapping,
                   const ReadSettings& settings) {
  ImportFile file;
  std::string converted;
  string_view text;
  if (!DecodeText(input, settings.encoding, converted, text, file)) return file;
  text = FromLine(text, mapping.skipLines);
  const int firstLine = mapping.skipLines + 1;
  const char delimiter = mapping.delimiter != 0 ? mapping.delimiter : DelimiterOf(text);
  std::vector<Column> columns;
  for (const std::string& name : mapping.columns) columns.push_back(ColumnNamed(name));
  const bool hasType = std::find(columns.begin(), columns.end(), Column::Type) != columns.end();
  const bool hasKind = std::find(columns.begin(), columns.end(), Column::Kind) != columns.end();
  const bool amountColumn =
      std::find(columns.begin(), columns.end(), Column::Amount) != columns.end();

  // A type column is the sign only when every word in it says debit or
  // credit; a column of other words (POS, ATM, ...) is passed over. A first
  // pass over the records looks at that column alone.
  bool typeSigns = false;
  if (hasType && amountColumn) {
    const size_t typeColumn =
        std::find(columns.begin(), columns.end(), Column::Type) - columns.begin();
    CsvReader types(text, delimiter);
    for (bool first = true; types.Next(); first = false) {
      if ((first && mapping.headerLine) || types.FieldCount() < columns.size()) continue;
      typeSigns = true;
      const string_view type = TrimView(types.FieldAt(typeColumn));
      if (!type.empty() && SignOfTypeWord(type) == 0) {
        typeSigns = false;
        break;
      }
    }
  }

  // Each record becomes a found line as it is read.
  FoundLines found;
  found.stream = settings.stream;
  if (found.stream == nullptr) {
    // A record takes at least a line: one buffer each, never copied as it grows.
    const auto mostRecords = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    found.lines.reserve(mostRecords);
    found.texts.reserve(mostRecords);
  }
  ClosingBalance closing;
  size_t splitLines = 0, otherKinds = 0;
  CsvReader reader(text, delimiter, firstLine);
  for (bool first = true; reader.Next(); first = false) {
    if (first && mapping.headerLine) continue;
    if (reader.FieldCount() < columns.size()) {
      file.problems.push_back(
          {reader.RecordLine(), "has " + std::to_string(reader.FieldCount()) + " fields, " +
                                    std::to_string(columns.size()) + " expected"});
      continue;
    }
    const CsvFields f = FieldsOf(reader, columns);
    FoundLine line = LineOf(f, reader.RecordLine(), typeSigns);
    if (line.problem == "kind") {
      // Split lines are part of the entry above them, which carries the
      // whole amount; budgets, cash purchases and credits never moved the
      // bank account's money.
      (line.line.fileKind == store::kSplitLine ? splitLines : otherKinds) += 1;
      if (line.line.fileKind != store::kSplitLine)
        file.notes.push_back(
            {line.line.line,
             "kind " + std::string(f.kind) + " does not move the bank account's money; left out"});
      continue;
    }
    closing.Take(line, f.balance, mapping.dateOrder);
    found.Add(std::move(line));
  }
  closing.Give(file, found, settings);
  if (splitLines > 0)
    file.notes.push_back({1, std::to_string(splitLines) +
                                 " split lines left out: their entries carry the whole amounts"});
  FinishLines(file, found, mapping.dateOrder, settings, AmountStyle::Banks);
  const LinesRead read = LinesReadOf(file, found);
  const bool signed_ = typeSigns || hasKind || HasColumn(mapping, "debit") ||
                       HasColumn(mapping, "credit") || read.moneyOut;
  if (!signed_ && read.count >= 2) {
    // Every amount without a sign: money in cannot be told from money out.
    file.problems.push_back(
        {read.firstLine,
         "no amount of the file has a sign, so money in cannot be told from money out: map the "
         "column that says debit or credit as type, or read the amounts as debit or credit "
         "columns; no line was read"});
    DropLines(file, found);
  }
  if (reader.Unclosed()) {
    // Said first: nothing after it was read.
    file.problems.insert(file.problems.begin(), {reader.RecordLine(),
                                                 "a quoted field is not closed; the lines "
                                                 "from here on were not read"});
  }
  return file;
}

}  // namespace utilities
