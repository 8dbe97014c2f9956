/*
 * Prints checks from an account's check entries onto paper forms and keeps the layout of those
 * forms in a text file. A layout is loaded, or typed elsewhere and checked here, then ReadChecks
 * collects the entries, BatchChecks or DatedChecks choose among them, and ItemsOfCheck turns an
 * entry into texts. CheckTexts lays these out through CheckLines, and WriteChecks sends the result
 * to a printer or a disk file. MarkChecksPrinted is a separate step for the caller once the checks
 * are out, since writing them changes no entry. The data path and the configuration come from the
 * shared state G; errors are shown through ui::Guarded or a message box, and callers see false.
 */
#include "utilities/checkwriter.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/files.h"
#include "platform/system.h"
#include "reports/engine.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/rewrite.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace utilities {

using state::G;

namespace {

// Also the length of the line buffers CheckLines makes; PlaceText relies on the two being equal.
constexpr int kLastColumn = 80;
// The message "LINES: 1 TO 99" in CheckLayoutProblem spells this number out, so the two change
// together.
constexpr int kMaxLinesPerCheck = 99;
constexpr int kMinWordsWidth = 20;
constexpr int kBadPrinter = 68;
// The scales in WholeInWords end at billions and a group holds at most 999, which makes 999
// billion and its remainder the limit.
constexpr long long kLargestWordsCents = 99999999999999;  // 999,999,999,999.99
// The figures: room for 99,999,999.99, which no single entry reaches (a
// split check's lines could add up to more).
const char* const kFiguresMask = "**##,###,###.##";
// 9999999999 cents are 99,999,999.99. This is lower than the limit for the words, so an amount
// that passes PrintableAmount has words too.
constexpr long long kLargestCheckCents = 9999999999;
const std::string kLineEnd = "\r\n";

// ---- amounts in words ---------------------------------------------------------------

const std::array<const char*, 20> kOnes = {
    "Zero",     "One",     "Two",     "Three",     "Four",     "Five",    "Six",
    "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// Indexed by the tens digit. The first two are blank because numbers below 20 take their whole
// word from kOnes.
const std::array<const char*, 10> kTens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                           "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// 1..999 in words.
std::string HundredsInWords(int n) {
  // 342 gives "Three Hundred", leaves 42, and adds "Forty-Two". For 0 the result is empty, so
  // callers leave out a group that is zero.
  std::string words;
  auto add = [&words](const std::string& w) { words += (words.empty() ? "" : " ") + w; };
  if (n >= 100) add(std::string(kOnes[static_cast<size_t>(n / 100)]) + " Hundred");
  n %= 100;
  if (n >= 20) {
    std::string tens = kTens[static_cast<size_t>(n / 10)];
    // A round ten such as 40 gets no hyphen and no "Zero".
    if (n % 10 != 0) tens += std::string("-") + kOnes[static_cast<size_t>(n % 10)];
    add(tens);
  } else if (n > 0) {
    add(kOnes[static_cast<size_t>(n)]);
  }
  return words;
}

// Splits the number into groups of three digits from the top. 1,002,015 gives "One Million",
// leaves 2,015, gives "Two Thousand", leaves 15, and ends with "Fifteen". The number must stay
// below 1,000 billion, or the first group would be too large for HundredsInWords; AmountInWords
// checks this beforehand.
std::string WholeInWords(long long n) {
  if (n == 0) return kOnes[0];
  static const std::array<std::pair<long long, const char*>, 3> kScales = {
      {{1000000000LL, " Billion"}, {1000000LL, " Million"}, {1000LL, " Thousand"}}};
  std::string words;
  auto add = [&words](const std::string& w) { words += (words.empty() ? "" : " ") + w; };
  for (const auto& [scale, name] : kScales) {
    if (n >= scale) {
      add(HundredsInWords(static_cast<int>(n / scale)) + name);
      n %= scale;
    }
  }
  if (n > 0) add(HundredsInWords(static_cast<int>(n)));
  return words;
}

// The amount in cents as PRINT USING rounds it, so that the words always
// say what the figures beside them show (2.675 is 2.68 in both). -1 for an
// amount the figures cannot show.
long long Cents(double amount) {
  // Written as a negated test so that a value that is not a number is refused along with the
  // negative ones: it fails every comparison.
  if (!(amount >= 0)) return -1;
  const std::string shown = ui::Using("###############.##", amount);
  long long cents = 0;
  // The mask gives two decimals, so reading the digits and passing over the blanks and the point
  // yields cents: "2.68" becomes 268. PRINT USING puts a percent sign before a number too wide for
  // its mask.
  for (char c : shown) {
    if (c == '%') return -1;
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return cents;
}

// ---- the layout file ----------------------------------------------------------------

// A whole number written with digits only (blanks around it allowed).
bool WholeNumber(const std::string& text, int& value) {
  const std::string digits = ui::Trim(text);
  // Six digits at most keep std::stoi within the range of an int. On failure the value is left as
  // it was; a sign or a decimal point fails as well.
  if (digits.empty() || digits.size() > 6) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoi(digits);
  return true;
}

// Takes either case with blanks around it; any other answer leaves the value unchanged.
bool YesNo(const std::string& text, bool& value) {
  const std::string answer = ui::Upper(ui::Trim(text));
  if (answer != "Y" && answer != "N") return false;
  value = answer == "Y";
  return true;
}

std::string Letter(bool yes) { return yes ? "Y" : "N"; }

// Ties an item's name in the layout file to its place in CheckLayout, its part in a LayoutProblem
// and its text in CheckItems. The members are pointers to members, so one loop over the table
// serves any layout or set of items.
struct PlaceItem {
  const char* name;
  CheckPlace CheckLayout::*place;
  LayoutPart part;
  std::string CheckItems::*text;
};
// The names are compared after the file's name has been put in upper case, so they must be upper
// case here. The order is that of the lines FormatCheckLayout writes and of the checks in
// CheckLayoutProblem.
const std::array<PlaceItem, 5> kPlaceItems = {
    {{"DATE", &CheckLayout::date, LayoutPart::Date, &CheckItems::date},
     {"PAY TO", &CheckLayout::payee, LayoutPart::Payee, &CheckItems::payee},
     {"FIGURES", &CheckLayout::figures, LayoutPart::Figures, &CheckItems::figures},
     {"WORDS", &CheckLayout::words, LayoutPart::Words, &CheckItems::words},
     {"MEMO", &CheckLayout::memo, LayoutPart::Memo, &CheckItems::memo}}};

// One line of the file into the layout; false when it cannot be read.
bool ReadLayoutLine(const std::vector<std::string>& items, CheckLayout& layout) {
  // May change the layout before it returns false, for example when the row is good and the column
  // is not. ParseCheckLayout therefore passes a copy and drops it on failure.
  if (items.empty()) return false;
  const std::string name = ui::Upper(ui::Trim(items[0]));
  const size_t values = items.size() - 1;
  if (name == "CHECKS PER PAGE") return values == 1 && WholeNumber(items[1], layout.checksPerPage);
  if (name == "LINES PER CHECK") return values == 1 && WholeNumber(items[1], layout.linesPerCheck);
  if (name == "FORM FEED") return values == 1 && YesNo(items[1], layout.formFeed);
  if (name == "DATE IN WORDS") return values == 1 && YesNo(items[1], layout.dateInWords);
  if (name == "CONTROL CODES") {
    // Kept as typed; whether the codes are numbers from 0 to 255 is left to CheckLayoutProblem.
    layout.controls = values == 1 ? ui::Trim(items[1]) : "";
    return values == 1;
  }
  for (const PlaceItem& item : kPlaceItems) {
    if (name != item.name) continue;
    // The words carry their wrapping width as a third value: row 8, column 5, width 70 by default.
    const size_t wanted = item.part == LayoutPart::Words ? 3 : 2;
    CheckPlace& place = layout.*item.place;
    if (values != wanted) return false;
    if (!WholeNumber(items[1], place.row) || !WholeNumber(items[2], place.column)) return false;
    return wanted == 2 || WholeNumber(items[3], layout.wordsWidth);
  }
  return false;
}

// Puts back the defaults of the part a problem concerns.
void RestoreDefaults(CheckLayout& layout, LayoutPart part) {
  // The defaults are the member initializers of CheckLayout, so a new default is set there and
  // nowhere else.
  const CheckLayout defaults;
  switch (part) {
    case LayoutPart::Page:
      // Both page values go back together, even when one of them was good.
      layout.checksPerPage = defaults.checksPerPage;
      layout.linesPerCheck = defaults.linesPerCheck;
      break;
    case LayoutPart::Words:
      layout.words = defaults.words;
      layout.wordsWidth = defaults.wordsWidth;
      break;
    case LayoutPart::Controls:
      layout.controls = defaults.controls;
      break;
    case LayoutPart::None:
      break;
    default:
      // Date, payee, figures and memo each have just a place to restore, which the table finds.
      for (const PlaceItem& item : kPlaceItems)
        if (item.part == part) layout.*item.place = defaults.*item.place;
  }
}

// Blank lines are kept, so that an index into the result still gives the line number named in the
// damage message. A last line without a line end counts too.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string CheckLayoutPath() { return platform::ResolveCase(G.DataPath + kCheckLayoutFile); }

void ShowDamagedLayout(const std::string& problem) {
  ui::DrawWindow(9, 15, 8, 73, ui::kMessageColours);
  ui::PrintAt(ui::LSet("The check layout in " + std::string(kCheckLayoutFile) + " is damaged:", 62),
              10, 10, ui::kMessageColours);
  ui::PrintAt(ui::LSet(problem + ".", 62), 11, 10, ui::kMessageColours);
  ui::PrintAt(ui::LSet("The standard layout is used for what could not be read.", 62), 12, 10,
              ui::kMessageColours);
  ui::PrintAt(ui::LSet("Look at the layout with Change configuration and save it.", 62), 13, 10,
              ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO GO ON", 25);
}

// ---- what goes on a check -----------------------------------------------------------

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// For January 5, 2003 the orders give 05/01/2003 for 1, 2003/01/05 for 2 and 01/05/2003 for any
// other value. In words the day has no leading zero.
std::string CheckDate(const store::EntryRecord& r, bool inWords) {
  const int year = ui::FullYear(r.Year);
  if (inWords)
    return ui::MonthName(r.Month) + " " + std::to_string(r.Day) + ", " + std::to_string(year);
  const std::string month = TwoDigits(r.Month), day = TwoDigits(r.Day), full = std::to_string(year);
  switch (G.Config.DateOrder) {
    case 1:
      return day + "/" + month + "/" + full;
    case 2:
      return full + "/" + month + "/" + day;
    default:
      return month + "/" + day + "/" + full;
  }
}

// The amount in figures, its blanks filled with asterisks so nothing can
// be written in front of it.
std::string Figures(double amount) {
  return G.Config.CurrencySymbol + ui::Using(kFiguresMask, amount);
}

// The words cut into rows of at most `width` characters at blanks.
std::vector<std::string> WrapWords(const std::string& words, size_t width) {
  std::vector<std::string> rows;
  std::string rest = words;
  while (rest.size() > width) {
    // The search starts at index `width`, one past the last character that fits, so a row that
    // fills the width exactly is not cut short. With width 20, "One Hundred Twenty-Three and
    // 45/100" becomes "One Hundred", "Twenty-Three and" and "45/100".
    size_t cut = rest.rfind(' ', width);
    // A word longer than the row is cut through. This also makes the cut at least one character,
    // given a width of 1 or more, so the loop ends.
    if (cut == std::string::npos || cut == 0) cut = width;
    rows.push_back(rest.substr(0, cut));
    rest = ui::LTrim(rest.substr(cut));
  }
  // There is at least one row, an empty one when the words are empty.
  rows.push_back(rest);
  return rows;
}

// Row 0 means the item is left out, and rows below the check are dropped, which is how wrapped
// words stop at its last line. The text overwrites characters in place, so a line must already be
// kLastColumn long; column 62 starts at index 61.
void PlaceText(std::vector<std::string>& lines, int row, int column, const std::string& text) {
  if (row < 1 || row > static_cast<int>(lines.size()) || column < 1) return;
  std::string& line = lines[static_cast<size_t>(row - 1)];
  for (size_t i = 0; i < text.size() && column - 1 + static_cast<int>(i) < kLastColumn; ++i)
    line[static_cast<size_t>(column - 1) + i] = text[i];
}

// The file's size in bytes; false (error shown) when it cannot be told.
bool FileSize(const std::string& path, int64_t& size) {
  platform::FileHandle handle = -1;
  const bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    int error = platform::OpenFile(path, platform::OpenMode::Read, handle);
    if (error == 0) error = platform::FileLength(handle, size);
    platform::CloseFile(handle);
    return error;
  });
  return ok;
}

void ShowPartRecord() {
  ui::DrawWindow(9, 13, 8, 73, ui::kMessageColours);
  ui::PrintAt(ui::LSet("The checking file ends in part of a record, so the checks", 62), 10, 10,
              ui::kMessageColours);
  ui::PrintAt(ui::LSet("were not marked as printed. Setup, Reformat data repairs it.", 62), 11, 10,
              ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO GO ON", 25);
}

}  // namespace

// ---- the layout ---------------------------------------------------------------------

LayoutProblem CheckLayoutProblem(const CheckLayout& layout) {
  // Returns the first fault it meets. The page values come first because the rows are then
  // measured against linesPerCheck.
  if (layout.checksPerPage != 1 && layout.checksPerPage != 3)
    return {LayoutPart::Page, LayoutValue::Count, "1 OR 3 CHECKS A PAGE"};
  if (layout.linesPerCheck < 1 || layout.linesPerCheck > kMaxLinesPerCheck)
    return {LayoutPart::Page, LayoutValue::Lines, "LINES: 1 TO 99"};
  // The test pattern fills every item to its full width; the words wrap at
  // their own width, checked below. The message is short enough for the
  // status area with its frame ("PAY TO TOO WIDE").
  const CheckItems widest = TestPatternItems(layout);
  for (const PlaceItem& item : kPlaceItems) {
    const CheckPlace& place = layout.*item.place;
    // Row 0 is valid. Such an item skips the width test below, but its column must still be from 1
    // to 80.
    if (place.row < 0 || place.row > layout.linesPerCheck)
      return {item.part, LayoutValue::Row, "ROW NOT ON THE CHECK"};
    if (place.column < 1 || place.column > kLastColumn)
      return {item.part, LayoutValue::Column, "COLUMN: 1 TO 80"};
    // The date at column 62 is 10 wide in numbers and ends at 71; in words it is 18 wide and ends
    // at 79, so switching dateInWords can make a place too wide.
    const auto width = static_cast<int>((widest.*item.text).size());
    if (item.part != LayoutPart::Words && place.row > 0 && place.column + width - 1 > kLastColumn)
      return {item.part, LayoutValue::Column, std::string(item.name) + " TOO WIDE"};
  }
  // One message serves for a width under 20 and for words that run past the edge. The defaults end
  // at 5 + 70 - 1 = 74.
  if (layout.wordsWidth < kMinWordsWidth ||
      layout.words.column + layout.wordsWidth - 1 > kLastColumn)
    return {LayoutPart::Words, LayoutValue::Width, "WORDS PAST COLUMN 80"};
  std::string bytes;
  // Just the verdict counts here; WriteChecks parses the codes again for their bytes.
  if (!ParseControlCodes(layout.controls, bytes))
    return {LayoutPart::Controls, LayoutValue::Codes, "CODES 0-255, COMMAS"};
  return {};
}

bool ParseControlCodes(const std::string& typed, std::string& bytes) {
  // "27,64" gives the two bytes 27 and 64. When an item fails, the bytes before it remain in the
  // result, so use them on true alone.
  bytes.clear();
  if (ui::Trim(typed).empty()) return true;
  for (const std::string& item : ui::SplitCommas(typed)) {
    int code = 0;
    if (!WholeNumber(item, code) || code > 255) return false;
    bytes += static_cast<char>(code);
  }
  return true;
}

std::string FormatCheckLayout(const CheckLayout& layout) {
  // The names written here and in the table must match those ReadLayoutLine looks for, or a saved
  // value would be reported as damage on the next load.
  auto number = [](const char* name, int value) {
    return store::QuotedItem(name) + "," + std::to_string(value);
  };
  auto text = [](const char* name, const std::string& value) {
    return store::QuotedItem(name) + "," + store::QuotedItem(value);
  };
  std::vector<std::string> lines = {number("CHECKS PER PAGE", layout.checksPerPage),
                                    number("LINES PER CHECK", layout.linesPerCheck),
                                    text("FORM FEED", Letter(layout.formFeed)),
                                    text("DATE IN WORDS", Letter(layout.dateInWords))};
  for (const PlaceItem& item : kPlaceItems) {
    const CheckPlace& place = layout.*item.place;
    std::string line = number(item.name, place.row) + "," + std::to_string(place.column);
    if (item.part == LayoutPart::Words) line += "," + std::to_string(layout.wordsWidth);
    lines.push_back(line);
  }
  // The codes go out as one quoted text because they contain commas; reading expects a single
  // value for them.
  lines.push_back(text("CONTROL CODES", layout.controls));
  return store::JoinLines(lines);
}

CheckLayout ParseCheckLayout(const std::string& text, std::string& problem) {
  problem.clear();
  // Starting from the defaults gives a missing line its default value. When an item appears twice,
  // the later readable line wins.
  CheckLayout layout;
  const std::vector<std::string> lines = TextLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (ui::Trim(lines[i]).empty()) continue;
    // Read into a copy, so that a line which fails halfway changes nothing.
    CheckLayout attempt = layout;
    if (ReadLayoutLine(store::ReadItems(lines[i]), attempt)) {
      layout = attempt;
    } else if (problem.empty()) {
      problem = "line " + std::to_string(i + 1) + " cannot be read";
    }
  }
  // Values that were read but do not hold together: the part they concern
  // goes back to its defaults, one part after the other.
  for (int round = 0; round < 8; ++round) {
    const LayoutProblem fault = CheckLayoutProblem(layout);
    if (fault.part == LayoutPart::None) break;
    // The first problem found is the one told, so a line that could not be read takes precedence
    // over values that do not fit.
    if (problem.empty())
      problem = "it holds values that do not fit a check (" + fault.message + ")";
    RestoreDefaults(layout, fault.part);
  }
  return layout;
}

CheckLayout LoadCheckLayout() {
  const std::string path = CheckLayoutPath();
  // No file is an ordinary state and brings up no message.
  if (!platform::FileExists(path)) return {};
  std::string text;
  if (!ui::Guarded(ui::Recovery::Routine, [&] { return platform::ReadTextFile(path, text); }))
    return {};
  std::string problem;
  CheckLayout layout = ParseCheckLayout(text, problem);
  if (!problem.empty()) ShowDamagedLayout(problem);
  return layout;
}

bool SaveCheckLayout(const CheckLayout& layout) {
  const std::string path = CheckLayoutPath();
  const std::string text = FormatCheckLayout(layout);
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(platform::WriteTextFileAtomic(path, text));
  });
}

