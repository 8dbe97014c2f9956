#include "utilities/importread.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"
#include "ui/basic.h"

namespace utilities::importread {

namespace {

using std::string_view;

constexpr string_view kBlanks = " \t\r\n";
constexpr string_view kSayTheMark =
    "give the decimal mark (--decimal-comma or --decimal-point; Decimal comma Y or N on the "
    "screen)";
constexpr int64_t kCentsLimit = 1000000000;  // 10,000,000.00: the entry screen's limit

std::string Quoted(string_view text) { return "\"" + std::string(text) + "\""; }

bool IsUtf8(string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80)
      extra = 0;
    else if (c >= 0xC2 && c <= 0xDF)
      extra = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      extra = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      extra = 3;
    else
      return false;
    if (i + extra >= text.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// The characters of Windows-1252's bytes 0x80..0x9F (0: a byte it leaves
// undefined); the bytes above are those of Latin-1.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Windows-1252 bytes as UTF-8; false at a byte the code page leaves undefined.
bool Windows1252ToUtf8(string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    char32_t code = byte;
    if (byte >= 0x80 && byte <= 0x9F) code = kWindows1252High[byte - 0x80];
    if (code == 0) return false;
    platform::AppendUtf8(out, code);
  }
  return true;
}

void Refuse(ImportFile& file, const std::string& why) {
  file.lines.clear();
  file.problems.push_back({1, why + "; nothing read"});
}

}  // namespace

std::string Lower(string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower;
}

string_view TrimView(string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

bool SameName(string_view name, string_view upper) {
  if (name.size() != upper.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != upper[i]) return false;
  return true;
}

bool DecodeText(const std::string& input, TextEncoding encoding, std::string& converted,
                string_view& text, ImportFile& file) {
  text = input;
  const bool bom = text.starts_with("\xEF\xBB\xBF");
  if (bom) text.remove_prefix(3);
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
      text.find('\0') != string_view::npos) {
    Refuse(file, "the file is in an encoding that cannot be read (UTF-16 or binary)");
    return false;
  }
  const bool utf8 = IsUtf8(text);
  if (encoding == TextEncoding::Utf8 || (encoding == TextEncoding::FromFile && (utf8 || bom))) {
    if (utf8) return true;
    Refuse(file, "the file is not UTF-8 text");
    return false;
  }
  if (!Windows1252ToUtf8(text, converted)) {
    Refuse(file, "the file is neither UTF-8 nor Windows-1252 text (unknown encoding)");
    return false;
  }
  text = converted;
  if (encoding == TextEncoding::FromFile)
    file.notes.push_back({1, "the file is not UTF-8: read as Windows-1252 (ISO-8859-1)"});
  return true;
}

// ---- dates ----------------------------------------------------------------------------

bool IsDateOrder(string_view order) { return order == "mdy" || order == "dmy" || order == "ymd"; }

namespace {

bool IsDateSeparator(char ch) { return ch == '/' || ch == '-' || ch == '.' || ch == '\''; }

// The date without a time after it: "2024-03-05T10:22:00" and
// "03/05/2024 10:22" give their first part.
string_view WithoutTime(string_view text) {
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == 'T' && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) return text.substr(0, i);
    if (text[i] == ' ' && IsDigit(text[i - 1])) {
      const size_t colon = text.find(':', i);
      if (colon != string_view::npos && colon <= i + 3 && IsDigit(text[i + 1]))
        return text.substr(0, i);
    }
  }
  return text;
}

