/*
 * Four full-screen commands write checks to the printer or a disk file and edit the layout that
 * says where each item falls. Each loads the layout, draws a form and hands it to the user, then
 * loops: a form function returns 0 once the answers are accepted, or non-zero after a refusal in
 * which the user has already corrected the form. Escape shows up as the text of field 1, so it is
 * tested before each check. The forms share the field tables in G.Layout and the scratch record
 * G.Record, so a field layout must be loaded before its fields are used. Real checks are marked as
 * printed only after they went out and the user confirmed the result.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "forms/ask.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "reports/macros.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "utilities/checkwriter.h"
#include "utilities/screens.h"

namespace utilities {

using state::FieldText;
using state::G;

namespace {

// The values are positions in kBatchLayout, counted from 1, so a field added or moved there must
// be renumbered here.
enum BatchField {
  kFirstNumberField = 1,
  kLastNumberField = 2,
  kBatchSubField = 3,
  kBatchOutputField = 4,
  kBatchFileField = 5,
};
// The field count comes first, then row, first column and last column for each field: 6,30,35 puts
// the first check number in row 6, columns 30 to 35. The prompts are printed at fixed rows and
// must move along with these.
const char* const kBatchLayout = " 5,6,30,35,7,30,35,8,30,32,10,30,30,11,30,37";

// Each date takes three neighbouring fields, 2 to 4 and 5 to 7. DatesTyped and DrawSelectForm walk
// them by adding to the first, so the two dates have to stay next to each other.
enum SelectField {
  kNumberField = 1,
  kFromDateField = 2,  // three fields each, in the date order
  kToDateField = 5,
  kSelectSubField = 8,
  kSelectOutputField = 9,
  kSelectFileField = 10,
};
// The date parts leave one column free between them: the first ends in column 31 and the next
// begins in 33, and DrawSelectForm puts a slash in column 32.
const char* const kSelectLayout =
    " 10,6,30,35,7,30,31,7,33,34,7,36,37,7,44,45,7,47,48,7,50,51,"
    "8,30,32,9,30,30,10,30,37";

enum TestField {
  kTestOutputField = 1,
  kTestFileField = 2,
};
const char* const kTestLayout = " 2,6,30,30,7,30,37";

// For each item the column field directly follows the row field, as 7 and 8 for the payee; the
// gaps in the numbering are those column fields. Drawing, reading and error placement all rely on
// row field plus 1.
enum LayoutField {
  kPerPageField = 1,
  kLinesField = 2,
  kFormFeedField = 3,
  kWordsDateField = 4,
  kDateRowField = 5,
  kPayeeRowField = 7,
  kFiguresRowField = 9,
  kWordsRowField = 11,
  kWordsWidthField = 13,
  kMemoRowField = 14,
  kControlsField = 16,
};
// Checks per page, lines per check, form feed, date in words, row and
// column of date, payee, figures, words with its width, memo; control
// codes.
const char* const kLayoutFormLayout =
    " 16,6,34,34,7,34,35,8,34,34,9,34,34,"
    "12,26,27,12,33,34,13,26,27,13,33,34,14,26,27,14,33,34,"
    "15,26,27,15,33,34,15,40,41,16,26,27,16,33,34,19,6,55";

const char* const kDefaultDiskName = "CHECKS";
// The list takes rows 12 to 22; its heading stands in row 11 and its page line in row 23, which is
// 12 + 11.
constexpr int kListFirstRow = 12;
constexpr int kListRows = 11;
// These rows overlap the check list, so a box wipes the list out and the list has to be drawn
// again if the form is to be used further.
constexpr int kFirstBoxRow = 12;  // the boxes below the forms
constexpr int kLastBoxRow = 23;

// Centres the title around column 41: the 17 characters of BATCH CHECK PRINT start at 41 - 8 = 33.
// It also replaces the shared help topics, so help follows the form now on screen.
void DrawHeading(const std::string& title, const std::string& helpTopics) {
  ui::DrawMainFrame(0);
  G.HelpTopics = helpTopics;
  ui::PrintAt(title, 4, 41 - static_cast<int>(title.size()) / 2, ui::kNormalColours);
}

// Serves three forms whose output fields lie in different rows. The rows come from G.Layout, so
// the caller must have loaded its own field layout first, or the prompts land where the previous
// form had its fields.
void DrawOutputFields(int outputField, int fileField) {
  const int row = G.Layout.FieldRow[static_cast<size_t>(outputField)];
  ui::PrintAt("Print to:", row, 6, ui::kNormalColours);
  ui::PrintAt("P = printer   D = disk file", row, 40, ui::kNormalColours);
  ui::PrintAt("Disk file name:", G.Layout.FieldRow[static_cast<size_t>(fileField)], 6,
              ui::kNormalColours);
  ui::PrintAt(".PWP in the data directory", G.Layout.FieldRow[static_cast<size_t>(fileField)], 40,
              ui::kNormalColours);
  // The printer is proposed, and the disk name is filled in beforehand so that typing D alone is
  // enough.
  forms::ShowInField(outputField, "P");
  forms::ShowInField(fileField, kDefaultDiskName);
}

// Where the checks go: the printer (diskFile "") or a .PWP file of the data
// path.
struct Output {
  // Full path of the file; empty is the sign for the printer throughout, also in the call of
  // WriteChecks.
  std::string diskFile;
  // The name without its directory, for messages only.
  std::string shownName;
};

// Returns 0 with `out` filled in, or the result of the refusal. The disk name is looked at only
// for D, so whatever stands in that field does not matter when printing.
int OutputFields(int outputField, int fileField, Output& out) {
  const std::string where = ui::FieldAnswer(outputField);
  if (where == "P") {
    // Clears both names, because the same Output is used again after a refusal and could still
    // hold a file from an earlier answer of D.
    out = {};
    return 0;
  }
  if (where != "D") return forms::Refuse("P OR D", outputField);
  std::string name = FieldText(fileField);
  if (reports::CleanMacroName(name) || name.empty())
    return forms::Refuse("BAD FILE NAME", fileField);
  // The user types the bare name and the extension is added here: CHECKS becomes CHECKS.PWP. The
  // data path is put directly in front, so it has to end in its own separator.
  out.shownName = name + ".PWP";
  out.diskFile = G.DataPath + out.shownName;
  return 0;
}

std::string SubAccountText(int sub) { return std::to_string(sub); }

int CheckNumberOf(const CheckEntry& check) { return ui::CInt(check.record.CheckNo); }

// The number is formatted to a fixed width and then trimmed, so that the currency symbol stands
// directly before the first digit.
std::string AmountText(double amount) {
  return G.Config.CurrencySymbol + ui::Trim(ui::Using("##,###,###.##", amount));
}

// One line for both the check list and the confirmation box. The heading printed by DrawCheckList
// is spaced by hand to match these columns, so a changed width here needs the same change there.
std::string CheckSummary(const CheckEntry& check) {
  const auto& r = check.record;
  return ui::Using("######", CheckNumberOf(check)) + "  " +
         ui::NumericDate(r.Month, r.Day, r.Year) + "  " + ui::Using("###", r.SubAcct) + "  " +
         r.Remark + ui::Using("##,###,###.##", r.Amount) + "    " + std::string(1, r.WriteCheck);
}

// A box of lines from row `top` down, over whatever the rows below the
// form held (an earlier box, the list).
void ShowBox(const std::vector<std::string>& lines, int top = kFirstBoxRow + 1) {
  // All twelve rows are blanked over the full width first, since a box with fewer lines would
  // otherwise leave the bottom of a taller one on the screen.
  for (int row = kFirstBoxRow; row <= kLastBoxRow; ++row)
    ui::PrintAt(std::string(80, ' '), row, 1, ui::kNormalColours);
  // The frame takes one row above and one below the text: three lines with top 13 give a frame
  // from row 13 to row 17 and text in rows 14 to 16.
  const int bottom = top + static_cast<int>(lines.size()) + 1;
  ui::DrawWindow(top, bottom, 4, 77, ui::kHighlightColours);
  // Each line is brought to 70 columns, 6 to 75, which keeps it within the frame's columns 4 and
  // 77.
  for (size_t i = 0; i < lines.size(); ++i)
    ui::PrintAt(ui::LSet(lines[i], 70), top + 1 + static_cast<int>(i), 6, ui::kHighlightColours);
}

// The last box of a command: it waits for a key so that the outcome can be read before the screen
// changes.
void ShowEnd(const std::vector<std::string>& lines) {
  ShowBox(lines);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

// Keeps the order and number of the checks, so they go out in the order the caller chose.
std::vector<CheckItems> ItemsOf(const std::vector<CheckEntry>& checks, const CheckLayout& layout) {
  std::vector<CheckItems> items;
  for (const CheckEntry& check : checks)
    items.push_back(ItemsOfCheck(check.record, check.memo, layout));
  return items;
}

std::string WhereWritten(const Output& out) {
  return out.diskFile.empty() ? "sent to the printer"
                              : "written to " + out.shownName + " in the data directory";
}

// After the checks went out: the user says whether they came out right,
// and those still marked for the check writer are marked as printed.
void OfferToMark(const std::vector<CheckEntry>& written, const Output& out) {
  // Checks are remembered by their record in the file and not by number, because several checks
  // may carry the same number. Those not marked Y are passed over: a check printed again by number
  // has nothing to change.
  std::vector<int32_t> marked;
  for (const CheckEntry& check : written)
    if (check.record.WriteCheck == 'Y') marked.push_back(check.fileRecord);
  const std::string what =
      written.size() == 1 ? "The check was " : std::to_string(written.size()) + " checks were ";
  // With nothing to mark there is no question to ask, and the command ends with the plain result.
  if (marked.empty()) {
    ShowEnd({what + WhereWritten(out) + "."});
    return;
  }
  ShowBox({what + WhereWritten(out) + ".",
           "Did everything come out right? Y marks them as printed (Write",
           "Check? N) and the next batch leaves them out; N keeps them for it."});
  // After N the records keep their Y, so a batch finds the same checks again, for instance after a
  // paper jam.
  if (!forms::AskYesNo("MARK AS PRINTED? (Y/N) ")) {
    ShowEnd({what + WhereWritten(out) + ".", "They were not marked as printed."});
    return;
  }
  // At this point the checks are already out, so a failure to mark them is reported separately
  // from the writing, which did succeed.
  if (MarkChecksPrinted(G.ActiveAccount, marked))
    ShowEnd({what + WhereWritten(out) + ".", "Marked as printed: the next batch leaves them out."});
  else
    ShowEnd({what + WhereWritten(out) + ".", "They could not be marked as printed."});
}

// ---- batch ----------------------------------------------------------------------------

void DrawBatchForm(const std::vector<CheckEntry>& checks) {
  DrawHeading("BATCH CHECK PRINT", "7376");
  // Must come before the calls of DrawOutputFields and ShowInField below, which look up the
  // fields' places in the layout loaded here.
  ui::LoadFieldLayoutLine(kBatchLayout);
  ui::PrintAt("First check number:", 6, 6, ui::kNormalColours);
  ui::PrintAt("Last check number:", 7, 6, ui::kNormalColours);
  ui::PrintAt("Sub-account:", 8, 6, ui::kNormalColours);
  ui::PrintAt("(a number, or ALL)", 8, 40, ui::kNormalColours);
  DrawOutputFields(kBatchOutputField, kBatchFileField);
  ui::PrintAt("The checks of these numbers entered with Write Check? Y are written,", 14, 6,
              ui::kNormalColours);
  ui::PrintAt("in number order.", 15, 6, ui::kNormalColours);
  // The numbers proposed: the lowest and the highest still to be written.
  int first = 0, last = 0;
  for (const CheckEntry& check : checks) {
    // The proposal covers only checks still marked Y in the sub-accounts now selected, so the user
    // can usually accept the range as it stands.
    if (check.record.WriteCheck != 'Y' || !InSubAccounts(check, G.SubAccountCode)) continue;
    const int number = CheckNumberOf(check);
    // Zero means that no number has been seen yet. For checks 105, 101 and 109 `first` goes 105,
    // 101, 101 and `last` ends at 109; without the test for zero the minimum would stay 0.
    first = first == 0 ? number : std::min(first, number);
    last = std::max(last, number);
  }
  // When no check waits, both fields stay blank instead of showing 0.
  forms::ShowInField(kFirstNumberField, first == 0 ? "" : std::to_string(first));
  forms::ShowInField(kLastNumberField, last == 0 ? "" : std::to_string(last));
  forms::ShowInField(kBatchSubField, SubAccountText(G.ActiveSubAccount));
}

// Filled step by step by CheckBatchForm. After a refusal it may hold a mixture of old and new
// answers, so it is used only once that function has returned 0.
struct BatchRequest {
  std::vector<CheckEntry> checks;
  // How many checks fell out because of their amount; it picks the refusal text and is shown in
  // the confirmation.
  int leftOut = 0;
  int first = 0, last = 0;
  Output out;
};

// Checks the fields one after the other and stops at the first refusal. The checks are gathered
// last, because that needs the accepted range and sub-accounts.
int CheckBatchForm(const std::vector<CheckEntry>& checks, BatchRequest& request) {
  if (int refused = forms::CheckNumberField(G.Record, kFirstNumberField)) return refused;
  // Both number fields are read through the same member of G.Record, so the first number must be
  // copied out before the second call overwrites it.
  request.first = ui::CInt(G.Record.CheckNo);
  if (int refused = forms::CheckNumberField(G.Record, kLastNumberField)) return refused;
  request.last = ui::CInt(G.Record.CheckNo);
  // Equal numbers are accepted: 101 to 101 asks for check 101 alone.
  if (request.last < request.first) return forms::Refuse("LAST BEFORE FIRST", kLastNumberField);
  std::string subAccounts;
  if (int refused = forms::SubAccountFields(kBatchSubField, kBatchSubField, subAccounts))
    return refused;
  if (int refused = OutputFields(kBatchOutputField, kBatchFileField, request.out)) return refused;
  request.checks = BatchChecks(checks, request.first, request.last, subAccounts, request.leftOut);
  // An empty result has two causes. If checks were left out, they exist but their amounts cannot
  // be written; otherwise none in the range is marked.
  if (request.checks.empty())
    return forms::Refuse(request.leftOut > 0 ? "NO AMOUNT TO WRITE" : "NO CHECKS MARKED Y",
                         kFirstNumberField);
  return 0;
}

// Needs at least one check, since it reads the first and the last; the form functions refuse an
// empty choice before it gets here. The numbers shown as a range are those of the first and last
// check in the order given.
bool ConfirmWriting(const std::vector<CheckEntry>& checks, int leftOut, const Output& out) {
  double total = 0;
  for (const CheckEntry& check : checks) total += check.record.Amount;
  const size_t count = checks.size();
  std::vector<std::string> lines = {
      std::to_string(count) + (count == 1 ? " check" : " checks") + " to write, numbers " +
      std::to_string(CheckNumberOf(checks.front())) + " to " +
      std::to_string(CheckNumberOf(checks.back())) + ", total " + AmountText(total) + "."};
  // At most three checks are listed, to keep the box short: five checks give three lines and "...
  // and 2 more".
  const size_t shown = std::min<size_t>(count, 3);
  for (size_t i = 0; i < shown; ++i) lines.push_back(CheckSummary(checks[i]));
  if (count > shown) lines.push_back("... and " + std::to_string(count - shown) + " more");
  if (leftOut > 0)
    lines.push_back(std::to_string(leftOut) + (leftOut == 1 ? " check" : " checks") +
                    " left out: no amount a check can carry.");
  // Only the printer needs forms to be loaded; a disk file does not.
  if (out.diskFile.empty())
    lines.push_back("Load the forms: the first one is for check " +
                    std::to_string(CheckNumberOf(checks.front())) + ".");
  // The box starts one row higher than usual to make room. At its fullest it has seven lines and
  // ends in row 20.
  ShowBox(lines, kFirstBoxRow);
  return forms::AskYesNo("WRITE THEM? (Y/N) ");
}

// Shows how many checks are to go out and, when the user agrees, writes
// them and asks about the marks.
void ConfirmAndWrite(const CheckLayout& layout, const std::vector<CheckEntry>& checks,
                     int leftOut, const Output& out) {
  // Answering N ends the command with nothing written and no record changed.
  if (!ConfirmWriting(checks, leftOut, out)) return;
  // When writing fails the question about marking is skipped, so every check keeps its mark and
  // can be written again.
  if (!WriteChecks(layout, ItemsOf(checks, layout), G.Config.PrinterDevice, out.diskFile)) {
    ShowEnd({"The checks were not written; none is marked as printed."});
    return;
  }
  OfferToMark(checks, out);
}

// ---- one check -------------------------------------------------------------------------

std::vector<CheckEntry> InNumberOrder(std::vector<CheckEntry> checks) {
  // The stable sort leaves checks with equal numbers in the order they were read, and PrintOneOf
  // later offers them in that same order.
  std::stable_sort(checks.begin(), checks.end(), [](const CheckEntry& a, const CheckEntry& b) {
    return a.record.CheckNo < b.record.CheckNo;
  });
  return checks;
}

void DrawCheckList(const std::vector<CheckEntry>& checks, int page) {
  // Starts one row above the list so that the heading row is cleared as well, and takes away any
  // box that covered the list.
  for (int row = kListFirstRow - 1; row <= kLastBoxRow; ++row)
    ui::PrintAt(std::string(80, ' '), row, 1, ui::kNormalColours);
  if (checks.empty()) {
    ui::PrintAt("This account holds no checks.", kListFirstRow, 6, ui::kNormalColours);
    return;
  }
  // Rounds up to whole pages: 23 checks at 11 a page give (23 + 10) / 11 = 3.
  const int pages = (static_cast<int>(checks.size()) + kListRows - 1) / kListRows;
  ui::PrintAt("Number   Date     Sub  Pay to                          Amount  Write",
              kListFirstRow - 1, 6, ui::kNormalColours);
  ui::PrintAt("Page " + std::to_string(page + 1) + " of " + std::to_string(pages) + "  PgDn/PgUp",
              kListFirstRow + kListRows, 58, ui::kNormalColours);
  for (int i = 0; i < kListRows; ++i) {
    // Pages count from 0, so page 1 begins with the check at index 11.
    const size_t at = static_cast<size_t>(page * kListRows + i);
    // The last page may be partly filled; the rows below were blanked above.
    if (at >= checks.size()) break;
    ui::PrintAt(CheckSummary(checks[at]), kListFirstRow + i, 6, ui::kNormalColours);
  }
}

void DrawSelectForm(const std::vector<CheckEntry>& list, int page) {
  DrawHeading("SELECTED CHECK PRINT", "7476");
  ui::LoadFieldLayoutLine(kSelectLayout);
  ui::PrintAt("Check number:", 6, 6, ui::kNormalColours);
  ui::PrintAt("(blank for a range of dates)", 6, 38, ui::kNormalColours);
  ui::PrintAt("Or checks dated from:", 7, 6, ui::kNormalColours);
  ui::PrintAt("to", 7, 40, ui::kNormalColours);
  ui::PrintAt(G.Config.DateStyle, 7, 54, ui::kNormalColours);
  ui::PrintAt("Sub-account:", 8, 6, ui::kNormalColours);
  ui::PrintAt("(a number, or ALL)", 8, 40, ui::kNormalColours);
  DrawOutputFields(kSelectOutputField, kSelectFileField);
  forms::ShowInField(kNumberField, "");
  // Both dates are drawn the same way: three blank fields, then a slash after the first and the
  // second but not after the third.
  for (int first : {kFromDateField, kToDateField}) {
    for (int f = first; f < first + 3; ++f) forms::ShowInField(f, "");
    for (int f = first; f < first + 2; ++f)
      ui::PrintAt("/", 7, G.Layout.FieldLastCol[static_cast<size_t>(f)] + 1, ui::kNormalColours);
  }
  forms::ShowInField(kSelectSubField, SubAccountText(G.ActiveSubAccount));
  DrawCheckList(list, page);
}

// What the Selected form chose: every check of one number (printed one
// at a time), or the checks of a range of dates (printed together).
struct Selection {
  bool byDates = false;
  std::vector<CheckEntry> checks;
  // Has a meaning only for a range of dates; a choice by number does not set it.
  int leftOut = 0;
  Output out;
};

// A single filled field out of the six counts as a date. A half-typed date is therefore refused as
// a bad date and not as an empty form.
bool DatesTyped() {
  for (int f = kFromDateField; f < kToDateField + 3; ++f)
    if (!ui::Trim(FieldText(f)).empty()) return true;
  return false;
}

// The date of the three fields from `field` as its day number; 0 when it
// is a date, else the field where the corrected form was left.
int DateFields(int field, float& day) {
  int result = 0;
  // The three parts of the date arrive in G.Record, from where the day number is worked out. The
  // next date overwrites them, so the result is handed back before another date is read.
  ui::CheckDate(result, field, field + 1, field + 2);
  if (result != 0) return result;
  day = ui::DayNumberOf(G.Record.Month, G.Record.Day, G.Record.Year);
  return 0;
}

int CheckSelectForm(const std::vector<CheckEntry>& list, Selection& s) {
  // Exactly one of the two ways of choosing must be used; both together and neither are refused
  // before any value is read.
  const bool numberTyped = !ui::Trim(FieldText(kNumberField)).empty();
  s.byDates = DatesTyped();
  if (numberTyped && s.byDates) return forms::Refuse("NOT NUMBER AND DATES", kNumberField);
  if (!numberTyped && !s.byDates) return forms::Refuse("CHECK NO. OR DATES", kNumberField);
  int number = 0;
  float firstDay = 0, lastDay = 0;
  if (numberTyped) {
    if (int refused = forms::CheckNumberField(G.Record, kNumberField)) return refused;
    number = ui::CInt(G.Record.CheckNo);
  } else {
    if (int refused = DateFields(kFromDateField, firstDay)) return refused;
    if (int refused = DateFields(kToDateField, lastDay)) return refused;
    // The same day at both ends is allowed and means that one day.
    if (lastDay < firstDay) return forms::Refuse("BAD END DATE", kToDateField);
  }
  std::string subAccounts;
  if (int refused = forms::SubAccountFields(kSelectSubField, kSelectSubField, subAccounts))
    return refused;
  if (int refused = OutputFields(kSelectOutputField, kSelectFileField, s.out)) return refused;
  if (s.byDates) {
    s.checks = DatedChecks(list, firstDay, lastDay, subAccounts, s.leftOut);
    if (s.checks.empty())
      return forms::Refuse(s.leftOut > 0 ? "NO AMOUNT TO WRITE" : "NO CHECKS IN THE DATES",
                           kFromDateField);
    return 0;
  }
  // The same Selection is used again after a refusal, so checks found by an earlier attempt are
  // thrown away first. The search by number does not look at the Write Check mark, which lets a
  // printed check be printed again.
  s.checks.clear();
  for (const CheckEntry& check : list)
    if (CheckNumberOf(check) == number && InSubAccounts(check, subAccounts))
      s.checks.push_back(check);
  if (s.checks.empty()) return forms::Refuse("NO SUCH CHECK", kNumberField);
  // Only a lone match is refused for its amount. Among several, PrintOneOf passes over those that
  // cannot be printed and offers the others.
  if (!PrintableAmount(s.checks.front().record.Amount) && s.checks.size() == 1)
    return forms::Refuse("NO AMOUNT TO WRITE", kNumberField);
  return 0;
}

// Shows each check of the number in turn until the user prints one. True
// when one was printed (the command is done).
bool PrintOneOf(const std::vector<CheckEntry>& matches, const CheckLayout& layout,
                const Output& out) {
  for (size_t i = 0; i < matches.size(); ++i) {
    const CheckEntry& check = matches[i];
    if (!PrintableAmount(check.record.Amount)) continue;
    // Made once and then both shown and written, so what the user agrees to is exactly what goes
    // out.
    const CheckItems items = ItemsOfCheck(check.record, check.memo, layout);
    std::vector<std::string> lines = {
        "Check " + std::to_string(CheckNumberOf(check)) + " of " + items.date + ", sub-account " +
            std::to_string(check.record.SubAcct) + ", Write Check? " +
            std::string(1, check.record.WriteCheck),
        "Pay to: " + items.payee, "Amount: " + items.figures, items.words};
    if (!items.memo.empty()) lines.push_back("Memo: " + items.memo);
    // The position counts all checks with the number, also those passed over for their amount: if
    // the first of three cannot be printed, the user sees "Check 2 of 3" first.
    if (matches.size() > 1)
      lines.push_back("Check " + std::to_string(i + 1) + " of " + std::to_string(matches.size()) +
                      " with this number: N shows the next.");
    ShowBox(lines, kFirstBoxRow);
    if (!forms::AskYesNo("PRINT IT? (Y/N) ")) continue;
    // A failed write also returns true: its message has been shown and the command is over, so the
    // next check is not offered.
    if (!WriteChecks(layout, {items}, G.Config.PrinterDevice, out.diskFile)) {
      ShowEnd({"The check was not written."});
      return true;
    }
    OfferToMark({check}, out);
    return true;
  }
  // No check was printed, because each was declined or passed over; the caller goes back to the
  // form.
  return false;
}

// ---- the layout form ------------------------------------------------------------------

int RowFieldOf(LayoutPart part) {
  switch (part) {
    case LayoutPart::Date:
      return kDateRowField;
    case LayoutPart::Payee:
      return kPayeeRowField;
    case LayoutPart::Figures:
      return kFiguresRowField;
    case LayoutPart::Words:
      return kWordsRowField;
    case LayoutPart::Memo:
      return kMemoRowField;
    default:
      return kPerPageField;
  }
}

// Finds the field in which to leave the cursor for a problem. An item's column lies one after its
// row: for the payee that is 7 + 1 = 8. Anything without a field of its own falls back to the
// first field.
int FieldOf(const LayoutProblem& problem) {
  switch (problem.value) {
    case LayoutValue::Count:
      return kPerPageField;
    case LayoutValue::Lines:
      return kLinesField;
    case LayoutValue::Row:
      return RowFieldOf(problem.part);
    case LayoutValue::Column:
      return RowFieldOf(problem.part) + 1;
    case LayoutValue::Width:
      return kWordsWidthField;
    case LayoutValue::Codes:
      return kControlsField;
    default:
      return kPerPageField;
  }
}

// Ties an item's place in CheckLayout, by member pointer, to its row field. Drawing and reading
// both go through kPlaceFields, so an item added to that table is covered by both loops;
// RowFieldOf needs its own case.
struct PlaceFields {
  CheckPlace CheckLayout::*place;
  int rowField;
};
const PlaceFields kPlaceFields[] = {{&CheckLayout::date, kDateRowField},
                                    {&CheckLayout::payee, kPayeeRowField},
                                    {&CheckLayout::figures, kFiguresRowField},
                                    {&CheckLayout::words, kWordsRowField},
                                    {&CheckLayout::memo, kMemoRowField}};

// Puts the stored values into the same fields that CheckLayoutForm reads back; a value shown here
// but not read there could not be changed by the user.
void DrawLayoutForm(const CheckLayout& layout) {
  DrawHeading("CHANGE CHECK CONFIGURATION", "76");
  ui::LoadFieldLayoutLine(kLayoutFormLayout);
  ui::PrintAt("Checks per page (1 or 3):", 6, 6, ui::kNormalColours);
  ui::PrintAt("Lines per check:", 7, 6, ui::kNormalColours);
  ui::PrintAt("Form feed per page (Y/N):", 8, 6, ui::kNormalColours);
  ui::PrintAt("Date in words (Y/N):", 9, 6, ui::kNormalColours);
  ui::PrintAt("Row   Column  Width", 11, 25, ui::kNormalColours);
  ui::PrintAt("Date:", 12, 6, ui::kNormalColours);
  ui::PrintAt("Pay to:", 13, 6, ui::kNormalColours);
  ui::PrintAt("Amount in figures:", 14, 6, ui::kNormalColours);
  ui::PrintAt("Amount in words:", 15, 6, ui::kNormalColours);
  ui::PrintAt("Memo:", 16, 6, ui::kNormalColours);
  ui::PrintAt("Row 0 leaves an item out.", 12, 48, ui::kNormalColours);
  ui::PrintAt("Row 1 is the first line", 13, 48, ui::kNormalColours);
  ui::PrintAt("of a check.", 14, 48, ui::kNormalColours);
  ui::PrintAt("Printer control codes, sent before each check:", 18, 6, ui::kNormalColours);
  ui::PrintAt("decimal codes 0 to 255 with commas between them, as 27,64", 20, 6,
              ui::kNormalColours);
  forms::ShowInField(kPerPageField, std::to_string(layout.checksPerPage));
  forms::ShowInField(kLinesField, std::to_string(layout.linesPerCheck));
  forms::ShowInField(kFormFeedField, layout.formFeed ? "Y" : "N");
  forms::ShowInField(kWordsDateField, layout.dateInWords ? "Y" : "N");
  for (const PlaceFields& p : kPlaceFields) {
    forms::ShowInField(p.rowField, std::to_string((layout.*p.place).row));
    forms::ShowInField(p.rowField + 1, std::to_string((layout.*p.place).column));
  }
  forms::ShowInField(kWordsWidthField, std::to_string(layout.wordsWidth));
  forms::ShowInField(kControlsField, layout.controls);
}

// Checks nothing itself; the limits are tested together in CheckLayoutProblem.
int NumberIn(int field) { return ui::CInt(ui::Val(FieldText(field))); }

// `value` keeps its old content when the answer is refused.
int YesNoField(int field, bool& value) {
  const std::string answer = ui::FieldAnswer(field);
  if (answer != "Y" && answer != "N") return forms::Refuse("Y OR N", field);
  value = answer == "Y";
  return 0;
}

int CheckLayoutForm(CheckLayout& layout) {
  // Values go straight into the caller's layout, so a refusal can leave it partly changed. That
  // does no harm, because each further pass reads every field again and Escape drops the layout
  // without saving it.
  layout.checksPerPage = NumberIn(kPerPageField);
  layout.linesPerCheck = NumberIn(kLinesField);
  if (int refused = YesNoField(kFormFeedField, layout.formFeed)) return refused;
  if (int refused = YesNoField(kWordsDateField, layout.dateInWords)) return refused;
  for (const PlaceFields& p : kPlaceFields) {
    (layout.*p.place).row = NumberIn(p.rowField);
    (layout.*p.place).column = NumberIn(p.rowField + 1);
  }
  layout.wordsWidth = NumberIn(kWordsWidthField);
  layout.controls = ui::Trim(FieldText(kControlsField));
  // The layout is judged as a whole once all fields are read, and a part other than None tells
  // which item is at fault.
  const LayoutProblem problem = CheckLayoutProblem(layout);
  if (problem.part != LayoutPart::None) return forms::Refuse(problem.message, FieldOf(problem));
  return 0;
}

}  // namespace

void BatchCheckPrint() {
  const CheckLayout layout = LoadCheckLayout();
  std::vector<CheckEntry> checks;
  // When the checks cannot be read the command ends here, before a form is drawn.
  ui::AbandonUnless(ReadChecks(G.ActiveAccount, checks));
  DrawBatchForm(checks);
  BatchRequest request;
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  // The form is opened once, above the loop. Each refusal lets the user correct it, so the next
  // round only tests for Escape and checks the answers again.
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return;
    if (CheckBatchForm(checks, request) == 0) break;
  }
  ConfirmAndWrite(layout, request.checks, request.leftOut, request.out);
}

void SelectedCheckPrint() {
  const CheckLayout layout = LoadCheckLayout();
  std::vector<CheckEntry> checks;
  ui::AbandonUnless(ReadChecks(G.ActiveAccount, checks));
  const std::vector<CheckEntry> list = InNumberOrder(checks);
  // At least one page even for an empty list, since the paging below divides by this number.
  const int pages = std::max(1, (static_cast<int>(list.size()) + kListRows - 1) / kListRows);
  int page = 0;
  DrawSelectForm(list, page);
  for (;;) {
    int field = kNumberField;
    ui::EditForm("$", field);
    const std::string result = FieldText(1);
    if (result == ui::kEscResult) return;
    if (result == ui::kPgDnResult || result == ui::kPgUpResult) {
      // Paging wraps at both ends. PgUp adds pages - 1 instead of subtracting 1, which keeps the
      // value from going below 0: from page 0 of 3 it gives (0 + 2) % 3 = 2.
      page = (page + (result == ui::kPgDnResult ? 1 : pages - 1)) % pages;
      DrawCheckList(list, page);
      continue;
    }
    // A new Selection each time the form is opened, so nothing is carried over from a number whose
    // checks were all declined.
    Selection selection;
    bool refused = true;
    while (refused) {
      if (FieldText(1) == ui::kEscResult) return;
      refused = CheckSelectForm(list, selection) != 0;
    }
    // A range of dates ends the command whatever the answer; only a check chosen by number leads
    // back to the form.
    if (selection.byDates) {
      ConfirmAndWrite(layout, selection.checks, selection.leftOut, selection.out);
      return;
    }
    if (PrintOneOf(selection.checks, layout, selection.out)) return;
    // The boxes of PrintOneOf covered the list, so its current page is drawn again before the form
    // reopens.
    DrawCheckList(list, page);
  }
}

void TestCheckPrint() {
  const CheckLayout layout = LoadCheckLayout();
  DrawHeading("TEST PRINT", "7576");
  ui::LoadFieldLayoutLine(kTestLayout);
  DrawOutputFields(kTestOutputField, kTestFileField);
  ui::PrintAt("A test check shows where each item falls on the form: X marks the", 10, 6,
              ui::kNormalColours);
  ui::PrintAt("date, the payee, the amount in words and the memo, 9s the figures.", 11, 6,
              ui::kNormalColours);
  ui::PrintAt(std::to_string(layout.checksPerPage) +
                  (layout.checksPerPage == 1 ? " check" : " checks") + " a page, " +
                  std::to_string(layout.linesPerCheck) + " lines a check" +
                  (layout.formFeed ? ", a form feed after each page." : ", no form feeds."),
              13, 6, ui::kNormalColours);
  Output out;
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return;
    if (OutputFields(kTestOutputField, kTestFileField, out) == 0) break;
  }
  // Writes one pattern through the same WriteChecks and layout as real checks, so positions agree.
  // It belongs to no record, and nothing is marked afterwards.
  if (!WriteChecks(layout, {TestPatternItems(layout)}, G.Config.PrinterDevice, out.diskFile)) {
    ShowEnd({"The test check was not written."});
    return;
  }
  ShowEnd({"The test check was " + WhereWritten(out) + "."});
}

void ChangeCheckLayout() {
  // A working copy: the stored layout changes only through SaveCheckLayout below. The other
  // commands load the layout when they start, so they pick up a change the next time they are run.
  CheckLayout layout = LoadCheckLayout();
  DrawLayoutForm(layout);
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return;
    if (CheckLayoutForm(layout) == 0) break;
  }
  if (SaveCheckLayout(layout))
    ShowEnd({"The check configuration is saved in " + std::string(kCheckLayoutFile) +
                 " in the data directory.",
             "Make a Test print before printing real checks."});
  else
    ShowEnd({"The check configuration was not saved; the old one stays."});
}

}  // namespace utilities