// ---- what goes on a check -----------------------------------------------------------

std::string AmountInWords(double amount) {
  // 1002.05 becomes 100205 cents, then "One Thousand Two" and, through TwoDigits, "05/100". The -1
  // that Cents returns for an amount it cannot show ends up as "" too.
  const long long cents = Cents(amount);
  if (cents < 0 || cents > kLargestWordsCents) return "";
  return WholeInWords(cents / 100) + " and " + TwoDigits(static_cast<int>(cents % 100)) + "/100";
}

CheckItems ItemsOfCheck(const store::EntryRecord& check, const std::string& memo,
                        const CheckLayout& layout) {
  // The payee is the entry's Remark. Figures and words both come from the same Amount, and Cents
  // rounds as the figures do, so they agree on the form.
  CheckItems items;
  items.date = CheckDate(check, layout.dateInWords);
  items.payee = ui::RTrim(check.Remark);
  items.figures = Figures(check.Amount);
  items.words = AmountInWords(check.Amount);
  items.memo = ui::RTrim(memo);
  return items;
}

CheckItems TestPatternItems(const CheckLayout& layout) {
  CheckItems items;
  // Nine marks stand for the month because September, the longest name, has nine letters.
  items.date = layout.dateInWords ? "XXXXXXXXX XX, XXXX" : "XX/XX/XXXX";
  items.payee = std::string(25, 'X');
  // The mask sets the width, so any amount that fits it takes the same room as this one.
  items.figures = G.Config.CurrencySymbol + ui::Using(kFiguresMask, 9999999.99);
  // CheckLayoutProblem calls this before it has checked wordsWidth, so a zero or negative width
  // must not reach the string constructor.
  items.words = std::string(static_cast<size_t>(std::max(layout.wordsWidth, 1)), 'X');
  items.memo = std::string(store::kMemoLength, 'X');
  return items;
}