// 1..12 for an English month name or its first three letters; 0 else.
int MonthNamed(string_view word) {
  static constexpr string_view kMonths[] = {"january",   "february", "march",    "april",
                                            "may",       "june",     "july",     "august",
                                            "september", "october",  "november", "december"};
  const std::string lower = Lower(word);
  if (lower.size() < 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (kMonths[m].starts_with(lower) || (m == 8 && lower == "sept")) return m + 1;
  return 0;
}

int YearOf(string_view digits) {
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  if (digits.size() == 4) return value;
  return value <= 68 ? 2000 + value : 1900 + value;
}

int NumberOf(string_view digits) {
  int value = 0;
  for (char ch : digits) value = value * 10 + (ch - '0');
  return value;
}

// "05 Mar 2024", "Mar 5, 2024", "5-MAR-24": the month's name and two
// numbers, the one of four digits (else the second) the year.
bool ParseNamedMonth(string_view text, Date& date) {
  std::vector<string_view> numbers;
  int month = 0;
  for (size_t i = 0; i < text.size();) {
    const auto ch = static_cast<unsigned char>(text[i]);
    size_t end = i;
    if (std::isalpha(ch)) {
      while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
      if (month != 0) return false;
      month = MonthNamed(text.substr(i, end - i));
      if (month == 0) return false;
    } else if (IsDigit(text[i])) {
      while (end < text.size() && IsDigit(text[end])) ++end;
      numbers.push_back(text.substr(i, end - i));
    } else if (ch == ' ' || ch == ',' || IsDateSeparator(text[i])) {
      end = i + 1;
    } else {
      return false;
    }
    i = end;
  }
  if (month == 0 || numbers.size() != 2) return false;
  const bool firstIsYear = numbers[0].size() == 4;
  const string_view day = firstIsYear ? numbers[1] : numbers[0];
  const string_view year = firstIsYear ? numbers[0] : numbers[1];
  if (day.size() > 2 || (year.size() != 2 && year.size() != 4)) return false;
  date = {YearOf(year), month, NumberOf(day)};
  return IsStorableDate(date);
}

}  // namespace

bool ParseDate(string_view textIn, string_view order, Date& date) {
  const string_view trimmed = WithoutTime(TrimView(textIn));
  if (std::any_of(trimmed.begin(), trimmed.end(),
                  [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }))
    return ParseNamedMonth(trimmed, date);
  std::string compact;
  for (char ch : trimmed) {
    if (ch == ' ') continue;
    if (!IsDigit(ch) && !IsDateSeparator(ch)) return false;
    compact += ch;
  }
  std::array<string_view, 3> parts;
  size_t count = 0, start = 0;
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
  for (string_view p : parts)
    if (p.empty() || p.size() > 4) return false;
  const string_view use = parts[0].size() == 4 ? "ymd" : order;
  if (!IsDateOrder(use)) return false;
  int y = 0, m = 0, d = 0;
  for (size_t i = 0; i < 3; ++i) {
    const bool fourDigits = parts[i].size() == 4;
    switch (use[i]) {
      case 'y':
        y = YearOf(parts[i]);
        break;
      case 'm':
        m = NumberOf(parts[i]);
        break;
      default:
        d = NumberOf(parts[i]);
        break;
    }
    if (use[i] != 'y' && fourDigits) return false;
    if (use[i] == 'y' && parts[i].size() == 3) return false;
  }
  date = {y, m, d};
  return IsStorableDate(date);
}

int64_t CheckNumberOf(string_view text) {
  string_view t = TrimView(text);
  if (t.empty() || t.find_first_not_of("0123456789") != string_view::npos) return 0;
  while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
  if (t.size() > 6) return 0;
  int64_t number = 0;
  for (char ch : t) number = number * 10 + (ch - '0');
  return number;
}

// ---- amounts --------------------------------------------------------------------------

