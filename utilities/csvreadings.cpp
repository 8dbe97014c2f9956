/*
 * Remembers how CSV files with a given header line were read, so that the same columns, date
 * order, decimal mark and encoding can be applied again. Each reading is one line of a text file
 * in the data path, keyed by the header line. Loading parses these lines into a table and sets
 * aside those it refuses; lookups and updates work on that table in memory, and nothing reaches
 * the disk until SaveCsvReadings is called.
 */
#include "utilities/csvreadings.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/filenames.h"
#include "store/textitems.h"
#include "ui/errors.h"
#include "utilities/importread.h"

namespace utilities {

namespace {

// The readings file is a few lines a bank; a longer one is not ours.
constexpr size_t kReadingsLimit = size_t{1} << 20;
// In order: header key, delimiter, columns, date order, decimal mark, encoding. ParseLine and
// LineOf both rely on this order and must change together.
constexpr size_t kItemsPerLine = 6;

// These words are the file format: renaming one makes lines already saved with it refused. The
// first row of each table is also what WordOf falls back to.
constexpr std::pair<DecimalMark, const char*> kDecimalWords[] = {
    {DecimalMark::FromFile, "file"}, {DecimalMark::Point, "point"}, {DecimalMark::Comma, "comma"}};
constexpr std::pair<TextEncoding, const char*> kEncodingWords[] = {
    {TextEncoding::FromFile, "file"},
    {TextEncoding::Utf8, "utf-8"},
    {TextEncoding::Windows1252, "windows-1252"}};
constexpr std::pair<char, const char*> kDelimiterWords[] = {{',', ","}, {';', ";"}, {'\t', "tab"}};

template <typename Value, size_t N>
const char* WordOf(const std::pair<Value, const char*> (&words)[N], Value value) {
  for (const auto& [v, word] : words)
    if (v == value) return word;
  return words[0].second;
}

// Matches the whole word, case included, and leaves `value` alone when there is no match.
template <typename Value, size_t N>
bool ValueOf(const std::pair<Value, const char*> (&words)[N], const std::string& word,
             Value& value) {
  for (const auto& [v, w] : words)
    if (word == w) {
      value = v;
      return true;
    }
  return false;
}

// One line of the file as a reading; "" or why it is refused.
std::string ParseLine(const std::string& line, std::string& key, CsvReading& reading) {
  // The column list contains commas itself but counts as one item, which is why LineOf quotes each
  // item.
  const std::vector<std::string> items = store::ReadItems(line);
  if (items.size() != kItemsPerLine)
    return "holds " + std::to_string(items.size()) + " items, " + std::to_string(kItemsPerLine) +
           " expected (cut short?)";
  key = items[0];
  if (key.empty()) return "names no header line";
  if (!ValueOf(kDelimiterWords, items[1], reading.mapping.delimiter))
    return "the delimiter \"" + items[1] + "\" is not , ; or tab";
  std::string message;
  if (!ParseColumns(items[2], reading.mapping, message)) return "the columns: " + message;
  if (!importread::IsDateOrder(items[3]))
    return "the date order \"" + items[3] + "\" is not mdy, dmy or ymd";
  reading.mapping.dateOrder = items[3];
  if (!ValueOf(kDecimalWords, items[4], reading.settings.decimal))
    return "the decimal mark \"" + items[4] + "\" is not comma, point or file";
  if (!ValueOf(kEncodingWords, items[5], reading.settings.encoding))
    return "the encoding \"" + items[5] + "\" is not utf-8, windows-1252 or file";
  // A line is found by its header, so a header is implied and not stored. The number of lines
  // above it is not stored either; RememberedReading works it out for each file.
  reading.mapping.headerLine = true;
  return "";
}

std::string LineOf(const std::string& key, const CsvReading& reading) {
  const CsvMapping& m = reading.mapping;
  // Delimiter 0 is written as a comma, so an unset delimiter and an explicit comma give the same
  // line.
  const std::string items[] = {key,
                               WordOf(kDelimiterWords, m.delimiter == 0 ? ',' : m.delimiter),
                               ColumnsText(m),
                               m.dateOrder,
                               WordOf(kDecimalWords, reading.settings.decimal),
                               WordOf(kEncodingWords, reading.settings.encoding)};
  std::string line;
  for (const std::string& item : items) line += (line.empty() ? "" : ",") + store::QuotedItem(item);
  return line;
}

std::string TextOf(const CsvReadings& readings) {
  std::string text;
  for (const auto& [key, reading] : readings.byHeader)
    store::AppendLine(text, LineOf(key, reading));
  // Refused lines go back as they were read, after the good ones, so saving does not delete what
  // this program could not understand.
  for (const std::string& line : readings.refusedLines) store::AppendLine(text, line);
  return text;
}

}  // namespace

std::string CsvReadingsFile() {
  return platform::ResolveCase(state::G.DataPath + store::kCsvReadingsFileName);
}

CsvReadings ParseCsvReadings(const std::string& contents) {
  CsvReadings readings;
  size_t at = 0;
  // The number rises for blank lines too, so a problem names the line an editor would show.
  for (int number = 1; at < contents.size(); ++number) {
    // Without a final line break find gives npos, which min cuts to the size. For "a\nb" the first
    // line ends at 1, the second at 3, and `at` becomes 4, which ends the loop.
    const size_t end = std::min(contents.find('\n', at), contents.size());
    std::string line = contents.substr(at, end - at);
    at = end + 1;
    if (line.ends_with('\r')) line.pop_back();
    // A lone 0x1A is the old DOS end-of-file mark, not a reading.
    if (line.empty() || line == "\x1A") continue;
    std::string key;
    CsvReading reading;
    const std::string problem = ParseLine(line, key, reading);
    if (problem.empty()) {
      // When two lines have the same header, the later one wins.
      readings.byHeader[key] = reading;
      continue;
    }
    readings.refusedLines.push_back(line);
    readings.problems.push_back(std::string(store::kCsvReadingsFileName) + " line " +
                                std::to_string(number) + ": " + problem + "; passed over");
  }
  return readings;
}

CsvReadings LoadCsvReadings() {
  std::string contents;
  bool tooLong = false;
  const int failure = platform::ReadWholeFile(CsvReadingsFile(), contents, kReadingsLimit, tooLong);
  // A missing file is no problem to report: nothing has been remembered yet.
  if (failure == platform::err::kFileNotFound) return {};
  if (failure != 0 || tooLong) {
    CsvReadings none;
    // Keeps SaveCsvReadings from replacing a file whose contents were never taken in.
    none.writable = false;
    none.problems.push_back(std::string(store::kCsvReadingsFileName) +
                            (tooLong ? " is too long to be ours" : " could not be read") +
                            "; no reading is remembered");
    return none;
  }
  return ParseCsvReadings(contents);
}

bool SaveCsvReadings(const CsvReadings& readings) {
  // Reported as success, so a caller sees no failure although nothing was written.
  if (!readings.writable) return true;
  const std::string path = CsvReadingsFile();
  const std::string text = TextOf(readings);
  std::string stored;
  bool tooLong = false;
  const int readFailure = platform::ReadWholeFile(path, stored, kReadingsLimit, tooLong);
  // Skips the write when the file already holds this text, or when there is no file and nothing to
  // put in one. Other read errors go on to the write, whose result is returned.
  if (readFailure == 0 ? stored == text
                       : readFailure == platform::err::kFileNotFound && text.empty())
    return true;
  return store::WriteFileBesideData(path, text);
}

bool RememberedReading(const CsvReadings& readings, const std::string& text, CsvReading& reading) {
  const std::vector<std::string> keys =
      CsvLineKeys(text, static_cast<size_t>(kMostLinesBeforeHeader));
  // The first line with a remembered key wins, and its index is the number of lines to skip: a
  // match on the third line gives i = 2 and skipLines = 2. `reading` is untouched when nothing
  // matches.
  for (size_t i = 0; i < keys.size(); ++i) {
    auto it = readings.byHeader.find(keys[i]);
    if (keys[i].empty() || it == readings.byHeader.end()) continue;
    reading = it->second;
    reading.mapping.headerLine = true;
    reading.mapping.skipLines = static_cast<int>(i);
    return true;
  }
  return false;
}

std::string HeaderKeyOf(const std::string& text, const CsvMapping& mapping) {
  if (!mapping.headerLine) return "";
  // With skipLines 2, three keys are asked for and the last is the header's. If the text has fewer
  // lines the result is "", which RememberReading turns down.
  const std::vector<std::string> keys =
      CsvLineKeys(text, static_cast<size_t>(mapping.skipLines) + 1);
  return keys.size() > static_cast<size_t>(mapping.skipLines) ? keys.back() : "";
}

bool RememberReading(CsvReadings& readings, const std::string& key, const CsvMapping& mapping,
                     const ReadSettings& settings) {
  if (key.empty()) return false;
  CsvReading reading;
  // Copied field by field so that skipLines is left out: it belongs to one file, not to the
  // header.
  reading.mapping.columns = mapping.columns;
  reading.mapping.dateOrder = mapping.dateOrder;
  reading.mapping.headerLine = true;
  reading.mapping.delimiter = mapping.delimiter == 0 ? ',' : mapping.delimiter;
  reading.settings = settings;
  auto it = readings.byHeader.find(key);
  // Compared as file lines, so true is returned only for a new key or a reading that would be
  // stored differently.
  if (it != readings.byHeader.end() && LineOf(key, it->second) == LineOf(key, reading))
    return false;
  readings.byHeader[key] = reading;
  return true;
}

// Gives both the stored columns item and the text shown by ReadingText, so a change for display
// also changes the file.
std::string ColumnsText(const CsvMapping& mapping) {
  std::string columns;
  for (const std::string& c : mapping.columns) columns += (columns.empty() ? "" : ",") + c;
  return columns;
}

std::string ReadingText(const CsvReading& reading) {
  const int above = LinesBeforeEntries(reading.mapping);
  const DecimalMark decimal = reading.settings.decimal;
  // A decimal mark or encoding left to the file adds nothing to the text; only a fixed choice is
  // named.
  return "columns " + ColumnsText(reading.mapping) + "; date order " + reading.mapping.dateOrder +
         (decimal == DecimalMark::Comma   ? "; decimal comma"
          : decimal == DecimalMark::Point ? "; decimal point"
                                          : "") +
         (reading.settings.encoding == TextEncoding::Windows1252 ? "; windows-1252"
          : reading.settings.encoding == TextEncoding::Utf8      ? "; utf-8"
                                                                 : "") +
         "; " + std::to_string(above) + (above == 1 ? " line" : " lines") + " above the entries";
}

}  // namespace utilities
