/*
 * Turns a bank download in CSV, OFX or QIF form into checking entries. Each reader gets its text
 * through Utf8Text, cuts it into entries and hands them to AddLine, which stores a checked
 * ImportLine or notes a problem with its line number. PrepareLines then sets kind, group,
 * duplicate and keep from the register and the ImportMemory, and it must run before PreviewText
 * and WriteImport, which rely on those fields. WriteImport appends the kept lines to the account's
 * entry file and adds their payee groups and bank ids to the memory. That memory, with the CSV
 * mapping, is kept in one file per account.
 */
#include "utilities/importer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "checking/entrybox.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace utilities {

using state::G;

namespace {

using std::string_view;

constexpr double kAmountLimit = 10000000;  // the entry screen's limit
constexpr string_view kBlanks = " \t\r\n";
// A payee longer than this in CP437 is repeated in full in the memo; see MemoOf.
constexpr size_t kRemarkLength = 25;

std::string Lower(string_view text) {
  std::string lower(text);
  // The cast is needed because std::tolower is undefined for negative values, which bytes above
  // 0x7F have where char is signed.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

// Returns a view into the caller's text, so the result must not outlive it. Text of nothing but
// blanks gives an empty view.
string_view TrimView(string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// True when `name` is `upper` in any letter case (tag names of OFX).
bool SameName(string_view name, string_view upper) {
  // Only `name` is folded, so `upper` has to be passed in capitals.
  if (name.size() != upper.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != upper[i]) return false;
  return true;
}

// The lead byte tells how many continuation bytes of the form 10xxxxxx must follow. A Latin-1
// e-acute (0xE9) before a plain letter fails this, which is how Utf8Text notices text that is not
// UTF-8.
bool IsUtf8(string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    // i + extra is the last byte of the character, so text cut off in mid-character is refused
    // before the loop reads past the end.
    if (i + extra >= text.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Latin-1 bytes as UTF-8 (OFX 1.x files say CHARSET:1252 or 8859-1).
std::string Latin1ToUtf8(string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Latin-1 byte values are Unicode code points, so no table is needed. The cast keeps bytes above
  // 0x7F from becoming negative.
  for (char ch : text) platform::AppendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

// The download as UTF-8 without a byte-order mark: `text` views `input`
// where it is UTF-8 already, else `converted`, its Latin-1 (when declared)
// made UTF-8. False for an encoding that cannot be told.
bool Utf8Text(const std::string& input, bool latin1Declared, std::string& converted,
              string_view& text) {
  // `text` points into `input` or `converted`, so both must live as long as the view is used.
  text = input;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return false;  // UTF-16
  // A zero byte would pass as UTF-8 but does not occur in plain text; UTF-16 without a byte-order
  // mark is full of them.
  if (text.find('\0') != string_view::npos) return false;
  // Tried before the declaration is looked at, so a file that declares Latin-1 but holds valid
  // UTF-8 is not converted a second time.
  if (IsUtf8(text)) return true;
  if (!latin1Declared) return false;
  converted = Latin1ToUtf8(text);
  text = converted;
  return true;
}

ImportFile UnknownEncoding() {
  ImportFile file;
  file.problems.push_back({1, "the file is not UTF-8 text (unknown encoding); nothing read"});
  return file;
}

// An amount as banks write it: "1,234.56", "-12.00", "(12.00)", "$12.00",
// "12,50" (decimal comma). False when it is not a number.
bool ParseAmount(string_view textIn, double& amount) {
  string_view text = TrimView(textIn);
  bool negative = false;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  std::string digits;
  for (char ch : text) {
    if (ch == '$' || ch == ' ' || ch == '+') continue;
    // The minus is accepted wherever it stands, so "12.00-" is read as -12.00.
    if (ch == '-') {
      negative = !negative;
      continue;
    }
    digits += ch;
  }
  const size_t comma = digits.rfind(',');
  // A last comma with exactly two characters after it, and no point in the number, is a decimal
  // comma: "12,50" has 5 - 2 = 3. In "1,234" the difference is 4, so the comma is a thousands mark
  // and is erased below.
  if (comma != std::string::npos && digits.find('.') == std::string::npos && digits.size() - comma == 3) {
    digits[comma] = '.';  // decimal comma
  }
  std::erase(digits, ',');
  if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string::npos ||
      digits.find('.') != digits.rfind('.') || digits == ".")
    return false;
  // A number too long for a double is not an amount either.
  double value = 0;
  const char* end = digits.data() + digits.size();
  // from_chars does not depend on the locale, so the point is the decimal mark on any system.
  // `amount` is not touched until the whole text has been read as a number.
  const auto [stop, failure] = std::from_chars(digits.data(), end, value);
  if (failure != std::errc{} || stop != end) return false;
  amount = negative ? -value : value;
  return std::isfinite(amount);
}

bool IsDateOrder(string_view order) { return order == "mdy" || order == "dmy" || order == "ymd"; }

bool IsDateSeparator(char ch) { return ch == '/' || ch == '-' || ch == '.' || ch == '\''; }

// A date of three numbers in `order` ("mdy", "dmy", "ymd") separated by
// '/', '-', '.' or '\'' (QIF writes 1/5'03); a first part of four digits
// is always the year (ISO dates). Two-digit years read as the program
// reads stored years. Blanks anywhere are passed over.
bool ParseDate(string_view textIn, string_view order, Date& date) {
  std::string compact;
  for (char ch : TrimView(textIn)) {
    if (ch == ' ') continue;
    if (!IsDigit(ch) && !IsDateSeparator(ch)) return false;
    compact += ch;
  }
  std::array<string_view, 3> parts;
  size_t count = 0, start = 0;
  // Goes one step past the end so that the last part is closed as well. "1/5'03" gives the parts
  // 1, 5 and 03, which in the order "mdy" is 5 January 2003.
  for (size_t i = 0; i <= compact.size(); ++i) {
    if (i < compact.size() && !IsDateSeparator(compact[i])) continue;
    if (count == parts.size()) return false;
    parts[count++] = string_view(compact).substr(start, i - start);
    start = i + 1;
  }
  if (count == 1 && parts[0].size() == 8) {  // YYYYMMDD
    const string_view all = parts[0];
    parts = {all.substr(0, 4), all.substr(4, 2), all.substr(6, 2)};
    count = 3;
  }
  if (count != 3) return false;
  // An empty part comes from two separators in a row. The limit of four digits also keeps the sums
  // below from overflowing.
  for (string_view p : parts)
    if (p.empty() || p.size() > 4) return false;
  const string_view use = parts[0].size() == 4 ? "ymd" : order;
  // Checked after the ISO case, so a date starting with a four-digit year does not depend on
  // `order` at all.
  if (!IsDateOrder(use)) return false;
  int y = 0, m = 0, d = 0;
  for (size_t i = 0; i < 3; ++i) {
    int value = 0;
    for (char ch : parts[i]) value = value * 10 + (ch - '0');
    const bool fourDigits = parts[i].size() == 4;
    switch (use[i]) {
      // Two-digit years turn at 68: 68 is 2068 and 69 is 1969.
      case 'y': y = fourDigits ? value : (value <= 68 ? 2000 + value : 1900 + value); break;
      case 'm': m = value; break;
      default: d = value; break;
    }
    // Four digits are accepted only where the year belongs; "5/2003/1" in the order "mdy" is
    // refused.
    if (use[i] != 'y' && fourDigits) return false;
  }
  date = {y, m, d};
  // `date` has been overwritten by now even if this refuses it, so callers must go by the result.
  return IsStorableDate(date);
}

// Returns 0 for no usable number: blank, longer than six digits, or holding anything but digits.
// Six digits also fit exactly in the float that the entry record keeps.
int64_t CheckNumberOf(string_view text) {
  const string_view t = TrimView(text);
  if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != string_view::npos) return 0;
  int64_t number = 0;
  for (char ch : t) number = number * 10 + (ch - '0');
  return number;
}

// Checks and adds a transaction; a bad field is a problem of its line.
void AddLine(ImportFile& file, ImportLine&& line, string_view dateText, string_view order,
             string_view amountText, bool amountGiven) {
  // Stops at the first bad field, so an entry causes at most one problem here. Without
  // `amountGiven`, line.amount must already be set, and `amountText` serves only for the message.
  auto quoted = [](string_view text) { return "\"" + std::string(text) + "\""; };
  if (!ParseDate(dateText, order, line.date)) {
    file.problems.push_back({line.line, "not a date: " + quoted(dateText)});
    return;
  }
  if (amountGiven && !ParseAmount(amountText, line.amount)) {
    file.problems.push_back({line.line, "not an amount: " + quoted(amountText)});
    return;
  }
  // Applies to amounts worked out from debit and credit columns as well. An amount of exactly
  // 10,000,000 is already refused.
  if (std::fabs(line.amount) >= kAmountLimit) {
    file.problems.push_back({line.line, "amount too large: " + quoted(amountText)});
    return;
  }
  // The line is moved from only here, after the messages above have used its line number.
  file.lines.push_back(std::move(line));
}

// ---- CSV ----------------------------------------------------------------------------

// The records of an RFC 4180 text, one after the other: fields split at
// commas, quoted fields with doubled quotes and line breaks. The fields'
// buffers are kept from record to record.
class CsvReader {
 public:
  explicit CsvReader(string_view text) : text_(text) {}

  // The next record that holds anything; false at the end of the text, or
  // at a quoted field that is not closed (Unclosed() then says so).
  bool Next() {
    StartRecord();
    bool quoted = false, anything = false;
    for (; at_ < text_.size(); ++at_) {
      const char ch = text_[at_];
      if (quoted) {
        // Two quotes inside a quoted field stand for one: "a ""b""" is read as a "b". This must be
        // tested before the closing quote.
        if (ch == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
          Field() += '"';
          ++at_;
        } else if (ch == '"') {
          quoted = false;
        } else {
          // Line breaks inside quotes belong to the field but still count, so later records report
          // their true line.
          if (ch == '\n') ++line_;
          Field() += ch;
        }
        continue;
      }
      // A quote opens a quoted field only when nothing but blanks comes before it, and those
      // blanks are dropped. Elsewhere, as in 5" pipe, it is an ordinary character.
      if (ch == '"' && TrimView(Field()).empty()) {
        Field().clear();
        quoted = anything = true;
      } else if (ch == ',') {
        NewField();
        anything = true;
      } else if (ch == '\r' || ch == '\n') {
        // CR LF counts as one line end, or line numbers would run at double speed.
        if (ch == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
        ++at_;
        ++line_;
        // at_ already stands behind the line end, so the next call starts with the following
        // record.
        if (anything || !Field().empty()) return true;
        // A blank line is passed over; starting afresh moves the record's first line on as well.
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
    // The last record may end without a line break.
    return anything || !Field().empty();
  }

  // The line the record began on, and its fields.
  int RecordLine() const { return recordLine_; }
  size_t FieldCount() const { return used_; }
  // The view points into a buffer that the next call of Next() overwrites, so values needed longer
  // must be copied. `i` must be below FieldCount(): fields_ may hold more buffers than the record
  // uses.
  string_view FieldAt(size_t i) const { return fields_[i]; }
  bool Unclosed() const { return unclosed_; }

 private:
  void StartRecord() {
    recordLine_ = line_;
    used_ = 0;
    NewField();
  }
  void NewField() {
    // Grows only when a record has more fields than those before it; otherwise an old buffer is
    // emptied and used again.
    if (used_ == fields_.size()) fields_.emplace_back();
    fields_[used_++].clear();
  }
  // Relies on StartRecord having opened a first field, so used_ is at least 1.
  std::string& Field() { return fields_[used_ - 1]; }

  string_view text_;
  size_t at_ = 0;
  int line_ = 1;
  int recordLine_ = 1;
  std::vector<std::string> fields_;
  size_t used_ = 0;
  bool unclosed_ = false;
};

enum class Column { Date, Check, Payee, Amount, Debit, Credit, Memo, Skip };

constexpr std::pair<string_view, Column> kColumnNames[] = {
    {"date", Column::Date},     {"check", Column::Check}, {"payee", Column::Payee},
    {"amount", Column::Amount}, {"debit", Column::Debit}, {"credit", Column::Credit},
    {"memo", Column::Memo},     {"skip", Column::Skip}};

// The column a mapping's name stands for (names not known are skipped).
Column ColumnNamed(string_view name) {
  for (const auto& [text, column] : kColumnNames)
    if (name == text) return column;
  return Column::Skip;
}

bool HasColumn(const CsvMapping& m, string_view name) {
  return std::find(m.columns.begin(), m.columns.end(), name) != m.columns.end();
}

// Either of debit and credit is enough in place of an amount column, since ReadCsv takes the
// missing side as 0.
bool MappingComplete(const CsvMapping& m) {
  return HasColumn(m, "date") && HasColumn(m, "payee") &&
         (HasColumn(m, "amount") || HasColumn(m, "debit") || HasColumn(m, "credit"));
}

// The column a header name stands for ("" none).
string_view ColumnOfHeader(string_view nameIn) {
  const std::string name = Lower(TrimView(nameIn));
  static constexpr std::pair<string_view, std::array<string_view, 8>> kSynonyms[] = {
      {"date",
       {"date", "posted", "posting date", "transaction date", "booking date", "value date"}},
      {"check",
       {"check", "check number", "check no", "cheque", "cheque number", "num", "number",
        "check #"}},
      {"payee", {"payee", "description", "name", "details", "remark", "merchant"}},
      {"amount", {"amount", "value", "sum"}},
      {"debit", {"debit", "withdrawal", "withdrawals", "money out", "paid out"}},
      {"credit", {"credit", "deposit", "deposits", "money in", "paid in"}},
      {"memo", {"memo", "note", "notes", "reference"}},
  };
  // The arrays have room for eight names and the shorter lists are filled up with empty views.
  // Without the test for empty, a blank heading would be taken for the first such column.
  for (const auto& [column, names] : kSynonyms)
    for (string_view n : names)
      if (!n.empty() && name == n) return column;
  return "";
}

}  // namespace

bool ParseImportFormat(const std::string& name, ImportFormat& format) {
  // An unknown name leaves `format` as it was.
  const std::string n = Lower(name);
  if (n == "csv") format = ImportFormat::Csv;
  else if (n == "ofx" || n == "qfx") format = ImportFormat::Ofx;
  else if (n == "qif") format = ImportFormat::Qif;
  else return false;
  return true;
}

bool ParseColumns(const std::string& text, CsvMapping& mapping, std::string& message) {
  // Works on a copy, so the caller's mapping changes only on success and keeps its other settings,
  // such as the date order.
  CsvMapping m = mapping;
  m.columns.clear();
  std::string name;
  // Closes the name collected so far. It runs at each comma and once at the end, so an empty name,
  // as in "date,,payee" or after a trailing comma, is refused as unknown.
  auto take = [&] {
    name = Lower(TrimView(name));
    bool known = false;
    for (const auto& column : kColumnNames) known = known || name == column.first;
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
  CsvReader reader(firstLine);
  if (!reader.Next()) return false;
  CsvMapping m = mapping;
  m.columns.clear();
  for (size_t i = 0; i < reader.FieldCount(); ++i) {
    const string_view column = ColumnOfHeader(reader.FieldAt(i));
    // The first heading for a column wins; later ones and unknown headings become "skip" to keep
    // the positions right. "Date,Description,Details,Amount" gives date, payee, skip, amount,
    // because Details also stands for the payee.
    m.columns.emplace_back(column.empty() || HasColumn(m, column) ? "skip" : column);
  }
  // Reads to the end of the text only to learn whether a quoted field stays open.
  while (reader.Next()) {}
  if (reader.Unclosed() || !MappingComplete(m)) return false;
  m.headerLine = true;
  mapping = m;
  return true;
}

ImportFile ReadCsv(const std::string& input, const CsvMapping& mapping) {
  std::string converted;
  string_view text;
  if (!Utf8Text(input, false, converted, text)) return UnknownEncoding();
  std::vector<Column> columns;
  // The names are translated once here, so that the loop over the records compares no strings.
  for (const std::string& name : mapping.columns) columns.push_back(ColumnNamed(name));

  ImportFile file;
  CsvReader reader(text);
  for (bool first = true; reader.Next(); first = false) {
    if (first && mapping.headerLine) continue;
    // Too few fields would leave a mapped column without a value. Extra fields at the end of a
    // record are allowed and ignored.
    if (reader.FieldCount() < columns.size()) {
      file.problems.push_back(
          {reader.RecordLine(), "has " + std::to_string(reader.FieldCount()) + " fields, " +
                                    std::to_string(columns.size()) + " expected"});
      continue;
    }
    ImportLine line;
    line.line = reader.RecordLine();
    string_view dateText, amountText;
    bool amountGiven = false, bad = false;
    double debit = 0, credit = 0;
    for (size_t c = 0; c < columns.size() && !bad; ++c) {
      const string_view value = TrimView(reader.FieldAt(c));
      switch (columns[c]) {
        case Column::Date:
          dateText = value;
          break;
        case Column::Payee:
          line.payee = value;
          break;
        case Column::Memo:
          line.memo = value;
          break;
        case Column::Check:
          line.checkNo = CheckNumberOf(value);
          break;
        case Column::Amount:
          amountText = value;
          amountGiven = true;
          break;
        case Column::Debit:
        case Column::Credit: {
          // A blank cell is normal here, as the amount usually stands in just one of the two
          // columns.
          if (value.empty()) break;
          double v = 0;
          if (!ParseAmount(value, v)) {
            // Ends the column loop through `bad`, so the record gives one problem and no line.
            file.problems.push_back({line.line, "not an amount: \"" + std::string(value) + "\""});
            bad = true;
          }
          (columns[c] == Column::Debit ? debit : credit) = std::fabs(v);
          // Kept for the message in AddLine should the amount be too large.
          amountText = value;
          break;
        }
        case Column::Skip:
          break;
      }
    }
    if (bad) continue;
    // The column decides the direction and signs within it were dropped above: a debit of "20.00"
    // or "-20.00" gives 0 - 20 = -20. With both cells blank the amount is 0.
    if (!amountGiven) line.amount = credit - debit;
    AddLine(file, std::move(line), dateText, mapping.dateOrder, amountText, amountGiven);
  }
  if (reader.Unclosed()) {
    // Said first: nothing after it was read.
    file.problems.insert(file.problems.begin(), {reader.RecordLine(),
                                                 "a quoted field is not closed; the lines "
                                                 "from here on were not read"});
  }
  return file;
}

// ---- OFX ----------------------------------------------------------------------------

namespace {

std::string DecodeEntities(string_view text) {
  static constexpr std::pair<string_view, char> kEntities[] = {{"&lt;", '<'},   {"&gt;", '>'},
                                                               {"&quot;", '"'}, {"&apos;", '\''},
                                                               {"&nbsp;", ' '}, {"&amp;", '&'}};
  std::string out;
  out.reserve(text.size());
  // One pass, and what has been decoded is not looked at again: "&amp;lt;" becomes "&lt;" and not
  // "<". Entities outside the table stay as they are.
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, plain] : kEntities) {
        if (text.substr(i).starts_with(entity)) {
          out += plain;
          // One less than the length, because the loop itself moves on by one.
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i];
  }
  return out;
}

// The tags of a transaction the importer reads, in any letter case.
enum OfxTag { kFitId, kCheckNum, kName, kMemo, kDatePosted, kAmount, kOfxTags };
// Must keep the order of OfxTag, whose values index this table; kOfxTags comes last there and
// gives the number of tags.
constexpr string_view kOfxTagNames[kOfxTags] = {"FITID", "CHECKNUM", "NAME",
                                                "MEMO",  "DTPOSTED", "TRNAMT"};

// One <STMTTRN> element: where the value of the first of each tag in it
// starts (npos: the tag is not there).
struct OfxTransaction {
  size_t start = 0;  // its "<STMTTRN>"
  std::array<size_t, kOfxTags> values{};
  // The braces alone would leave zeros, and 0 is a valid position in the text.
  OfxTransaction() { values.fill(string_view::npos); }
};

// The value of a tag: the text up to the next tag or line end (SGML leaves
// elements open; XML closes them), entities decoded, blanks trimmed.
std::string OfxValue(string_view text, size_t at) {
  if (at == string_view::npos) return "";
  size_t end = at;
  while (end < text.size() && text[end] != '<' && text[end] != '\r' && text[end] != '\n') ++end;
  const string_view raw = text.substr(at, end - at);
  if (raw.find('&') == string_view::npos) return std::string(TrimView(raw));
  // Trimmed after decoding, so that blanks written as &nbsp; at either end go too.
  return std::string(TrimView(DecodeEntities(raw)));
}

}  // namespace

ImportFile ReadOfx(const std::string& input) {
  // The character set is looked for in the first 400 bytes only, in capitals, so the letter case
  // of the declaration does not matter.
  const std::string head = ui::Upper(input.substr(0, std::min<size_t>(input.size(), 400)));
  const bool latin1 = head.find("CHARSET:1252") != std::string::npos ||
                      head.find("CHARSET:ISO-8859-1") != std::string::npos ||
                      head.find("ENCODING=\"ISO-8859-1\"") != std::string::npos;
  std::string converted;
  string_view text;
  if (!Utf8Text(input, latin1, converted, text)) return UnknownEncoding();

  ImportFile file;
  bool isOfx = false;
  int lineNumber = 1;
  size_t counted = 0;  // lines are counted once, up to the transaction at hand
  std::optional<OfxTransaction> open;
  // Closes the transaction at hand and does nothing when none is open. It can therefore be called
  // at a start tag, an end tag and the end of the text without adding an entry twice.
  auto finish = [&] {
    if (!open) return;
    const OfxTransaction& t = *open;
    ImportLine line;
    // Adds only the line breaks since the previous transaction, so the text is gone through once
    // however many there are. This works because transactions are finished in the order of their
    // start.
    lineNumber +=
        static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                    text.begin() + static_cast<std::ptrdiff_t>(t.start), '\n'));
    counted = t.start;
    line.line = lineNumber;
    line.bankId = OfxValue(text, t.values[kFitId]);
    line.checkNo = CheckNumberOf(OfxValue(text, t.values[kCheckNum]));
    line.payee = OfxValue(text, t.values[kName]);
    line.memo = OfxValue(text, t.values[kMemo]);
    // Some entries carry their text in MEMO alone, and the payee is what the register shows and
    // the group rules go by.
    if (line.payee.empty()) line.payee = line.memo;
    const std::string date = OfxValue(text, t.values[kDatePosted]);
    const std::string amount = OfxValue(text, t.values[kAmount]);
    // Keeps the leading YYYYMMDD and drops the time and zone: "20240131120000" becomes "20240131".
    AddLine(file, std::move(line), string_view(date).substr(0, 8), "ymd", amount, true);
    open.reset();
  };
  // One pass over the tags: a tag is a '<' and the name up to its '>'; a
  // '<' before the '>' starts another tag instead.
  for (size_t lt = text.find('<'); lt != string_view::npos; lt = text.find('<', lt + 1)) {
    size_t gt = lt + 1;
    while (gt < text.size() && text[gt] != '<' && text[gt] != '>') ++gt;
    if (gt == text.size()) break;
    // The search then goes on from lt + 1 and finds this second '<' as the start of a tag.
    if (text[gt] == '<') continue;
    const string_view name = text.substr(lt + 1, gt - lt - 1);
    if (SameName(name, "STMTTRN")) {
      // A new start tag also ends a transaction whose end tag is missing.
      finish();
      open.emplace();
      open->start = lt;
    } else if (SameName(name, "/STMTTRN")) {
      finish();
    } else if (open) {
      // Tags outside a transaction are ignored, and within one the first of its name wins, so a
      // repeated tag further on does not replace it.
      for (size_t tag = 0; tag < kOfxTags; ++tag)
        if (open->values[tag] == string_view::npos && SameName(name, kOfxTagNames[tag]))
          open->values[tag] = gt + 1;
    }
    isOfx = isOfx || SameName(name, "OFX");
    lt = gt;
  }
  finish();
  if (!isOfx) {
    // Throws away whatever was collected, leaving this one problem.
    file = ImportFile{};
    file.problems.push_back({1, "not an OFX file (no <OFX> element)"});
  }
  return file;
}

// ---- QIF ----------------------------------------------------------------------------

ImportFile ReadQif(const std::string& input, const std::string& dateOrder) {
  std::string converted;
  string_view text;
  if (!Utf8Text(input, false, converted, text)) return UnknownEncoding();
  ImportFile file;
  ImportLine line;
  string_view date, amount;
  // `any` tells that an entry has begun. `bank` starts out true so that a file without a type line
  // is still read.
  bool any = false, bank = true;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    string_view row =
        text.substr(start, end == string_view::npos ? string_view::npos : end - start);
    // Setting size + 1 ends the loop, also for a last row without a line break.
    start = end == string_view::npos ? text.size() + 1 : end + 1;
    // Counted before blank rows are skipped, so the numbers in messages match the file.
    ++number;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (row.empty()) continue;
    const char code = row[0];
    const string_view value = TrimView(row.substr(1));
    if (code == '!') {
      const std::string type = Lower(value);
      // Any other '!' row stops the reading until the next bank, cash or card type. Only those
      // starting with "type:" give a message.
      bank = type.starts_with("type:bank") || type.starts_with("type:cash") ||
             type.starts_with("type:ccard");
      if (!bank && type.starts_with("type:"))
        file.problems.push_back({number, "not a bank account's QIF (" + std::string(value) +
                                             "); its entries were not read"});
      continue;
    }
    if (!bank) continue;
    // The entry starts at its first row, whose number is used in messages. Resetting here is also
    // what makes `line` usable again after AddLine moved from it.
    if (!any) {
      line = ImportLine{};
      line.line = number;
      date = amount = {};
      any = true;
    }
    switch (code) {
      case 'D': date = value; break;
      // When both are there, the later row counts.
      case 'T': case 'U': amount = value; break;
      case 'N': line.checkNo = CheckNumberOf(value); break;
      case 'P': line.payee = value; break;
      case 'M':
        if (line.memo.empty()) line.memo = value;
        // A P row overwrites this if it comes later; if it came first, the payee is not empty and
        // stays.
        if (line.payee.empty()) line.payee = value;  // until a P names the payee
        break;
      case '^':
        AddLine(file, std::move(line), date, dateOrder, amount, true);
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
  // A file that is missing or cannot be read gives an empty memory and no message.
  if (platform::ReadTextFile(ImportMemoryFile(account), contents, kImportFileLimit) != 0)
    return memory;
  const std::vector<std::string> items = store::ReadItems(contents);
  // The items come in threes: what, key, value. An incomplete group at the end is dropped, and an
  // unknown first word is passed over.
  for (size_t i = 0; i + 2 < items.size(); i += 3) {
    const std::string& what = items[i];
    const std::string& key = items[i + 1];
    const std::string& value = items[i + 2];
    if (what == "COLUMNS") {
      std::string message;
      CsvMapping m;
      // Set before ParseColumns, which starts from a copy of `m` and so keeps the date order.
      m.dateOrder = value;
      if (IsDateOrder(value) && ParseColumns(key, m, message)) {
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

bool SaveImportMemoryTo(const std::string& path, const ImportMemory& memory) {
  std::vector<std::string> lines;
  auto add = [&](const std::string& what, const std::string& key, const std::string& value) {
    lines.push_back(store::QuotedItem(what) + "," + store::QuotedItem(key) + "," + store::QuotedItem(value));
  };
  if (memory.haveMapping) {
    std::string columns;
    // Joined with commas inside one quoted item, the form ParseColumns takes when the file is
    // loaded.
    for (const std::string& c : memory.mapping.columns) columns += (columns.empty() ? "" : ",") + c;
    add("COLUMNS", columns, memory.mapping.dateOrder);
  }
  for (const auto& [payee, group] : memory.payeeGroups) add("PAYEE", payee, std::to_string(group));
  // The empty third item keeps the groups of three that LoadImportMemory counts by.
  for (const auto& [id, seen] : memory.bankIds) add("ID", id, "");
  const std::string text = store::JoinLines(lines);
  // What is there already is not written again (nor made, when empty).
  std::string stored;
  const int readFailure = platform::ReadTextFile(path, stored, kImportFileLimit);
  // Nothing to do if the file already holds this text, or if there is no file and nothing to
  // remember. Any other read failure goes on to the write.
  if (readFailure == 0 ? stored == text
                       : readFailure == platform::err::kFileNotFound && text.empty())
    return true;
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

// Rounds, because 19.99 * 100 can come out just under 1999 and cutting off would give 1998. Whole
// cents can be compared exactly, doubles cannot.
int64_t Cents(double amount) { return std::llround(amount * 100); }

// Used both when a group is remembered and when it is looked up, so a change here makes the stored
// rules unreachable.
std::string PayeeKey(const std::string& payee) { return ui::Upper(std::string(TrimView(payee))); }

}  // namespace

void PrepareLines(ImportFile& file, const AccountData& data, int sub, const ImportMemory& memory) {
  std::set<DuplicateKey> register_;
  ForEachEntry(data, [&](const RegisterEntry& entry) {
    const store::EntryRecord& r = entry.main;
    if (r.SubAcct != sub || !ui::IsOneOf(r.Kind, "CDWIO")) return;
    const Date d = DateOf(r);
    // Entries other than checks get 0, as import lines of other kinds do in the lookup below; the
    // two must agree or no duplicate is found.
    const int64_t check = r.Kind == 'C' ? static_cast<int64_t>(r.CheckNo) : 0;
    // Signed by the kind of the entry, to match the bank's signed amounts.
    register_.insert({d.year, d.month, d.day, Cents(store::BalanceChange(r.Kind, r.Amount)), check});
  });
  // Holds views of the lines' bankId strings, so neither the vector nor those strings may change
  // during the loop.
  std::unordered_set<std::string_view> idsInFile;
  for (ImportLine& line : file.lines) {
    // An amount of -25.00 with number 1043 becomes a 'C', the same without a number a 'W', and
    // 25.00 a 'D'. Zero counts as a deposit.
    line.kind = line.amount >= 0 ? 'D' : line.checkNo > 0 ? 'C' : 'W';
    if (line.kind != 'C') line.checkNo = line.amount < 0 ? line.checkNo : 0;
    auto rule = memory.payeeGroups.find(PayeeKey(line.payee));
    line.group = rule == memory.payeeGroups.end() ? 0 : rule->second;
    const bool knownId = !line.bankId.empty() && (memory.bankIds.count(line.bankId) > 0 || idsInFile.count(line.bankId) > 0);
    // Compares with the register alone: two equal purchases on one day within the download are not
    // duplicates of each other unless they share a bank id.
    const bool inRegister = register_.count({line.date.year, line.date.month, line.date.day, Cents(line.amount),
                                             line.kind == 'C' ? line.checkNo : 0}) > 0;
    // Entered after the test, or a line would count as its own duplicate.
    if (!line.bankId.empty()) idsInFile.insert(line.bankId);
    line.duplicate = knownId || inRegister;
    line.keep = !line.duplicate;
  }
}

// Gives an empty memo when the payee fits the remark and the note adds nothing to it. A long payee
// with the note "Invoice 7" gives the payee, "; " and "Invoice 7". Lengths are measured after the
// conversion to CP437, where a character takes one byte.
std::string MemoOf(const ImportLine& line) {
  const std::string payee = platform::ToCp437(line.payee);
  const std::string note = platform::ToCp437(line.memo);
  std::string memo = payee.size() > kRemarkLength ? payee : "";
  if (!note.empty() && note != payee) memo += (memo.empty() ? "" : "; ") + note;
  return memo.substr(0, store::kMemoLength);
}

namespace {

// The records of the kept lines as they go to the end of the open checking
// file, from file record `first` on: each main record, followed by its two
// memo records when it has a memo.
std::vector<store::EntryRecord> ImportRecords(const ImportFile& file, int sub, int32_t first) {
  std::vector<store::EntryRecord> records;
  // Must run in step with the place each record will take in the file. With `first` 10, an entry
  // with a memo is record 10, its memo records are 11 and 12, and the next entry is 13.
  int32_t position = first;
  for (const ImportLine& line : file.lines) {
    if (!line.keep) continue;
    store::EntryRecord r;
    r.Kind = line.kind;
    r.Month = static_cast<uint8_t>(line.date.month);
    r.Day = static_cast<uint8_t>(line.date.day);
    r.Year = static_cast<uint8_t>(line.date.year % 100);
    r.TaxFlag = 'N';
    r.ClearFlag = 'N';
    r.CheckNo = line.kind == 'C' ? static_cast<float>(line.checkNo) : 0;
    // Clamped because a remembered group can be any integer, and the cast to one byte would wrap
    // 256 round to 0.
    r.GroupNo = static_cast<uint8_t>(std::clamp(line.group, 0, 255));
    // Stored without its sign; the direction is in Kind.
    r.Amount = std::fabs(line.amount);
    r.SetRemark(platform::ToCp437(line.payee));
    r.WriteCheck = 'N';
    r.SubAcct = static_cast<uint8_t>(sub);
    const std::string memo = MemoOf(line);
    // 'M' marks an entry followed by its memo records, '*' one without them, so this must agree
    // with what is added below.
    r.LinkMark = memo.empty() ? '*' : 'M';
    r.SeqNo = position++;
    records.push_back(r);
    if (memo.empty()) continue;
    for (const store::EntryRecord& m : store::MemoRecordsOf(r, position, memo))
      records.push_back(m);
    position += 2;
  }
  return records;
}

}  // namespace

int WriteImport(const ImportFile& file, int account, int sub, ImportMemory& memory) {
  // Named now: after some failures the error handler clears the paths, and
  // what was written must still be remembered beside the data.
  const std::string memoryFile = ImportMemoryFile(account);
  // Has to come before G.LastCheckNo and G.NextRecord are read.
  ui::AbandonUnless(store::OpenEntryFile(account, sub));
  // OpenEntryFile read the state of `sub`: its own last check number.
  float lastCheckNo = G.LastCheckNo;
  const std::vector<store::EntryRecord> records = ImportRecords(file, sub, G.NextRecord);
  // Raises the last check number to the highest one imported and does not lower it, so importing
  // old checks leaves it alone.
  for (const ImportLine& line : file.lines)
    if (line.keep && line.kind == 'C')
      lastCheckNo = std::max(lastCheckNo, static_cast<float>(line.checkNo));
  int written = 0;
  bool posted = true;
  if (!records.empty()) {
    // The entries land whole or not at all; a stop between them and their
    // posting leaves the change marker, and the next start puts the
    // balance right from the records.
    store::ChangeScope change(account);
    ui::AbandonUnless(store::WriteEntries(records));
    // A failure is only noted here. The entries are in the file already, so their bank ids must be
    // remembered first, or the next import would rely on the register alone to know them.
    posted = store::PostEntries(records, sub, lastCheckNo, G.ActiveSubAccount);
    for (const ImportLine& line : file.lines) {
      if (!line.keep) continue;
      ++written;
      // A line without a group does not erase an earlier rule. Among several lines with one payee,
      // the last with a group wins.
      if (line.group > 0) memory.payeeGroups[PayeeKey(line.payee)] = line.group;
      if (!line.bankId.empty()) memory.bankIds[line.bankId] = true;
    }
  }
  SaveImportMemoryTo(memoryFile, memory);  // the entries written stay known
  // Comes after the save on purpose; see `posted` above.
  ui::AbandonUnless(posted);
  return written;
}

// Needs a line that PrepareLines has been over, as it shows kind, group and the duplicate mark.
std::string PreviewText(const ImportLine& line, const AccountData& data) {
  char text[160];
  const std::string check = line.kind == 'C' ? std::to_string(line.checkNo) : "";
  std::string payee = line.payee.substr(0, 30);
  // Eleven places take an amount such as -9999999.99, which is just inside kAmountLimit, so the
  // columns stay aligned. snprintf cuts the text off at the buffer's size.
  std::snprintf(text, sizeof text, "%4d %s %c %-6s %-30s %11.2f %-12s%s", line.line, IsoDate(line.date).c_str(),
                line.kind, check.c_str(), payee.c_str(), line.amount,
                NameAt(data.groupNames, line.group).substr(0, 12).c_str(),
                line.duplicate ? " DUPLICATE" : "");
  return text;
}

}  // namespace utilities