namespace {

// An amount's digits without the blanks (or no-break spaces) some banks
// write as thousands separators ("1 234,56"); a blank anywhere but between
// groups of three digits is kept, and the amount is then refused.
std::string WithoutBlankSeparators(string_view text) {
  std::string spaced(text);
  for (string_view space : {string_view("\xC2\xA0"), string_view("\xE2\x80\xAF")})
    for (size_t at = spaced.find(space); at != std::string::npos; at = spaced.find(space, at))
      spaced.replace(at, space.size(), " ");
  const size_t end = spaced.find_first_not_of("0123456789 ");
  const std::string whole = spaced.substr(0, end);
  if (whole.find(' ') == std::string::npos) return spaced;
  std::string digits;
  size_t start = 0;
  for (size_t group = 0;; ++group) {
    const size_t blank = whole.find(' ', start);
    const size_t length = (blank == std::string::npos ? whole.size() : blank) - start;
    if (length == 0 || length > 3 || (group > 0 && length != 3)) return spaced;
    digits += whole.substr(start, length);
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return digits + (end == std::string::npos ? "" : spaced.substr(end));
}

// An amount's digits and marks apart from its sign and currency: "(12.50)",
// "12.50-", "-$12.50", "€ 12,50", "12,50 EUR" give "12.50" or "12,50".
bool SplitAmount(string_view textIn, bool& negative, std::string& body) {
  string_view text = TrimView(textIn);
  negative = false;
  int signs = 0;
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    negative = true;
    ++signs;
    text = TrimView(text.substr(1, text.size() - 2));
  }
  static constexpr string_view kCurrencies[] = {"$",   "\xE2\x82\xAC", "\xC2\xA3",
                                                "EUR", "USD",          "GBP"};
  for (bool changed = true; changed && !text.empty();) {
    changed = false;
    for (string_view c : kCurrencies) {
      if (text.starts_with(c)) text = TrimView(text.substr(c.size())), changed = true;
      if (text.ends_with(c))
        text = TrimView(text.substr(0, text.size() - c.size())), changed = true;
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      negative = negative != (text.front() == '-');
      ++signs;
      text = TrimView(text.substr(1));
      changed = true;
    }
    if (!text.empty() && text.back() == '-') {
      negative = !negative;
      ++signs;
      text = TrimView(text.substr(0, text.size() - 1));
      changed = true;
    }
  }
  body = WithoutBlankSeparators(text);
  return signs <= 1 && !body.empty() &&
         body.find_first_not_of("0123456789.,") == std::string::npos &&
         std::any_of(body.begin(), body.end(), IsDigit);
}

// What an amount's marks say of the decimal mark: a point, a comma, or
// nothing ("12", "1,234" and "1.234" read either way).
enum class Vote { None, Point, Comma };

Vote VoteOf(const std::string& body) {
  const size_t point = body.rfind('.'), comma = body.rfind(',');
  const auto points = std::count(body.begin(), body.end(), '.');
  const auto commas = std::count(body.begin(), body.end(), ',');
  if (points > 0 && commas > 0) return point > comma ? Vote::Point : Vote::Comma;
  if (points > 1) return Vote::Comma;
  if (commas > 1) return Vote::Point;
  if (points == 1) return body.size() - point - 1 == 3 ? Vote::None : Vote::Point;
  if (commas == 1) return body.size() - comma - 1 == 3 ? Vote::None : Vote::Comma;
  return Vote::None;
}

// The digits and marks of an amount read exactly into cents by the one
// rule for amounts (thousands separators only in their places, one decimal
// mark); more decimals are rounded half away from zero, `rounded` when that
// changed the value. False (with the rule's reason) for anything else.
bool CentsOf(const std::string& body, bool decimalComma, int64_t& cents, bool& rounded,
             std::string& reason) {
  const char mark = decimalComma ? ',' : '.';
  const ui::AmountReading reading = ui::ReadAmount(body, mark, "");
  if (!reading.ok || reading.blank) {
    reason = reading.reason;
    return false;
  }
  const size_t at = body.find(mark);
  rounded = reading.decimals > 2 && body.find_first_not_of('0', at + 3) != std::string::npos;
  cents = reading.cents;
  return true;
}

// The decimal mark of a file of bank amounts: the one given, or the one
// its amounts show (None: they do not tell, or tell both).
struct FileMark {
  DecimalMark mark = DecimalMark::FromFile;
  bool mixed = false;  // some amounts show a point, others a comma
};

// Notes what an amount says of the decimal mark.
void VoteFor(const AmountPart& part, bool& point, bool& comma) {
  bool negative = false;
  std::string body;
  if (!SplitAmount(part.text, negative, body)) return;
  const Vote vote = VoteOf(body);
  point = point || vote == Vote::Point;
  comma = comma || vote == Vote::Comma;
}

// The mark given, else the one the amounts showed.
FileMark MarkOf(DecimalMark given, bool point, bool comma) {
  FileMark result;
  result.mark = given;
  if (result.mark != DecimalMark::FromFile) return result;
  result.mixed = point && comma;
  if (point != comma) result.mark = point ? DecimalMark::Point : DecimalMark::Comma;
  return result;
}

FileMark MarkOfFile(const FoundLines& found, const ReadSettings& settings) {
  if (settings.decimal != DecimalMark::FromFile) return MarkOf(settings.decimal, false, false);
  bool point = false, comma = false;
  if (found.stream != nullptr) {
    point = found.stream->point;
    comma = found.stream->comma;
  }
  for (const LineTexts& f : found.texts)
    for (const AmountPart& part : f.amounts) VoteFor(part, point, comma);
  return MarkOf(settings.decimal, point, comma);
}

// Reads one amount text; "" or the reason it is refused.
std::string ReadPart(const AmountPart& part, const FileMark& file, AmountStyle style,
                     int64_t& cents, bool& rounded) {
  bool negative = false;
  std::string body;
  if (!SplitAmount(part.text, negative, body)) return "not an amount: " + Quoted(part.text);
  const bool hasMark = body.find_first_of(".,") != std::string::npos;
  DecimalMark mark = file.mark;
  if (style == AmountStyle::Ofx && mark == DecimalMark::FromFile) {
    // OFX writes no thousands separators: its one mark is the decimal one.
    if (std::count(body.begin(), body.end(), '.') + std::count(body.begin(), body.end(), ',') > 1)
      return "not an OFX amount: " + Quoted(part.text);
    mark = body.find(',') != std::string::npos ? DecimalMark::Comma : DecimalMark::Point;
  }
  if (mark == DecimalMark::FromFile && hasMark) {
    if (file.mixed)
      return "amount " + Quoted(part.text) +
             ": the file writes amounts with a decimal point and with a decimal comma; " +
             std::string(kSayTheMark);
    return "amount " + Quoted(part.text) +
           " reads two ways (decimal mark or thousands separator) and no other amount of the "
           "file tells which; " +
           std::string(kSayTheMark);
  }
  std::string reason;
  if (!CentsOf(body, mark == DecimalMark::Comma, cents, rounded, reason))
    return "not an amount: " + Quoted(part.text) + (reason.empty() ? "" : " (" + reason + ")");
  if (cents >= kCentsLimit) return "amount too large: " + Quoted(part.text);
  if (part.sign != 0) negative = part.sign < 0;
  if (negative) cents = -cents;
  return "";
}

}  // namespace