std::vector<std::string> CheckLines(const CheckLayout& layout, const CheckItems& items) {
  // Full-width blank lines, as PlaceText needs them; the trailing blanks are cut once all items
  // are in place.
  std::vector<std::string> lines(static_cast<size_t>(std::max(layout.linesPerCheck, 0)),
                                 std::string(kLastColumn, ' '));
  PlaceText(lines, layout.date.row, layout.date.column, items.date);
  PlaceText(lines, layout.payee.row, layout.payee.column, items.payee);
  PlaceText(lines, layout.figures.row, layout.figures.column, items.figures);
  // PlaceText alone would not leave the words out: with row 0 the second wrapped row would land on
  // row 1.
  if (layout.words.row > 0) {
    const auto rows = WrapWords(items.words, static_cast<size_t>(std::max(layout.wordsWidth, 1)));
    for (size_t i = 0; i < rows.size(); ++i)
      PlaceText(lines, layout.words.row + static_cast<int>(i), layout.words.column, rows[i]);
  }
  // Placed last, so the memo wins where items overlap.
  PlaceText(lines, layout.memo.row, layout.memo.column, items.memo);
  for (std::string& line : lines) line = ui::RTrim(line);
  return lines;
}

std::vector<std::string> CheckTexts(const CheckLayout& layout,
                                    const std::vector<CheckItems>& checks) {
  std::vector<std::string> texts;
  const size_t perPage = static_cast<size_t>(std::max(layout.checksPerPage, 1));
  for (size_t i = 0; i < checks.size(); ++i) {
    std::string text;
    for (const std::string& line : CheckLines(layout, checks[i])) text += line + kLineEnd;
    // With 3 checks a page and 5 checks, the form feeds follow the third and the fifth. A single
    // condition covers both cases, so a full last page does not get two.
    if (layout.formFeed && ((i + 1) % perPage == 0 || i + 1 == checks.size())) text += '\f';
    texts.push_back(text);
  }
  return texts;
}

