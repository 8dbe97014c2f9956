#pragma once
// What the three import readers (importcsv, importofx, importqif) share:
// the download's text made UTF-8, the dates and amounts as banks write
// them, and the step that turns the fields a reader found into the lines
// and problems of an ImportFile. A reader only finds fields; every date
// and amount is read here, so the three formats read them alike.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/exchange.h"
#include "utilities/importlines.h"

namespace utilities::importread {

std::string Lower(std::string_view text);
std::string_view TrimView(std::string_view text);
bool IsDigit(char ch);
// True when `name` is `upper` in any letter case (tag names of OFX).
bool SameName(std::string_view name, std::string_view upper);

// The download as UTF-8 without a byte-order mark: `text` views `input`
// where it is UTF-8 already, else `converted`, its Windows-1252 bytes made
// UTF-8 (a note says so). False, with the problem added to `file`, for
// text in no encoding that can be told (UTF-16, NUL bytes, bytes that
// Windows-1252 leaves undefined, or not UTF-8 when UTF-8 was asked for).
bool DecodeText(const std::string& input, TextEncoding encoding, std::string& converted,
                std::string_view& text, ImportFile& file);

// A date of three numbers in `order` ("mdy", "dmy", "ymd") separated by
// '/', '-', '.' or '\'' (QIF writes 1/5'03), or with the month's name
// ("05 Mar 2024", "Mar 5, 2024", "5-MAR-24"); a first part of four digits
// is always the year (ISO dates); a time after the date ("T10:22:00",
// " 10:22") is passed over. Two-digit years read as the program reads
// stored years.
bool ParseDate(std::string_view text, std::string_view order, Date& date);
// The problem of a line whose `date` was to be read in `order` when the
// file's dates all read in `fits`.
std::string InTheFilesDateOrder(std::string_view fits, std::string_view order,
                                std::string_view date);
bool IsDateOrder(std::string_view order);

// A check number: digits only (leading zeros allowed), at most 999999;
// 0 for anything else.
int64_t CheckNumberOf(std::string_view text);

// UTF-8 text as the register's code page holds it: a character it lacks
// becomes its nearest plain letter or sign ("Š" S, "’" ', "€" EUR), else
// '?'; `changed` (when given) is set when any did.
std::string StoredText(std::string_view utf8, bool* changed = nullptr);

// One amount text of a line and what it says of the sign: 0 as written,
// -1 money out whatever its sign (a debit column), +1 money in (a credit
// column).
struct AmountPart {
  std::string text;
  int sign = 0;
};

// A transaction as a reader found it: the line with its texts, and the
// date and amount texts still to be read.
struct FoundLine {
  ImportLine line;
  std::string date;
  std::vector<AmountPart> amounts;  // summed; none: no amount given
  bool needsAmount = true;          // false: no amount text means 0
  std::string problem;              // set by the reader: the line is refused with it
};

// How amounts are written: as banks write them in CSV and QIF (thousands
// separators allowed, the decimal mark the file's own), or as OFX writes
// them (one decimal mark, either '.' or ',', and no thousands separator).
enum class AmountStyle { Banks, Ofx };

// The lines read so far, held or handed on: how many, the first one's line
// in the file, and whether any of them is money out.
struct LinesRead {
  size_t count = 0;
  int firstLine = 0;
  bool moneyOut = false;
};

// A reader's lines handed on one at a time instead of held, so that a
// long download is never held as lines (the command line's import). What a
// reading over the text does with each line: note what its amounts say of
// the decimal mark (`voting`), and read it and hand it to `take` as
// FinishLines would have kept it, with the mark the votes of an earlier
// reading showed (or the one given). A first reading that votes may read
// the lines as it goes with a decimal point (`guessing`), the mark of most
// files: when the votes say so too (GuessedRight), that reading stands.
// `order` and `style` are the ones the reader gives FinishLines.
struct LineStream {
  bool voting = true;
  bool guessing = false;
  DecimalMark decimal = DecimalMark::FromFile;  // the one given
  std::string order = "mdy";
  AmountStyle style = AmountStyle::Banks;
  std::function<void(ImportLine&&)> take;
  // Filled as the lines go by:
  bool point = false, comma = false;           // amounts with a decimal point, comma
  std::vector<ImportProblem> problems, notes;  // the reading's, into the file at the end
  LinesRead read;                              // of this reading
  bool dropped = false;                        // DropLines: none of them is taken after all
  bool undated = false;                        // a date `order` cannot read
  // A reading that only checks whether `checkedOrder` reads every date
  // (`allDated`): nothing is read or handed on.
  std::string checkedOrder;
  bool allDated = true;
  // Set: the file's dates are in this order, not `order`; every line is
  // refused as FinishLines refuses held lines in the wrong order.
  std::string filesOrder;
};
// Whether the lines a guessing reading handed on were read with the mark
// the file's amounts show.
bool GuessedRight(const LineStream& stream);

// What a reader found so far. Each found line's ImportLine goes straight
// into `lines` and its texts still to be read into `texts` beside it, so
// the lines are held once, not as found lines and then again as lines.
struct LineTexts {
  std::string date;
  std::vector<AmountPart> amounts;
  bool needsAmount = true;
  std::string problem;
};
struct FoundLines {
  std::vector<ImportLine> lines;
  std::vector<LineTexts> texts;  // texts[i] belongs to lines[i]
  LineStream* stream = nullptr;  // set: the lines are handed on, not held
  void Add(FoundLine&& found);
};

LinesRead LinesReadOf(const ImportFile& file, const FoundLines& found);
// No line of the file is taken after all (held or handed on).
void DropLines(ImportFile& file, FoundLines& found);

// Reads an amount of the file that is no line's (a statement's closing
// balance) by the rule of its style, with the decimal mark `settings`
// gives or the amounts of `found` show; "" or the reason it is refused.
std::string ReadOtherAmount(const std::string& text, const FoundLines& found,
                            const ReadSettings& settings, AmountStyle style, int64_t& cents);

// Reads the dates and amounts of `found` into lines of `file` (in order);
// a line that cannot be read exactly is a problem of its line. The
// decimal mark of a Banks file is the one `settings` gives, else the one
// its amounts show (a line whose amount could be read either way when the
// others do not tell is refused). An amount with more than two decimals is
// rounded to cents, half away from zero, and a note says so; so does a
// payee or note with characters the register's code page lacks. When
// `order` cannot read some dates and exactly one other order reads them
// all, every line is refused with a problem naming that order. The
// problems end up in line order.
void FinishLines(ImportFile& file, FoundLines& found, std::string_view order,
                 const ReadSettings& settings, AmountStyle style);

}  // namespace utilities::importread