// ---- text for the register ------------------------------------------------------------

namespace {

using std::string_view;

// The letters of U+00C0..U+017F without their accents ('?' for none).
constexpr string_view kPlainLetters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// The nearest plain text of a character the code page lacks.
std::string Nearest(char32_t ch) {
  if (ch >= 0xC0 && ch < 0xC0 + kPlainLetters.size())
    return std::string(1, kPlainLetters[ch - 0xC0]);
  switch (ch) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
      return "-";
    case 0x2026:
      return "...";
    case 0x20AC:
      return "EUR";
    case 0x2122:
      return "TM";
    case 0x2022:
      return "*";
    case 0x0178:
      return "Y";
    case 0x02C6:
      return "^";
    case 0x02DC:
      return "~";
    case 0x2039:
      return "<";
    case 0x203A:
      return ">";
    default:
      return "?";
  }
}

}  // namespace

std::string StoredText(std::string_view utf8, bool* changed) {
  // Plain ASCII is the same in the code page; most payees are.
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(utf8);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    length = std::min(length, utf8.size() - i);
    const std::string one = platform::ToCp437(utf8.substr(i, length));
    char32_t code = c;
    if (length > 1) {
      code = c & (0xFF >> (length + 1));
      for (size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    if (one == "?" && code != '?') {
      out += Nearest(code);
      if (changed != nullptr) *changed = true;
    } else {
      out += one;
    }
    i += length;
  }
  return out;
}

// ---- the lines ------------------------------------------------------------------------

std::string ReadOtherAmount(const std::string& text, const FoundLines& found,
                            const ReadSettings& settings, AmountStyle style, int64_t& cents) {
  bool rounded = false;
  return ReadPart({text, 0}, MarkOfFile(found, settings), style, cents, rounded);
}

std::string InTheFilesDateOrder(string_view fits, string_view order, string_view date) {
  return "the file's dates read as " + ui::Upper(fits) + ", not " + ui::Upper(order) + ": " +
         Quoted(date);
}

namespace {

// Reads the date and amounts of one found line into it; false (with the
// problem added) when it cannot be read exactly. What is said of a line
// read goes to `notes`.
bool FinishLine(ImportLine& line, const LineTexts& f, const FileMark& mark, string_view order,
                AmountStyle style, std::vector<ImportProblem>& problems,
                std::vector<ImportProblem>& notes) {
  if (!f.problem.empty()) {
    problems.push_back({line.line, f.problem});
    return false;
  }
  if (!ParseDate(f.date, order, line.date)) {
    problems.push_back({line.line, "not a date: " + Quoted(f.date)});
    return false;
  }
  if (f.amounts.empty() && f.needsAmount) {
    problems.push_back({line.line, "no amount"});
    return false;
  }
  int64_t total = 0;
  std::string why;
  std::string roundedText;
  for (const AmountPart& part : f.amounts) {
    int64_t cents = 0;
    bool rounded = false;
    why = ReadPart(part, mark, style, cents, rounded);
    if (!why.empty()) break;
    total += cents;
    if (rounded) roundedText = part.text;
  }
  if (why.empty() && (total >= kCentsLimit || total <= -kCentsLimit))
    why = "amount too large: " + Quoted(f.amounts.front().text);
  if (!why.empty()) {
    problems.push_back({line.line, why});
    return false;
  }
  line.amount = static_cast<double>(total) / 100;
  if (!roundedText.empty()) {
    line.rounded = true;
    char cents[32];
    std::snprintf(cents, sizeof cents, "%.2f", line.amount);
    notes.push_back({line.line, "amount " + Quoted(roundedText) + " rounded to " + cents});
  }
  bool changed = false;
  const std::string payee = StoredText(line.payee, &changed);
  if (changed)
    notes.push_back({line.line, "payee " + Quoted(line.payee) + " is written as " +
                                    Quoted(platform::ToUtf8(payee))});
  return true;
}

void Count(LinesRead& read, const ImportLine& line) {
  if (read.count++ == 0) read.firstLine = line.line;
  read.moneyOut = read.moneyOut || line.amount < 0;
}

FileMark MarkOfStream(const LineStream& stream) {
  return MarkOf(stream.decimal, stream.point, stream.comma);
}

constexpr FileMark kGuessedMark{DecimalMark::Point, false};

// A found line of a stream: voted on, read and handed on, or both.
void Stream(LineStream& stream, FoundLine&& found) {
  Date date;
  if (!stream.checkedOrder.empty()) {
    if (found.problem.empty() && !ParseDate(found.date, stream.checkedOrder, date))
      stream.allDated = false;
    return;
  }
  if (!stream.filesOrder.empty() && found.problem.empty())
    found.problem = InTheFilesDateOrder(stream.filesOrder, stream.order, found.date);
  if (stream.voting)
    for (const AmountPart& part : found.amounts) VoteFor(part, stream.point, stream.comma);
  if (stream.voting && !stream.guessing) return;
  const FileMark mark = stream.voting ? kGuessedMark : MarkOfStream(stream);
  const LineTexts texts{std::move(found.date), std::move(found.amounts), found.needsAmount,
                        std::move(found.problem)};
  if (!FinishLine(found.line, texts, mark, stream.order, stream.style, stream.problems,
                  stream.notes)) {
    if (texts.problem.empty() && !ParseDate(texts.date, stream.order, date)) stream.undated = true;
    return;
  }
  Count(stream.read, found.line);
  stream.take(std::move(found.line));
}

}  // namespace

bool GuessedRight(const LineStream& stream) {
  const FileMark mark = MarkOfStream(stream);
  return mark.mark == kGuessedMark.mark && mark.mixed == kGuessedMark.mixed;
}

void FoundLines::Add(FoundLine&& found) {
  if (stream != nullptr) return Stream(*stream, std::move(found));
  lines.push_back(std::move(found.line));
  texts.push_back({std::move(found.date), std::move(found.amounts), found.needsAmount,
                   std::move(found.problem)});
}

LinesRead LinesReadOf(const ImportFile& file, const FoundLines& found) {
  if (found.stream != nullptr) return found.stream->dropped ? LinesRead{} : found.stream->read;
  LinesRead read;
  for (const ImportLine& line : file.lines) Count(read, line);
  return read;
}

void DropLines(ImportFile& file, FoundLines& found) {
  file.lines.clear();
  if (found.stream != nullptr) found.stream->dropped = true;
}

namespace {

// The one date order other than `order` that reads every date of the
// lines; "" when none does, or more than one.
std::string OrderReadingEveryDate(const std::vector<LineTexts>& texts, string_view order) {
  std::string fits;
  for (string_view other : {"mdy", "dmy", "ymd"}) {
    if (other == order) continue;
    Date date;
    const bool readsAll = std::all_of(texts.begin(), texts.end(), [&](const LineTexts& f) {
      return !f.problem.empty() || ParseDate(f.date, other, date);
    });
    if (!readsAll) continue;
    if (!fits.empty()) return "";
    fits = other;
  }
  return fits;
}

// A file writes all its dates in one order. When `order` leaves some of
// them unreadable and exactly one other order reads them all, the dates
// `order` did read would be wrong ("08.12.2026" taken as August 12), so
// every line is refused with a problem naming the order that reads them.
void RefuseInTheWrongDateOrder(std::vector<LineTexts>& texts, string_view order) {
  Date date;
  if (std::all_of(texts.begin(), texts.end(), [&](const LineTexts& f) {
        return !f.problem.empty() || ParseDate(f.date, order, date);
      }))
    return;
  const std::string fits = OrderReadingEveryDate(texts, order);
  if (fits.empty()) return;
  for (LineTexts& f : texts)
    if (f.problem.empty()) f.problem = InTheFilesDateOrder(fits, order, f.date);
}

}  // namespace

void FinishLines(ImportFile& file, FoundLines& found, string_view order,
                 const ReadSettings& settings, AmountStyle style) {
  if (LineStream* stream = found.stream; stream != nullptr) {
    // The lines went by one at a time; what was said of them goes after
    // what the reader said, as it would for lines held.
    file.problems.insert(file.problems.end(), stream->problems.begin(), stream->problems.end());
    file.notes.insert(file.notes.end(), stream->notes.begin(), stream->notes.end());
    stream->problems.clear();
    stream->notes.clear();
  }
  const FileMark mark = MarkOfFile(found, settings);
  RefuseInTheWrongDateOrder(found.texts, order);
  // The lines are read where they are; a refused line is closed over by
  // the ones after it.
  std::vector<ImportLine>& lines = found.lines;
  size_t kept = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!FinishLine(lines[i], found.texts[i], mark, order, style, file.problems, file.notes))
      continue;
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
  std::vector<LineTexts>().swap(found.texts);
  if (file.lines.empty()) {
    file.lines.swap(lines);
  } else {
    file.lines.insert(file.lines.end(), std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
    lines.clear();
  }
  std::stable_sort(file.problems.begin(), file.problems.end(),
                   [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
  std::stable_sort(file.notes.begin(), file.notes.end(),
                   [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
}

}  // namespace utilities::importread
