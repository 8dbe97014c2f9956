/*
 * Asks in a form what to export, checks the answers and writes the file. ExportData draws the
 * form, repeats CheckExportForm until it returns 0 or the user presses Esc, and asks before an
 * existing file is replaced. Only then is the account opened and the whole text built in memory,
 * so the output file is written in one step at the end. ShowDone reports the result, with entries
 * left out and a read that broke off.
 */
#include <string>

#include "forms/ask.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "utilities/export.h"
#include "utilities/screens.h"

namespace utilities {

using state::FieldText;
using state::G;

namespace {

// These numbers follow the order of the fields in kExportLayout, so the two have to change
// together. Each date takes three fields, which is why the To date starts at 10.
enum ExportField {
  kAccountField = 1,
  kFirstSubField = 2,
  kLastSubField = 6,
  kFromField = 7,  // the date parts in the configured order: fields 7 to 9
  kToField = 10,   // 10 to 12
  kFormatField = 13,
  kFileField = 14,
};

// The leading 14 is the number of fields, and three numbers for each follow. The first of the
// three is the row, which agrees with the labels DrawExportForm prints in rows 5, 7, 9, 10, 12 and
// 14.
const char* const kExportLayout =
    " 14,5,24,25,7,24,26,7,28,30,7,32,34,7,36,38,7,40,42,9,24,25,9,27,28,9,30,31,10,24,25,10,27,28,"
    "10,30,31,12,24,24,14,24,73";

void DrawExportForm() {
  ui::DrawMainFrame(0);
  G.HelpTopics = "313233";
  ui::PrintAt("EXPORT DATA", 4, 35, ui::kNormalColours);
  ui::PrintAt("Account:", 5, 6, ui::kNormalColours);
  ui::PrintAt("Sub-accounts:", 7, 6, ui::kNormalColours);
  ui::PrintAt("(numbers, or ALL)", 7, 45, ui::kNormalColours);
  ui::PrintAt("From date:", 9, 6, ui::kNormalColours);
  ui::PrintAt("To date:", 10, 6, ui::kNormalColours);
  ui::PrintAt(G.Config.DateStyle + "  blank: all dates", 9, 36, ui::kNormalColours);
  ui::PrintAt("Format:", 12, 6, ui::kNormalColours);
  ui::PrintAt("C = CSV   Q = QIF (bank)   L = ledger/hledger journal", 12, 27, ui::kNormalColours);
  ui::PrintAt("Output file:", 14, 6, ui::kNormalColours);
  ui::PrintAt("blank: EXPORT<account>.CSV/.QIF/.JOURNAL in the data directory", 15, 6,
              ui::kNormalColours);
  ui::LoadFieldLayoutLine(kExportLayout);
  forms::ShowInField(kAccountField, std::to_string(G.ActiveAccount));
  forms::ShowInField(kFirstSubField, "ALL");
  for (int f = kFirstSubField + 1; f <= kLastSubField; ++f) forms::ShowInField(f, "");
  for (int f : {kFromField, kToField}) ShowDateFields(f, ui::Space(8));
  forms::ShowInField(kFormatField, "C");
  forms::ShowInField(kFileField, "");
}

// Checks the form; 0 when every field passed, else the field refused (the
// user has been sent back to it).
int CheckExportForm(ExportChoice& choice, std::string& path) {
  const int account = ui::CInt(ui::Val(FieldText(kAccountField)));
  if (account < 1 || account > 16) return forms::Refuse("BAD ACCOUNT #", kAccountField);
  choice.account = account;
  SubAccountCount(account);  // the sub-account fields check against this account's
  if (int refused = forms::SubAccountFields(kFirstSubField, kLastSubField, choice.subAccounts))
    return refused;
  // The same choice is used again on each pass, so the dates go back to the full range first;
  // otherwise a date typed earlier and then blanked could stay in force.
  const ExportChoice whole;
  choice.from = whole.from;
  choice.to = whole.to;
  if (!OptionalDate(kFromField, choice.from)) return kFromField;
  if (!OptionalDate(kToField, choice.to)) return kToField;
  if (choice.to < choice.from) return forms::Refuse("TO BEFORE FROM", kToField);
  const std::string format = ui::FieldAnswer(kFormatField);
  if (format == "C") choice.format = ExportFormat::Csv;
  else if (format == "Q") choice.format = ExportFormat::Qif;
  else if (format == "L") choice.format = ExportFormat::Ledger;
  else return forms::Refuse("C, Q OR L", kFormatField);
  // A blank name for account 3 in QIF gives EXPORT3.QIF. A name without a slash goes in the data
  // directory, and the test for data files comes last so that it sees the finished path.
  path = ui::Trim(FieldText(kFileField));
  if (path.empty()) path = "EXPORT" + std::to_string(account) + ui::Upper(ExportExtension(choice.format));
  if (path.find('/') == std::string::npos) path = G.DataPath + path;
  if (store::NamesDataFile(path)) return forms::Refuse("NAME OF DATA FILE", kFileField);
  return 0;
}

void ShowDone(const ExportResult& result, const std::string& path) {
  ui::DrawWindow(17, 21, 6, 75, ui::kHighlightColours);
  std::string line = ui::CountOf(result.entries, "entry", "entries") + " written to ";
  // Text and path together may take 64 characters. After 22 characters of text, a path that is too
  // long shows as three dots and its last 39 characters (22 + 3 + 39 = 64), so the file name at
  // its end stays in view.
  std::string shown = path.size() + line.size() > 64 ? "..." + path.substr(path.size() - (61 - line.size())) : path;
  ui::PrintAt(line + shown, 18, 8, ui::kHighlightColours);
  if (!result.badDates.empty())
    ui::PrintAt(ui::CountOf(static_cast<long long>(result.badDates.size()), "entry", "entries") +
                    " without a real date left out (first: record " +
                    std::to_string(result.badDates.front()) + ")",
                19, 8, ui::kHighlightColours);
  if (!result.complete) ui::PrintAt("The checking file could not be read to its end.", 20, 8, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

}  // namespace

bool MayReplace(const std::string& path) {
  return !platform::FileExists(platform::ResolveCase(path)) ||
         forms::AskYesNo("REPLACE FILE? (Y/N) ");
}

void ExportData() {
  DrawExportForm();
  ExportChoice choice;
  std::string path;
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  for (;;) {
    // Esc is tested before the form is checked, as field 1 then holds kEscResult and not an
    // account number.
    if (FieldText(1) == ui::kEscResult) return;
    if (CheckExportForm(choice, path) == 0) break;
  }
  if (!MayReplace(path)) return;

  AccountData data;
  ui::AbandonUnless(OpenAccount(choice.account, data));
  // An export cut short by a failed read is still written; ShowDone tells the user so from
  // result.complete.
  const ExportResult result = ExportAccount(choice, data);
  ui::AbandonUnless(ui::Guarded(ui::Recovery::Routine,
                                [&] { return ui::WriteFailureNumber(platform::WriteTextFileAtomic(path, result.text)); }));
  ShowDone(result, path);
}

}  // namespace utilities
