#include "reports/options.h"

#include <string_view>

#include "forms/checks.h"
#include "forms/fields.h"
#include "forms/picklist.h"
#include "platform/cp437.h"
#include "reports/engine.h"
#include "reports/macros.h"
#include "state/runstate.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace reports {
namespace {

using state::FieldText;
using state::G;

constexpr int kIllegalOperation = 5;
constexpr int kMinimumPageLines = 7;  // fewer printed lines than a heading needs count as none
constexpr int kDefaultLinesPerPage = 55;
constexpr int kDefaultFormLength = 66;
const std::string kBlankStatus(23, ' ');

// Fields of the options form.
constexpr int kMacroField = 1, kTypeField = 2, kStartField = 3, kEndField = 6, kDeviceField = 9,
              kFileField = 10, kHeadingField = 11, kFirstCodeField = 12, kLastCodeField = 17,
              kLinesField = 18, kFormField = 19;
const char* const kOptionsLayout =
    " 19,5,24,31,6,24,24,"
    "5,51,52,5,54,55,5,57,58,6,51,52,6,54,55,6,57,58,8,67,67,9,72,79,17,20,75,"
    "20,28,30,20,34,36,20,40,42,20,46,48,20,52,54,20,58,60,22,28,30,22,58,60";

// The record selection of the checking register and budget details, its
// sub-account fields alone (the other checking reports); the investment
// statement's selection and its account field alone.
const char* const kCheckingSelectionLayout =
    " 22,6,23,25,7,23,23,8,23,23,9,23,23,"
    "10,23,25,10,27,29,10,31,33,10,35,37,10,39,41,"
    "6,56,56,7,56,56,8,56,56,9,56,56,10,56,56,11,56,56,"
    "6,78,78,7,78,78,8,78,78,9,78,78,10,78,78,11,78,78,12,78,78";
const char* const kCheckingSubAccountsLayout = " 5,10,23,25,10,27,29,10,31,33,10,35,37,10,39,41";
const char* const kInvestmentSelectionLayout =
    " 12,7,14,16,7,56,56,8,56,56,9,56,56,10,56,56,11,56,56,"
    "7,79,79,8,79,79,9,79,79,10,79,79,11,79,79,12,79,79";
const char* const kInvestmentAccountLayout = " 1,7,14,16";

// What differs between the checking and the investment dialogue.
struct Dialogue {
  char account;
  const char* extension;
  // Borrowed text: RecordSelectionForm may point this at its caller's string, which has to outlive
  // the Dialogue copy.
  const char* banner;
  const char* helpTopics;
  // Its length is also the highest type number accepted, so a new report needs its letter here as
  // well as a menu line.
  const char* kinds;  // the report letter of each type number
  // Screen lines, not types: the checking menu has 8 lines for 7 reports, because one line is a
  // remark.
  std::vector<std::string> menu;
  const char* deviceLabel;
  const char* fileLabel;
};

const Dialogue kChecking{
    'C', ".CRM", "CHECKING REPORTS", "5220212223", "DSUMmYy",
    {"1 Check Register", "2 Account Activity Summary", "└─(Corrects Screen Balance)", "3 Unpaid Bills",
     "4 Budget Summary (monthly)", "5 Budget Details (monthly)", "6 Budget Summary (yearly)",
     "7 Budget Details (yearly)"},
    "Print on Screen or Printer?  S, or . . .", "Enter File Name to Print on Disk: "};

const Dialogue kInvestment{
    'I', ".IRM", "INVESTMENT REPORTS", "524344", "d1s",
    {"1 Account Statement", "2 Account Activity Summary", "3 Summary of All Accounts"},
    "Print on Screen or Printer?  S    or . . .", "Enter File Name to Print on Disk"};

// Every letter other than 'I' gets the checking dialogue.
const Dialogue& DialogueFor(char account) { return account == 'I' ? kInvestment : kChecking; }

// Case and outer blanks don't count, so " p" answers the same as "P".
std::string Answer(int field) { return ui::Upper(ui::Trim(FieldText(field))); }
int NumberIn(int field) { return ui::CInt(ui::Val(FieldText(field))); }

using forms::Refuse;

// ---- the options form -----------------------------------------------------------

void RememberedDates(int16_t& sm, int16_t& sd, int16_t& sy, int16_t& em, int16_t& ed, int16_t& ey) {
  const auto& r = G.Reports;
  // A start month of 0 means that no period has been accepted yet. One test serves all six values
  // because CheckOptions stores them together.
  bool set = r.StartMonth != 0;
  sm = set ? r.StartMonth : G.TodayMonth;
  sd = set ? r.StartDay : G.TodayDay;
  sy = set ? r.StartYear : G.TodayYear;
  em = set ? r.EndMonth : G.TodayMonth;
  ed = set ? r.EndDay : G.TodayDay;
  ey = set ? r.EndYear : G.TodayYear;
}

void DrawOptionsScreen(const Dialogue& d) {
  G.HelpTopics = d.helpTopics;
  G.Banner = d.banner;
  ui::DrawMainFrame(0);
  ui::PrintAt("Select Macro Name:           " + std::string(d.extension), 5, 3, ui::kNormalColours);
  ui::PrintAt("Start date", 5, 38, ui::kNormalColours);
  ui::PrintAt("  Select Report Type:  1", 6, 1, ui::kNormalColours);
  ui::PrintAt("End   Date:", 6, 38, ui::kNormalColours);
  int row = 7;
  for (const std::string& item : d.menu) ui::PrintAt(platform::ToCp437(item), row++, 3, ui::kNormalColours);
  ui::PrintAt(d.deviceLabel, 8, 38, ui::kNormalColours);
  ui::PrintAt(d.fileLabel, 9, 38, ui::kNormalColours);
  ui::PrintAt("  Report Heading: [", 17, 1, ui::kNormalColours);
  ui::PrintAt("]", 17, 76, ui::kNormalColours);
  ui::PrintAt("(leave blank to get default heading)", 18, 19, ui::kNormalColours);
  ui::PrintAt("  Printer Setup Command:  [   ] [   ] [   ] [   ] [   ] [   ]", 20, 1, ui::kNormalColours);
  ui::PrintAt("  Printed lines on page:  [   ]       Length of form:   [   ]", 22, 1, ui::kNormalColours);
  int lines = G.Config.LinesPerPage > 0 ? G.Config.LinesPerPage : kDefaultLinesPerPage;
  int form = G.Config.FormLength > 0 ? G.Config.FormLength : kDefaultFormLength;
  ui::PrintAt(ui::Using("###", lines), 22, 28, ui::kNormalColours);
  ui::PrintAt(ui::Using("###", form), 22, 58, ui::kNormalColours);
  int16_t sm, sd, sy, em, ed, ey;
  RememberedDates(sm, sd, sy, em, ed, ey);
  ui::PrintAt(ui::NumericDate(sm, sd, sy), 5, 51, ui::kNormalColours);
  ui::PrintAt(ui::NumericDate(em, ed, ey), 6, 51, ui::kNormalColours);
}

// The page size: printed lines 0 (or too few for a heading) or a form
// length of 0 give the defaults; a form shorter than the printed lines
// cuts them to its length.
void PageSize(ReportParams& params) {
  double linesTyped = 0, formTyped = 0;  // CheckOptions made sure they are numbers
  ui::FieldAmount(kLinesField, linesTyped);
  ui::FieldAmount(kFormField, formTyped);
  int lines = ui::CInt(linesTyped);
  int form = ui::CInt(formTyped);
  if (lines < kMinimumPageLines) lines = 0;
  if (lines <= 0 || form <= 0) {
    form = kDefaultFormLength;
    lines = kDefaultLinesPerPage;
  } else if (form < lines) {
    lines = form;
  }
  params.linesPerPage = lines;
  params.formLength = form;
}

// The printer set-up codes: each field that is not 0, as one character; a
// code beyond a character is reported and left out.
void SetupCodes(ReportParams& params) {
  params.setupCodes.clear();
  for (int field = kFirstCodeField; field <= kLastCodeField; ++field) {
    int code = NumberIn(field);
    // 0 marks an unused field, so a code of 0 can't be sent to the printer.
    if (code == 0) continue;
    if (code < 0 || code > 255) {
      ui::ErrorHandler(kIllegalOperation);
      continue;
    }
    params.setupCodes.push_back(code);
  }
}

// Checks the answers of the options form; 0 when all are accepted, else
// the form has been edited again (or left with Esc) and is checked anew.
int CheckOptions(const Dialogue& d, ReportParams& params) {
  const int types = static_cast<int>(std::string_view(d.kinds).size());
  const int type = NumberIn(kTypeField);
  if (type < 1 || type > types) {
    Refuse("BAD REPORT", kTypeField);
    return kTypeField;
  }
  int result = 0;
  ui::CheckDate(result, kStartField, kStartField + 1, kStartField + 2);
  if (result != 0) return result;
  const store::EntryRecord start = G.Record;
  ui::CheckDate(result, kEndField, kEndField + 1, kEndField + 2);
  if (result != 0) return result;
  const store::EntryRecord end = G.Record;
  if (ui::DayNumberOf(end.Month, end.Day, end.Year) <
      ui::DayNumberOf(start.Month, start.Day, start.Year)) {
    Refuse("BAD END DATE", 5);
    return 5;
  }

  // The extension is always .PWP: a "." typed ends the name.
  std::string fileName = FieldText(kFileField).substr(0, FieldText(kFileField).find('.'));
  const bool toDisk = !ui::Trim(fileName).empty();
  if (toDisk && (CleanMacroName(fileName) || fileName.empty())) {
    Refuse("BAD FILE NAME", kFileField);
    return kFileField;
  }

  for (int field : {kLinesField, kFormField}) {
    double unused = 0;
    if (!ui::FieldAmount(field, unused)) {
      Refuse("BAD NUMBER", field);
      return field;
    }
  }

  params.kind = std::string(1, d.account) + d.kinds[type - 1];
  params.startMonth = start.Month;
  params.startDay = start.Day;
  params.startYear = start.Year;
  params.endMonth = end.Month;
  params.endDay = end.Day;
  params.endYear = end.Year;
  auto& remembered = G.Reports;
  remembered.StartMonth = start.Month;
  remembered.StartDay = start.Day;
  remembered.StartYear = start.Year;
  remembered.EndMonth = end.Month;
  remembered.EndDay = end.Day;
  remembered.EndYear = end.Year;

  PageSize(params);
  params.heading = FieldText(kHeadingField);
  params.setupCodes.clear();
  if (toDisk) {
    params.device = G.DataPath + fileName + ".PWP";
  } else if (Answer(kDeviceField) != "P") {
    params.device = kScreenDevice;
  } else {
    params.device = G.Config.PrinterDevice;
    SetupCodes(params);
  }
  return 0;
}

// ---- the record-selection forms -------------------------------------------------------

const std::vector<std::string> kCheckingLabels = {
    "RECORD SELECTION OPTIONS:", "Purchase Group:     ALL", "Deductions Only:    N",
    "Unreconciled Only:  N", "Sort by (C or D):   D", "SubAccounts:"};
// The Y and N beside the labels are the fields' default answers. Moving one means moving its field
// in the selection layout too.
const std::vector<std::string> kCheckingKinds = {
    "RECORD TYPES TO BE PRINTED:", "Budget:     Y   Cash Purchase:    Y",
    "Check:      Y   Opening Balance:  Y", "Credit:     Y   Split Entries:    Y",
    "Deposit:    Y   Memo:             Y", "Interest:   Y   Deleted Records:  N",
    "Withdrawal: Y   Purch Grp Names:  N", "                SubAccnt Names:   N"};
// The empty second string still takes up a screen row, which sets the heading apart from the
// kinds.
const std::vector<std::string> kInvestmentKinds = {
    "RECORD TYPES TO BE PRINTED:", "", "Purchase:       Y   Interest (reinv):  Y",
    "Sale:           Y   Interest  (paid):  Y", "Change Value:   Y   Dividend (reinv):  Y",
    "Broker Fee:     Y   Dividend  (paid):  Y", "Fee (frm ac't): Y   Deleted Records:   N",
    "                    Account Names:     N"};

void PrintLines(const std::vector<std::string>& lines, int row, int col) {
  for (const std::string& line : lines) ui::PrintAt(line, row++, col, ui::kNormalColours);
}

// Each character of the list is the code of one sub-account. Until a list has been accepted, the
// active sub-account stands alone in it. A list holding just the code 0 has length 1, so it counts
// as a choice and not as empty.
std::string ChosenSubAccounts() {
  const std::string& chosen = G.Reports.SubAccountList;
  return chosen.empty() ? std::string(1, static_cast<char>(G.ActiveSubAccount)) : chosen;
}

void DrawCheckingSelection(const Dialogue& d, int account) {
  G.Banner = d.banner;
  ui::DrawMainFrame(0);
  PrintLines(kCheckingLabels, 5, 3);
  PrintLines(kCheckingKinds, 5, 44);
  forms::ShowSubAccountList(ChosenSubAccounts(), 10, 22, -1);
  store::OpenNameFile(account + 16);  // the number of sub-accounts for the checks
}

void DrawInvestmentSelection(const Dialogue& d) {
  G.Banner = d.banner;
  ui::DrawMainFrame(0);
  ui::PrintAt("RECORD SELECTION OPTIONS:", 5, 3, ui::kNormalColours);
  ui::PrintAt("Accounts:  ALL", 7, 3, ui::kNormalColours);
  PrintLines(kInvestmentKinds, 5, 40);
}

// Loads a selection layout, shows the macro's items in it and lets the
// user edit it. False after Esc.
bool EditSelection(const char* layout, const std::string& extension) {
  ui::LoadFieldLayoutLine(layout);
  LoadMacroItems(extension, kSelectionItemOffset);
  int field = 1;
  ui::EditForm(std::string(23, ' '), field);
  return FieldText(1) != ui::kEscResult;
}

// The group (or investment account) field: "ALL" or a number of the list.
bool GroupAccepted(char mode, ReportParams& params) {
  if (forms::GroupField(G.Record, 1, mode) != 0) return false;
  params.group = Answer(1) == "ALL" ? kAllGroups : G.Record.GroupNo;
  return true;
}

bool SubAccountsAccepted(int first, ReportParams& params) {
  std::string list;
  if (forms::SubAccountFields(first, first + 4, list) != 0) return false;
  params.subAccounts = list;
  G.Reports.SubAccountList = list;
  return true;
}

// The check register sorted by check number: asked for with "C" and only
// checks, their split lines and memos among the kinds.
bool CheckNumberOrderWanted(const ReportParams& params) {
  // The kinds are compared as one string: "CSM" is found in the list, while "CD", checks with
  // deposits, is not and keeps the normal order.
  return Answer(4) == "C" &&
         std::string_view("C CS CM CSM").find(params.typeLetters) != std::string_view::npos;
}

bool CheckingSelection(const Dialogue& d, ReportParams& params) {
  const int account = params.account;
  const char letter = params.kind[1];
  DrawCheckingSelection(d, account);
  const bool full = letter == 'D' || letter == 'm' || letter == 'y';
  if (full) {
    G.HelpTopics = "2425";
    forms::NamePickList(14, account);
    if (!EditSelection(kCheckingSelectionLayout, d.extension)) return false;
    for (;;) {
      if (FieldText(1) == ui::kEscResult) return false;
      if (!GroupAccepted('R', params)) continue;
      params.typeLetters = forms::CollectYesLetters("BCRDIWPOSMZGX", 10, 22);
      params.deductionsOnly = Answer(2) == "Y";
      params.unreconciledOnly = Answer(3) == "Y";
      if (SubAccountsAccepted(5, params)) break;
    }
    if (letter == 'D' && CheckNumberOrderWanted(params)) params.kind = "CC";
  } else {
    G.HelpTopics = letter == 'M' || letter == 'Y' ? "02" : "2425";
    if (!EditSelection(kCheckingSubAccountsLayout, d.extension)) return false;
    for (;;) {
      if (FieldText(1) == ui::kEscResult) return false;
      if (SubAccountsAccepted(1, params)) break;
    }
    params.typeLetters.clear();
  }
  SaveMacroItems(d.extension, kSelectionItemOffset);
  return true;
}

bool InvestmentSelection(const Dialogue& d, ReportParams& params) {
  const char letter = params.kind[1];
  params.subAccounts = std::string(1, '\0');
  params.typeLetters.clear();
  if (letter != 's') {
    DrawInvestmentSelection(d);
    G.HelpTopics = letter == 'd' ? "45" : "01";
    forms::NamePickList(15, 0);
    const bool statement = letter == 'd';
    if (!EditSelection(statement ? kInvestmentSelectionLayout : kInvestmentAccountLayout,
                       d.extension))
      return false;
    for (;;) {
      if (FieldText(1) == ui::kEscResult) return false;
      if (GroupAccepted('I', params)) break;
    }
    if (statement) params.typeLetters = forms::CollectYesLetters("PSCFEINDVZG", 2, 12);
  } else {
    G.HelpTopics = "01";
  }
  // For the summary of all accounts the options form is still the layout
  // in use: its fields are stored a second time as items 20 on.
  SaveMacroItems(d.extension, kSelectionItemOffset);
  return true;
}

// After a report written to a disk file the options form comes back
// saying which file it was.
void RunDialogue(char account) {
  std::string status = kBlankStatus;
  for (;;) {
    ReportParams params;
    if (!ReportOptionsForm(account, params, status)) return;
    status = kBlankStatus;
    if (!RecordSelectionForm(account, params)) continue;
    const bool toDisk = ui::Upper(params.device).ends_with(".PWP");
    if (RunReport(params) && toDisk)
      status = "Written to " + params.device.substr(G.DataPath.size());
  }
}

}  // namespace