bool WriteChecks(const CheckLayout& layout, const std::vector<CheckItems>& checks,
                 const std::string& device, const std::string& diskFile) {
  const std::vector<std::string> texts = CheckTexts(layout, checks);
  // A disk file takes precedence; the device is not looked at then.
  if (!diskFile.empty()) {
    std::string text;
    for (const std::string& t : texts) text += t;
    return ui::Guarded(ui::Recovery::Routine, [&] {
      return ui::WriteFailureNumber(platform::WriteTextFileAtomic(diskFile, text));
    });
  }
  if (!reports::IsPrinterPort(device)) {
    ui::ErrorHandler(kBadPrinter);
    return false;
  }
  std::string controls;
  ParseControlCodes(layout.controls, controls);
  std::string job;
  // The codes are repeated before each check and stay outside PrinterText, which is given the text
  // alone. The whole run is gathered first and goes out in one call.
  for (const std::string& t : texts) job += controls + platform::PrinterText(t);
  return ui::Guarded(ui::Recovery::Routine,
                     [&] { return platform::SendBytesToPrinter(device, job); });
}

// ---- the checks of an account -------------------------------------------------------

bool ReadChecks(int account, std::vector<CheckEntry>& checks) {
  // Cleared first, so a missing file gives an empty list. After a failed read the list may hold
  // the checks found so far and should not be used.
  checks.clear();
  const std::string path = platform::ResolveCase(G.DataPath + store::EntryFileName(account));
  if (!platform::FileExists(path)) return true;
  store::RecordReader file;
  if (!file.Open(path, store::kEntrySize)) return false;
  for (int64_t r = store::kFirstDataRecord; r <= file.Count(); ++r) {
    CheckEntry check;
    if (!file.Read(r, check.record)) return false;
    if (check.record.Kind != store::kCheck) continue;
    // Record numbers count from 1. This is the number MarkChecksPrinted expects back.
    check.fileRecord = static_cast<int32_t>(r);
    const char link = check.record.LinkMark;
    store::EntryRecord first, second;
    // A linked memo follows its check directly and may take two records. The bounds are tested
    // before each read, because the check or its first memo record can be the last in the file.
    if ((link == 'M' || link == 'B') && r < file.Count()) {
      if (!file.Read(r + 1, first)) return false;
      const bool secondThere = r + 1 < file.Count();
      if (secondThere && !file.Read(r + 2, second)) return false;
      // The link mark alone is not enough: the next record must be a memo, otherwise the check
      // keeps an empty one.
      if (first.Kind == store::kMemo)
        check.memo = ui::RTrim(store::MemoText(first, secondThere ? &second : nullptr));
    }
    checks.push_back(check);
  }
  return true;
}

