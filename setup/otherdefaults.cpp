/*
 * Runs a full-screen form for the saved defaults and writes them only when every changed field
 * passes its check. EditOtherDefaults reads the stored values once, draws them, and loops over
 * edit, check and save until the save succeeds or Esc is pressed. The Checker starts from the
 * stored values and replaces just the fields whose text differs from what was shown, so an
 * untouched field keeps its stored value even if that value would be refused when typed. Drawing
 * and comparing both use TextsOf, and field positions come from one layout text; the text arrays
 * are indexed by field number, starting at 1.
 */
#include "setup/otherdefaults.h"

#include <algorithm>
#include <string>

#include "forms/ask.h"
#include "forms/fields.h"
#include "platform/files.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace setup {

using state::FieldText;
using state::G;

namespace {

// MadeDataPath also uses the row above this one, for the line that names the path.
constexpr int kMessageRow = 20;
constexpr int kLabelCol = 4;
constexpr int kHintCol = 34;

// Where field `field` is in the layout: its row, first and last column.
struct Place {
  int row, first, last;
};
// Item 0 of the layout belongs to no field; from item 1 on, each field has three: field 1 uses
// items 1 to 3, field 2 items 4 to 6. `field` must be at least 1.
Place PlaceOf(int field) {
  const std::vector<std::string> items = ui::SplitCommas(kOtherDefaultsLayout);
  auto at = [&](int i) { return ui::CInt(ui::Val(items[static_cast<size_t>(i)])); };
  const int base = 1 + 3 * (field - 1);
  return {at(base), at(base + 1), at(base + 2)};
}

// Both end columns belong to the field: columns 30 to 33 make a width of 4.
size_t WidthOf(int field) {
  const Place p = PlaceOf(field);
  return static_cast<size_t>(p.last - p.first + 1);
}

// Empty text is not a number, and neither is one with a sign or a decimal point.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number typed into a field; -1 when the field holds anything else.
int WholeNumber(const std::string& text) {
  // The limit of four characters keeps std::stoi from overflowing and the result within int16_t.
  // "0016" gives 16, "00016" gives -1.
  return AllDigits(text) && text.size() <= 4 ? std::stoi(text) : -1;
}

// A path as the file stores it: this system's separators, a final "/";
// "" stays "" (the directory Pennwise starts in).
std::string StoredPath(const std::string& typed) {
  std::string path = platform::LocalPath(typed);
  // Empty text is tested first, because back() may not be called on an empty string.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The position in this list is what gets saved as DateOrder, so the entries must keep their order.
const char* const kDateStyles[] = {"[MM/DD/YY]", "[DD/MM/YY]", "[YY/MM/DD]"};

// The date order of a style as typed ("dd/mm/yy" and "[DD/MM/YY]" alike);
// -1 for none of the three.
int DateOrderOf(const std::string& typed) {
  // "dd / mm / yy" becomes "DD/MM/YY", then "[DD/MM/YY]", and matches at 1. Empty text ends as
  // "[]" and matches none; adding the front bracket first also guarantees that back() has a
  // character to look at.
  std::string style = ui::Upper(typed);
  style.erase(std::remove(style.begin(), style.end(), ' '), style.end());
  if (style.empty() || style.front() != '[') style = "[" + style;
  if (style.back() != ']') style += "]";
  for (int order = 0; order < 3; ++order)
    if (style == kDateStyles[order]) return order;
  return -1;
}

// The form lengths and page lengths a printer page can sensibly have; 0
// keeps the program's own (66 and 55 lines).
constexpr int kMinFormLength = 10, kMinLinesPerPage = 5, kMaxPageLines = 255;

// Checks one set of typed texts against the values shown. Each check returns false through Refuse
// at the first fault, and the result then carries the field and its messages. Made for a single
// Run, since the checks write their values into result_ as they go.
class Checker {
 public:
  Checker(const OtherDefaultsTexts& texts, const frame::ConfigValues& shown)
      : texts_(texts), shownTexts_(TextsOf(shown)) {
    result_.values = shown;
  }

  // The chain stops at the first refusal, so one fault is reported at a time. CheckPaths must come
  // before CheckAccounts, which looks up sub-accounts in the data path just accepted. After a
  // refusal the values may be partly updated, so a caller must look at `field` before using them.
  OtherDefaultsCheck Run() {
    CheckPaths() && CheckPort() && CheckAccounts() && CheckDateStyle() && CheckCurrency() &&
        CheckPageSizes() && CheckLetters() && CheckBackupDays();
    return result_;
  }

 private:
  std::string Typed(int field) const { return ui::Trim(texts_[static_cast<size_t>(field)]); }
  // The shown text is cut to the field's width before comparing, because the form can hold no
  // more. Without that, a stored path of 60 characters in a field of 45 would count as changed and
  // be saved cut short.
  bool Changed(int field) const {
    const std::string& shown = shownTexts_[static_cast<size_t>(field)];
    return Typed(field) != ui::Trim(shown.substr(0, std::min(shown.size(), WidthOf(field))));
  }
  // Returns false so that a check can report and stop in one statement.
  bool Refuse(int field, const std::string& message, const std::string& brief) {
    result_.field = field;
    result_.message = message;
    result_.brief = brief;
    return false;
  }

  // The two paths are treated differently: a missing data path is accepted and flagged for
  // creation, while a program path must already exist and hold the program. Blank passes for both.
  bool CheckPaths() {
    frame::ConfigValues& v = result_.values;
    if (Changed(kDataPathField)) {
      const std::string path = StoredPath(Typed(kDataPathField));
      // The file keeps texts in double quotes.
      if (path.find('"') != std::string::npos)
        return Refuse(kDataPathField, "A path cannot hold a double quote.", "BAD PATH");
      v.DefaultDataPath = path;
      // Only noted here; the directory is made later, by EditOtherDefaults, once the other fields
      // have passed.
      result_.createDataPath = !path.empty() && !platform::DirectoryExists(path);
    }
    if (Changed(kSystemPathField)) {
      const std::string path = StoredPath(Typed(kSystemPathField));
      if (path.find('"') != std::string::npos)
        return Refuse(kSystemPathField, "A path cannot hold a double quote.", "BAD PATH");
      if (!path.empty() && !platform::DirectoryExists(path))
        return Refuse(kSystemPathField, "That program path does not exist.", "NO SUCH PATH");
      if (!path.empty() && !platform::FileExists(platform::FindSystemFile(path, "PENNWISE.EXE")))
        return Refuse(kSystemPathField,
                      "PENNWISE.EXE is not in that program path: Pennwise would not start from it.",
                      "NO PENNWISE.EXE");
      v.DefaultSystemPath = path;
    }
    return true;
  }

  bool CheckPort() {
    if (!Changed(kPortField)) return true;
    std::string port = Typed(kPortField);
    if (port.size() != 1 || port[0] < '1' || port[0] > '3')
      return Refuse(kPortField, "Printer port: 1 (PRN), 2 (LPT2:) or 3 (LPT3:).", "PORT 1, 2 OR 3");
    // The field shows the port without its colon, which is put back here: "2" is looked up as
    // "2:".
    result_.values.PrinterDevice = frame::DeviceOf(port + ":");
    return true;
  }

  bool CheckAccounts() {
    frame::ConfigValues& v = result_.values;
    if (Changed(kAccountField)) {
      const int account = WholeNumber(Typed(kAccountField));
      if (account < 1 || account > store::kAccounts)
        return Refuse(kAccountField, "Default account: a number from 1 to 16.", "BAD ACCOUNT #");
      v.DefaultAccount = static_cast<int16_t>(account);
    }
    // The sub-account must be one of the account's as that data path holds
    // them; sub-account 1 is there in every account.
    if (!Changed(kSubAccountField) && !Changed(kAccountField) && !Changed(kDataPathField))
      return true;
    // Checked again even when only the account or data path changed, since the same number may not
    // exist there. Blank or unreadable text gives -1 and is refused.
    const int sub = WholeNumber(Typed(kSubAccountField));
    const int account = v.DefaultAccount >= 1 ? v.DefaultAccount : 1;
    const int named = store::SubAccountNamesIn(v.DefaultDataPath, account);
    // Number 1 passes even when no names are found. With 2 names, 2 passes and 3 is refused.
    if (sub < 1 || (sub > 1 && sub > named))
      return Refuse(kSubAccountField,
                    "Account " + std::to_string(account) + " has " +
                        (named > 1 ? "sub-accounts 1 to " + std::to_string(named)
                                   : std::string("only sub-account 1")) +
                        " in that data path.",
                    "BAD SUB-ACCOUNT #");
    v.SubAccount = static_cast<int16_t>(sub);
    return true;
  }

  bool CheckDateStyle() {
    if (!Changed(kDateStyleField)) return true;
    const int order = DateOrderOf(Typed(kDateStyleField));
    if (order < 0)
      return Refuse(kDateStyleField, "Date style: [MM/DD/YY], [DD/MM/YY] or [YY/MM/DD].",
                    "BAD DATE STYLE");
    // Style and order describe the same choice and must be set together.
    result_.values.DateStyle = kDateStyles[order];
    result_.values.DateOrder = static_cast<int16_t>(order);
    return true;
  }

  // One character, or the code of one (128..254) for the symbols of the
  // upper half of the code page that cannot be typed (156 is the pound).
  bool CheckCurrency() {
    if (!Changed(kCurrencyField)) return true;
    const std::string typed = Typed(kCurrencyField);
    int code = -1;
    // A single digit is refused: "5" is all digits, so it is not taken as a symbol, and as a code
    // it is below 128. "$" gives 36 and "156" gives 156. Going through unsigned char keeps typed
    // characters above 127 from turning negative.
    if (typed.size() == 1 && typed != "\"" && !AllDigits(typed)) code = static_cast<unsigned char>(typed[0]);
    else if (AllDigits(typed) && WholeNumber(typed) >= 128 && WholeNumber(typed) <= 254) code = WholeNumber(typed);
    if (code < 0)
      return Refuse(kCurrencyField, "Currency symbol: one character, or its code from 128 to 254.",
                    "BAD SYMBOL");
    result_.values.CurrencySymbol = std::string(1, static_cast<char>(code));
    result_.values.CurrencyCharCode = static_cast<int16_t>(code);
    return true;
  }

  bool CheckPageSizes() {
    frame::ConfigValues& v = result_.values;
    const bool formChanged = Changed(kFormLengthField);
    const bool linesChanged = Changed(kLinesPerPageField);
    if (formChanged) {
      const int form = WholeNumber(Typed(kFormLengthField));
      // Text that is not a number arrives as -1, which is neither 0 nor in range, so it is refused
      // here too.
      if (form != 0 && (form < kMinFormLength || form > kMaxPageLines))
        return Refuse(kFormLengthField, "Form length: 10 to 255 lines, or 0 for 66.", "BAD FORM LENGTH");
      v.FormLength = static_cast<int16_t>(form);
    }
    if (linesChanged) {
      const int lines = WholeNumber(Typed(kLinesPerPageField));
      if (lines != 0 && (lines < kMinLinesPerPage || lines > kMaxPageLines))
        return Refuse(kLinesPerPageField, "Lines per page: 5 to 255, or 0 for 55.", "BAD LINES/PAGE");
      v.LinesPerPage = static_cast<int16_t>(lines);
    }
    // Both as a report reads them: 0 is the program's own.
    const state::ConfigSettings builtIn;
    // With a form length of 0 and 70 lines typed, 70 is compared with the built-in 66 and refused;
    // comparing with the raw 0 would refuse every page length.
    const int form = v.FormLength > 0 ? v.FormLength : builtIn.FormLength;
    const int lines = v.LinesPerPage > 0 ? v.LinesPerPage : builtIn.LinesPerPage;
    // Tested only when one of the two was changed, so a stored pair that does not fit does not
    // block edits elsewhere. The cursor goes to the lines field even if the form length was the
    // one changed.
    if ((formChanged || linesChanged) && lines > form)
      return Refuse(kLinesPerPageField,
                    "Lines per page cannot be more than the form length (" + std::to_string(form) + ").",
                    "MORE THAN FORM");
    return true;
  }

  bool CheckLetters() {
    if (Changed(kFormFeedField)) {
      // Compared and stored in upper case, so "y" is saved as "Y".
      const std::string answer = ui::Upper(Typed(kFormFeedField));
      if (answer != "Y" && answer != "N")
        return Refuse(kFormFeedField, "Form feed after each printed report: Y or N.", "Y OR N");
      result_.values.FormFeedFlag = answer;
    }
    if (Changed(kDisplayModeField)) {
      const std::string mode = ui::Upper(Typed(kDisplayModeField));
      if (mode != "F" && mode != "S" && mode != "D")
        return Refuse(kDisplayModeField, "Display mode: F, S or D.", "F, S OR D");
      result_.values.DisplayMode = mode;
    }
    return true;
  }

  bool CheckBackupDays() {
    if (!Changed(kBackupDaysField)) return true;
    const int days = WholeNumber(Typed(kBackupDaysField));
    if (days < 0 || days > store::kMostBackupDays)
      return Refuse(kBackupDaysField, "Backups kept: 1 to 365 days, or 0 for no backups.",
                    "0 TO 365 DAYS");
    // Kept apart from the configuration values, because the days are saved separately, with a data
    // path. 0 is a real choice; EditOtherDefaults takes a negative number as nothing to save.
    result_.backupDays = days;
    return true;
  }

  // A reference: the caller's texts must last as long as the Checker.
  const OtherDefaultsTexts& texts_;
  const OtherDefaultsTexts shownTexts_;
  OtherDefaultsCheck result_;
};

void Label(const std::string& text, int field, const std::string& hint = "") {
  const Place p = PlaceOf(field);
  ui::PrintAt(text, p.row, kLabelCol, ui::kNormalColours);
  // Hints line up at kHintCol unless the field reaches too far: one ending at column 40 has its
  // hint at 43, one ending at 10 has it at 34.
  if (!hint.empty()) ui::PrintAt(hint, p.row, std::max(p.last + 3, kHintCol), ui::kNormalColours);
}

// From column 4 this ends at column 77, inside the window's right edge at 79.
constexpr size_t kMessageWidth = 74;

void ShowMessage(const std::string& text, int row = kMessageRow) {
  // Padding to the full width wipes a longer message shown before. Empty text is drawn in the
  // normal colours, which clears the row.
  ui::PrintAt(ui::LSet(text, kMessageWidth), row, kLabelCol, text.empty() ? ui::kNormalColours : ui::kMessageColours);
}

void DrawScreen(const frame::ConfigValues& shown) {
  G.Banner = "OTHER DEFAULTS";
  G.HelpTopics = "61626979";
  ui::DrawMainFrame(0);
  ui::DrawWindow(4, 23, 2, 79, ui::kNormalColours);
  Label("Default data path:", kDataPathField);
  Label("Default program path:", kSystemPathField);
  ui::PrintAt("Blank: start directory (program: its own)", 8, 29, ui::kNormalColours);
  Label("Printer port:", kPortField, "1 = PRN   2 = LPT2:   3 = LPT3:");
  // The stored number is used as an index into the account names, so one out of range falls back
  // to account 1.
  const int account = shown.DefaultAccount >= 1 && shown.DefaultAccount <= store::kAccounts
                          ? shown.DefaultAccount
                          : 1;
  Label("Default account:", kAccountField, "1 to 16 (now " + ui::RTrim(G.AccountNames[static_cast<size_t>(account)]) + ")");
  Label("Active sub-account:", kSubAccountField, "1 or a sub-account of that account");
  Label("Date style:", kDateStyleField, "[MM/DD/YY]  [DD/MM/YY]  [YY/MM/DD]");
  Label("Currency symbol:", kCurrencyField, "one character, or its code 128 to 254");
  Label("Form length:", kFormLengthField, "lines of a sheet, 0 = 66");
  Label("Lines per page:", kLinesPerPageField, "printed lines a page, 0 = 55");
  Label("Form feed after reports:", kFormFeedField, "Y or N");
  Label("Display mode:", kDisplayModeField, "F fast   S no snow   D through the BIOS");
  Label("Backups kept (days):", kBackupDaysField, "daily copies of the data files, 0 = none");
  ui::PrintAt("Enter: next field   End or F9: save   Esc: leave unchanged", 22, kLabelCol,
              ui::kNormalColours);
  // The editor gets the same layout text that PlaceOf reads, so its fields lie where the texts are
  // drawn below.
  ui::LoadFieldLayoutLine(kOtherDefaultsLayout);
  const OtherDefaultsTexts texts = TextsOf(shown);
  for (int f = 1; f <= kLastOtherDefaultsField; ++f) {
    const Place p = PlaceOf(f);
    ui::PrintAt(ui::LSet(texts[static_cast<size_t>(f)], WidthOf(f)), p.row, p.first, ui::kFieldColours);
  }
}

OtherDefaultsTexts FieldTexts() {
  OtherDefaultsTexts texts;
  for (int f = 1; f <= kLastOtherDefaultsField; ++f) texts[static_cast<size_t>(f)] = FieldText(f);
  return texts;
}

// Asks before making a new data path; false when it is not there after.
bool MadeDataPath(const std::string& path) {
  const std::string line = "The data path " + path + " does not exist.";
  // A line that is too long keeps its end, where the last part of the path stands. One of 90
  // characters shows "..." and its last 71, which makes 74.
  ShowMessage(line.size() > kMessageWidth ? "..." + line.substr(line.size() - kMessageWidth + 3) : line,
              kMessageRow - 1);
  ShowMessage("Create it? (Y/N)");
  const bool create = forms::WaitYesNo();
  ShowMessage("", kMessageRow - 1);
  if (!create) {
    ShowMessage("Choose a data path that exists, or answer Y to create it.");
    return false;
  }
  // A failed creation is reported by the guard; the path is then refused and the form stays open.
  if (ui::Guarded(ui::Recovery::Routine, [&] { return platform::MakeDirectoryPath(path); }))
    return true;
  ShowMessage("The data path could not be created.");
  return false;
}

}  // namespace

// Gives the texts both for drawing the form and for the Checker's test of what changed, so a new
// format here applies to both. An account below 1 is shown as 1.
OtherDefaultsTexts TextsOf(const frame::ConfigValues& v) {
  OtherDefaultsTexts t;
  t[kDataPathField] = v.DefaultDataPath;
  t[kSystemPathField] = v.DefaultSystemPath;
  t[kPortField] = frame::PortOf(v.PrinterDevice).substr(0, 1);
  t[kAccountField] = std::to_string(v.DefaultAccount >= 1 ? v.DefaultAccount : 1);
  t[kSubAccountField] = std::to_string(v.SubAccount);
  t[kDateStyleField] = v.DateStyle;
  t[kCurrencyField] = v.CurrencySymbol;
  t[kFormLengthField] = std::to_string(v.FormLength);
  t[kLinesPerPageField] = std::to_string(v.LinesPerPage);
  t[kFormFeedField] = v.FormFeedFlag;
  t[kDisplayModeField] = v.DisplayMode;
  // Not part of `v`: read on each call from the data path in use, even when `v` names another
  // default path.
  t[kBackupDaysField] = std::to_string(store::BackupDaysKept(G.DataPath));
  return t;
}

OtherDefaultsCheck CheckOtherDefaults(const OtherDefaultsTexts& texts,
                                      const frame::ConfigValues& shown) {
  return Checker(texts, shown).Run();
}

void EditOtherDefaults() {
  const frame::ConfigValues shown = frame::ReadOtherDefaults();
  DrawScreen(shown);
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    // Esc leaves its mark in field 1, which is also the data path field, so this must be tested
    // before the texts are checked.
    if (FieldText(1) == ui::kEscResult) return;
    // Always compared with the values read at the start, so a field put back to its first text
    // counts as unchanged again.
    const OtherDefaultsCheck check = CheckOtherDefaults(FieldTexts(), shown);
    if (check.field != 0) {
      ShowMessage(check.message);
      forms::Refuse(check.brief, check.field);
      continue;
    }
    // Reached only when all fields have passed, so no directory is made for a form that is still
    // refused.
    if (check.createDataPath && !MadeDataPath(check.values.DefaultDataPath)) {
      forms::Refuse("NO SUCH PATH", kDataPathField);
      continue;
    }
    ShowMessage("");
    // The days kept belong to the data path in use, or to the new default
    // one, which takes its place when Pennwise starts again.
    const std::string backupsPath = check.values.DefaultDataPath != shown.DefaultDataPath
                                        ? check.values.DefaultDataPath
                                        : G.DataPath;
    // The days go first, and a failure there keeps the configuration from being written. A
    // negative number counts as saved because there is nothing to write.
    const bool daysSaved =
        check.backupDays < 0 || store::SaveBackupDaysKept(backupsPath, check.backupDays);
    if (daysSaved && frame::SaveOtherDefaults(shown, check.values)) return;
    // The error handler has said why the file could not be written; the
    // form stays as typed so nothing is lost.
    field = 1;
    ui::EditForm(ui::BlankTemplate(), field);
  }
}

}  // namespace setup
