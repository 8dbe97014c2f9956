#pragma once
// The check writer: checks printed from the check entries (kind C) of an
// account on the user's check forms, with the layout of the forms kept in
// CHECKS.PW7 in the data path.
//
// Which checks a batch prints. A check is entered with "Write Check?" Y
// when the check writer is to print it; a check written by hand keeps N.
// A batch prints the checks of its number range that are marked Y, and a
// check the user confirms as printed goes back to N, so the next batch
// does not print it a second time. Selected check print prints any check,
// marked or not (a spoiled form printed again), one by its number or
// all of a range of dates.
#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace utilities {

// ---- the layout of the check forms ------------------------------------------------

constexpr const char* kCheckLayoutFile = "CHECKS.PW7";

// Where an item goes on a check: row 1 is the first line of the check,
// column 1 the first printing column. Row 0 leaves the item out.
struct CheckPlace {
  int row = 0;
  int column = 1;
};

struct CheckLayout {
  int checksPerPage = 3;  // 1 or 3 checks on a page of forms
  int linesPerCheck = 22;
  bool formFeed = true;      // a form feed after each page
  bool dateInWords = false;  // "January 5, 2003" instead of numbers
  CheckPlace date{3, 62};
  CheckPlace payee{6, 12};
  CheckPlace figures{6, 64};
  CheckPlace words{8, 5};
  int wordsWidth = 70;  // the amount in words wraps onto the next row past this
  CheckPlace memo{13, 8};
  std::string controls;  // printer control codes as typed: "27,64"
};

// What is wrong with a layout: the item it concerns, which of its values,
// and the status-area message the form shows ("" when nothing is wrong).
enum class LayoutPart { None, Page, Date, Payee, Figures, Words, Memo, Controls };
enum class LayoutValue { None, Count, Lines, Row, Column, Width, Codes };
struct LayoutProblem {
  LayoutPart part = LayoutPart::None;
  LayoutValue value = LayoutValue::None;
  std::string message;
};
LayoutProblem CheckLayoutProblem(const CheckLayout& layout);

// The control codes typed as decimal numbers 0..255 separated by commas
// ("27, 64"; blank for none) as the bytes they stand for. False when an
// item is not such a number.
bool ParseControlCodes(const std::string& typed, std::string& bytes);

// CHECKS.PW7 as text (quoted item names and their values, CR LF lines) and
// back. Reading is tolerant: a line that is damaged or missing, or a
// layout that does not hold together, leaves the defaults for what it
// concerns, and `problem` names the first fault ("" for a whole file).
std::string FormatCheckLayout(const CheckLayout& layout);
CheckLayout ParseCheckLayout(const std::string& text, std::string& problem);

// The layout of the data path's CHECKS.PW7: the defaults when there is
// none; a damaged file is said in a box (a key goes on) and gives the
// defaults for what could not be read.
CheckLayout LoadCheckLayout();
// Writes CHECKS.PW7 atomically; false when it could not be written (the
// error has been shown, the old file stays).
bool SaveCheckLayout(const CheckLayout& layout);

// ---- what goes on a check ----------------------------------------------------------

// The amount in words, with the cents as a fraction: 123.45 gives "One
// Hundred Twenty-Three and 45/100". Rounded to the cent; amounts outside
// 0 .. 999,999,999,999.99 give "".
std::string AmountInWords(double amount);

// The items of one check, as CP437 text.
struct CheckItems {
  std::string date, payee, figures, words, memo;
};

// The items of a check entry (`memo` its memo text, CP437), in the date
// order and currency symbol of the configuration.
CheckItems ItemsOfCheck(const store::EntryRecord& check, const std::string& memo,
                        const CheckLayout& layout);
// The alignment pattern of Test print: every item filled to its full width
// with marks that show where it starts and ends.
CheckItems TestPatternItems(const CheckLayout& layout);

// The lines of one check (linesPerCheck of them, trailing blanks cut):
// every item at its row and column, cut at column 80; the words go on the
// next rows when they are wider than wordsWidth.
std::vector<std::string> CheckLines(const CheckLayout& layout, const CheckItems& items);

// Each check as it goes on paper: its lines with CR LF, and a form feed
// after the last check of each page when form feeds are on (the last check
// of the run ends its page too).
std::vector<std::string> CheckTexts(const CheckLayout& layout,
                                    const std::vector<CheckItems>& checks);

// Sends the checks to the printer `device` through the spooler, each
// preceded by the control codes as raw bytes, or, when `diskFile` is not
// empty, writes their text to that file (without the control codes, as
// reports do). False when they did not go out (the error has been shown).
bool WriteChecks(const CheckLayout& layout, const std::vector<CheckItems>& checks,
                 const std::string& device, const std::string& diskFile);

// ---- the checks of an account --------------------------------------------------------

struct CheckEntry {
  store::EntryRecord record;
  int32_t fileRecord = 0;
  std::string memo;  // CP437, trailing blanks cut; "" for none
};

// Every check (kind C) of the checking file of `account`, in file order.
// A missing file holds none. False (error shown) when it could not be read.
bool ReadChecks(int account, std::vector<CheckEntry>& checks);

// True when the check's amount can be written on a form: at least a cent
// and at most 99,999,999.99, what the figures have room for.
bool PrintableAmount(double amount);

// True when `check` belongs to the sub-accounts of `subAccounts`: a list of
// sub-account codes, or the one code 0 for all of them.
bool InSubAccounts(const CheckEntry& check, const std::string& subAccounts);

// The checks a batch writes: numbers first..last inclusive, of the
// sub-accounts in `subAccounts`, marked "Y", in check-number order (file
// order for equal numbers). Checks whose amount cannot be printed are
// counted in `leftOut` instead.
std::vector<CheckEntry> BatchChecks(const std::vector<CheckEntry>& checks, int first, int last,
                                    const std::string& subAccounts, int& leftOut);

// The checks dated `firstDay` .. `lastDay` inclusive (day numbers of
// ui::DayNumberOf), of the sub-accounts in `subAccounts`, marked or not, in
// check-number order (file order for equal numbers). Checks whose amount
// cannot be printed are counted in `leftOut` instead.
std::vector<CheckEntry> DatedChecks(const std::vector<CheckEntry>& checks, float firstDay,
                                    float lastDay, const std::string& subAccounts, int& leftOut);

// Marks the checks at the file records `fileRecords` of the checking file
// of `account` as printed: their "Write Check?" Y becomes N. The file is
// rewritten as a whole and replaced at once (store::Rewrite), so either
// every mark is made or none. False (error shown) when it could not be.
bool MarkChecksPrinted(int account, const std::vector<int32_t>& fileRecords);

}  // namespace utilities