bool PrintableAmount(double amount) {
  // The test is on rounded cents, so 0.004 becomes 0 and is refused, as is the -1 for negative
  // amounts.
  const long long cents = Cents(amount);
  return cents >= 1 && cents <= kLargestCheckCents;
}

bool InSubAccounts(const CheckEntry& check, const std::string& subAccounts) {
  // The size is tested as well because the code for all sub-accounts is a zero byte, which a
  // std::string can hold like any other.
  if (subAccounts.size() == 1 && subAccounts[0] == '\0') return true;
  // A record without a sub-account belongs to the first, as posting has it.
  const int sub = check.record.SubAcct == 0 ? 1 : check.record.SubAcct;
  // Codes are byte values, not digits: sub-account 2 matches the byte 2, not the character "2".
  return subAccounts.find(static_cast<char>(sub)) != std::string::npos;
}

namespace {

// The checks `wanted` takes, of the sub-accounts in `subAccounts`, in
// check-number order (file order for equal numbers); those whose amount
// cannot be printed are counted in `leftOut`.
template <typename Wanted>
std::vector<CheckEntry> ChecksToWrite(const std::vector<CheckEntry>& checks,
                                      const std::string& subAccounts, int& leftOut,
                                      Wanted wanted) {
  leftOut = 0;
  std::vector<CheckEntry> chosen;
  for (const CheckEntry& check : checks) {
    if (!wanted(check.record) || !InSubAccounts(check, subAccounts)) continue;
    // Reached after the other two tests, so leftOut counts just the checks that would otherwise
    // have been written.
    if (!PrintableAmount(check.record.Amount)) {
      ++leftOut;
      continue;
    }
    chosen.push_back(check);
  }
  // A stable sort is what keeps equal check numbers in file order.
  std::stable_sort(chosen.begin(), chosen.end(), [](const CheckEntry& a, const CheckEntry& b) {
    return a.record.CheckNo < b.record.CheckNo;
  });
  return chosen;
}

}  // namespace