bool ReportOptionsForm(char account, ReportParams& params, const std::string& status) {
  const Dialogue& d = DialogueFor(account);
  params.account = G.ActiveAccount;
  // Each pass of the dialogue starts without a macro: a name typed again
  // after a report loads its file again instead of saving the fresh form's
  // defaults over it.
  G.Reports.CurrentMacroName.clear();
  DrawOptionsScreen(d);
  ui::LoadFieldLayoutLine(kOptionsLayout);
  G.Layout.FileNameFields.set(kMacroField).set(kFileField);
  int field = kTypeField;
  ui::EditForm(std::string(status), field);
  if (!OpenMacro(d.extension)) return false;
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return false;
    if (CheckOptions(d, params) == 0) break;
  }
  SaveMacroItems(d.extension, 0);
  return true;
}

bool RecordSelectionForm(char account, ReportParams& params, const std::string& banner) {
  // A copy, so that a replaced banner lasts for this call only and the shared table keeps its own.
  Dialogue d = DialogueFor(account);
  if (!banner.empty()) d.banner = banner.c_str();
  return account == 'I' ? InvestmentSelection(d, params) : CheckingSelection(d, params);
}

void RunCheckingReports() { RunDialogue('C'); }
void RunInvestmentReports() { RunDialogue('I'); }

}  // namespace reports