std::vector<CheckEntry> BatchChecks(const std::vector<CheckEntry>& checks, int first, int last,
                                    const std::string& subAccounts, int& leftOut) {
  return ChecksToWrite(checks, subAccounts, leftOut, [&](const store::EntryRecord& r) {
    // An int converts to double without rounding, so both ends of the range stay exact.
    const double number = r.CheckNo;
    return r.WriteCheck == 'Y' && number >= first && number <= last;
  });
}

std::vector<CheckEntry> DatedChecks(const std::vector<CheckEntry>& checks, float firstDay,
                                    float lastDay, const std::string& subAccounts, int& leftOut) {
  return ChecksToWrite(checks, subAccounts, leftOut, [&](const store::EntryRecord& r) {
    const float day = ui::DayNumberOf(r.Month, r.Day, r.Year);
    return day >= firstDay && day <= lastDay;
  });
}

bool MarkChecksPrinted(int account, const std::vector<int32_t>& fileRecords) {
  // Nothing to mark counts as success and leaves the file alone.
  if (fileRecords.empty()) return true;
  const std::string name = store::EntryFileName(account);
  const std::string path = platform::ResolveCase(G.DataPath + name);
  int64_t size = 0;
  if (!FileSize(path, size)) return false;
  if (size % store::kEntrySize != 0) {
    // The rewrite carries whole records only: it would cut the rest off.
    ShowPartRecord();
    return false;
  }
  // The entry file is closed first, because the commit below replaces the file on disk.
  store::CloseEntryFile();
  store::RecordReader old;
  if (!old.Open(path, store::kEntrySize)) return false;
  // A set gives a quick lookup for each record and makes repeated numbers harmless.
  const std::set<int64_t> wanted(fileRecords.begin(), fileRecords.end());
  store::Rewrite change(G.DataPath);
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  if (out == nullptr) return false;
  // Starts at record 1, not at kFirstDataRecord, because the new file must also carry the records
  // ahead of the data.
  for (int64_t r = 1; r <= old.Count(); ++r) {
    store::RecordBytes bytes{};
    if (!old.Read(r, bytes)) return false;
    const bool marked = wanted.count(r) != 0;
    store::EntryRecord record = store::DecodeEntry(bytes);
    // The number alone is not trusted: a record that is not a check marked Y is copied unchanged,
    // so marking the same list twice alters nothing more. Records left alone keep their bytes
    // without passing through EncodeEntry.
    if (marked && r >= store::kFirstDataRecord && record.Kind == store::kCheck &&
        record.WriteCheck == 'Y') {
      record.WriteCheck = 'N';
      bytes = store::EncodeEntry(record);
    }
    if (!out->Put(bytes)) return false;
  }
  // The reader lets go of the old file before Commit replaces it. The returns above come before
  // Commit, so they leave the old file in place.
  old.Close();
  return change.Commit();
}

}  // namespace utilities
