#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/ask.h"
#include "forms/fields.h"
#include "forms/picklist.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/filenames.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "utilities/companion.h"
#include "utilities/csvreadings.h"
#include "utilities/importer.h"
#include "utilities/importread.h"
#include "utilities/importrules.h"
#include "utilities/matching.h"
#include "utilities/screens.h"

namespace utilities {

using state::FieldText;
using state::G;

namespace {

enum ImportField {
  kAccountField = 1,
  kSubField = 2,
  kFormatField = 3,
  kFileField = 4,
  kColumnsField = 5,
  kOrderField = 6,
  kDecimalField = 7,
  kSkipField = 8,
  kEncodingField = 9,
};

const char* const kImportLayout =
    " 9,5,24,25,6,24,26,8,24,24,10,24,73,12,24,73,14,24,26,16,24,24,18,24,25,20,24,24";
constexpr int kRememberedRow = 22;

constexpr int kFirstListRow = 6;
// The list fills rows 6 to 20 (6 + 15 - 1), which leaves row 22 for the key help and row 23 for
// the group prompt.
constexpr int kListRows = 15;

void DrawImportForm(const ImportMemory& memory) {
  ui::DrawMainFrame(0);
  G.HelpTopics = "40414280";  // the form's F1 also shows how lines are filed into groups
  ui::PrintAt("IMPORT DATA", 4, 35, ui::kNormalColours);
  ui::PrintAt("Account:", 5, 6, ui::kNormalColours);
  ui::PrintAt("Sub-account:", 6, 6, ui::kNormalColours);
  ui::PrintAt("Format:", 8, 6, ui::kNormalColours);
  ui::PrintAt("C = CSV   O = OFX/QFX   Q = QIF (bank)", 8, 27, ui::kNormalColours);
  ui::PrintAt("File:", 10, 6, ui::kNormalColours);
  ui::PrintAt("CSV columns:", 12, 6, ui::kNormalColours);
  ui::PrintAt("date,check,payee,amount|debit|credit|type,memo,skip  blank: saved/header", 13, 6,
              ui::kNormalColours);
  ui::PrintAt("Date order:", 14, 6, ui::kNormalColours);
  ui::PrintAt("MDY, DMY or YMD", 14, 29, ui::kNormalColours);
  ui::PrintAt("Decimal comma:", 16, 6, ui::kNormalColours);
  ui::PrintAt("Y or N; blank: as the file's amounts show", 16, 27, ui::kNormalColours);
  ui::PrintAt("Lines to skip:", 18, 6, ui::kNormalColours);
  ui::PrintAt("above the first entry; blank: to the header line", 18, 28, ui::kNormalColours);
  ui::PrintAt("Encoding:", 20, 6, ui::kNormalColours);
  ui::PrintAt("U UTF-8, W Windows-1252; blank: as the file shows", 20, 27, ui::kNormalColours);
  ui::LoadFieldLayoutLine(kImportLayout);
  forms::ShowInField(kAccountField, std::to_string(G.ActiveAccount));
  forms::ShowInField(kSubField, std::to_string(G.ActiveSubAccount));
  forms::ShowInField(kFormatField, "C");
  forms::ShowInField(kFileField, "");
  forms::ShowInField(kColumnsField, memory.haveMapping ? ColumnsText(memory.mapping) : "");
  forms::ShowInField(kOrderField, ui::Upper(memory.haveMapping ? memory.mapping.dateOrder : "mdy"));
  forms::ShowInField(kDecimalField, "");
  forms::ShowInField(kSkipField, "");
  forms::ShowInField(kEncodingField, "");
}

// Puts a remembered reading into the form's fields, and says so.
void ShowReading(const CsvReading& reading) {
  const DecimalMark decimal = reading.settings.decimal;
  const TextEncoding encoding = reading.settings.encoding;
  forms::ShowInField(kColumnsField, ColumnsText(reading.mapping));
  forms::ShowInField(kOrderField, ui::Upper(reading.mapping.dateOrder));
  forms::ShowInField(kDecimalField, decimal == DecimalMark::Comma   ? "Y"
                                    : decimal == DecimalMark::Point ? "N"
                                                                    : "");
  forms::ShowInField(kSkipField, std::to_string(LinesBeforeEntries(reading.mapping)));
  forms::ShowInField(kEncodingField, encoding == TextEncoding::Utf8          ? "U"
                                     : encoding == TextEncoding::Windows1252 ? "W"
                                                                             : "");
  ui::PrintAt(
      ui::LSet("Reading remembered for this bank's file: End reads it so, or change it.", 72),
      kRememberedRow, 6, ui::kNormalColours);
}

struct ImportRequest {
  int account = 1;
  int sub = 1;
  ImportFormat format = ImportFormat::Csv;
  std::string path;
  std::string columns;
  std::string order = "mdy";
  int skip = -1;  // lines above the first entry; -1: up to the header line the file shows
  ReadSettings settings;
};

int CheckImportForm(ImportRequest& request) {
  const int account = ui::CInt(ui::Val(FieldText(kAccountField)));
  if (account < 1 || account > 16) return forms::Refuse("BAD ACCOUNT #", kAccountField);
  const int sub = ui::CInt(ui::Val(FieldText(kSubField)));
  if (!IsSubAccountOf(account, sub)) return forms::Refuse("BAD SUB-ACCOUNT #", kSubField);
  const std::string format = ui::FieldAnswer(kFormatField);
  if (format == "C") request.format = ImportFormat::Csv;
  else if (format == "O") request.format = ImportFormat::Ofx;
  else if (format == "Q") request.format = ImportFormat::Qif;
  else return forms::Refuse("C, O OR Q", kFormatField);
  request.path = platform::ToUtf8(ui::Trim(FieldText(kFileField)));
  if (request.path.empty()) return forms::Refuse("NAME THE FILE", kFileField);
  if (request.path.find('/') == std::string::npos) request.path = G.DataPath + request.path;
  request.order = ui::Upper(ui::FieldAnswer(kOrderField));
  if (request.order != "MDY" && request.order != "DMY" && request.order != "YMD")
    return forms::Refuse("MDY, DMY OR YMD", kOrderField);
  for (char& ch : request.order) ch = static_cast<char>(ch - 'A' + 'a');
  const std::string decimal = ui::Upper(ui::Trim(FieldText(kDecimalField)));
  if (decimal == "Y")
    request.settings.decimal = DecimalMark::Comma;
  else if (decimal == "N")
    request.settings.decimal = DecimalMark::Point;
  else if (decimal.empty())
    request.settings.decimal = DecimalMark::FromFile;
  else
    return forms::Refuse("Y, N OR BLANK", kDecimalField);
  const std::string skip = ui::Trim(FieldText(kSkipField));
  if (skip.find_first_not_of("0123456789") != std::string::npos ||
      (!skip.empty() && std::stoi(skip) > kMostLinesBeforeHeader))
    return forms::Refuse("0 TO " + std::to_string(kMostLinesBeforeHeader) + " OR BLANK",
                         kSkipField);
  request.skip = skip.empty() ? -1 : std::stoi(skip);
  const std::string encoding = ui::FieldAnswer(kEncodingField);
  if (encoding == "U")
    request.settings.encoding = TextEncoding::Utf8;
  else if (encoding == "W")
    request.settings.encoding = TextEncoding::Windows1252;
  else if (encoding.empty())
    request.settings.encoding = TextEncoding::FromFile;
  else
    return forms::Refuse("U, W OR BLANK", kEncodingField);
  request.columns = ui::Trim(FieldText(kColumnsField));
  request.account = account;
  request.sub = sub;
  return 0;
}

// Shows a message box and waits for a key; the lines from `warnFrom` on
// are in the warning colours.
void ShowBox(const std::vector<std::string>& lines, size_t warnFrom = SIZE_MAX) {
  const int top = std::min(17, 22 - static_cast<int>(lines.size()));
  const int bottom = top + static_cast<int>(lines.size()) + 1;
  ui::DrawWindow(top, bottom, 4, 77, ui::kHighlightColours);
  for (size_t i = 0; i < lines.size(); ++i)
    ui::PrintAt(ui::LSet(lines[i], 70), top + 1 + static_cast<int>(i), 6,
                i >= warnFrom ? ui::kMessageColours : ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
}

// Lists the first problems (or notes) of a file in a box, under a heading
// that starts with their count.
// `one` and `many` are the heading after the count, for one line and for
// more.
void ShowProblems(const std::vector<ImportProblem>& problems, const std::string& one,
                  const std::string& many) {
  if (problems.empty()) return;
  std::vector<std::string> lines = {
      ui::CountOf(static_cast<long long>(problems.size()), one, many)};
  for (size_t i = 0; i < problems.size() && i < 4; ++i)
    lines.push_back(importread::StoredText("line " + std::to_string(problems[i].line) + ": " +
                                           problems[i].message)
                        .substr(0, 70));
  ShowBox(lines);
}

// Reads the download the form names; false (after saying why) when it
// cannot be read.
bool ReadDownload(const ImportRequest& request, std::string& text) {
  bool tooLong = false;
  if (!ui::Guarded(
          ui::Recovery::Routine,
          [&] { return platform::ReadWholeFile(request.path, text, kImportFileLimit, tooLong); }) ||
      G.ErrorState < state::kNoError) {
    ShowBox({"The file could not be read:", request.path.substr(0, 70)});
    return false;
  }
  if (tooLong) {
    ShowBox({std::string("The file is larger than ") + kImportFileLimitText + "; nothing was read:",
             request.path.substr(0, 70)});
    return false;
  }
  return true;
}

// The CSV mapping the form gives for `text`: the columns typed, else those
// its header line names; the lines to skip typed, else those above the
// header line. False (after saying why) when the columns are not known.
bool MappingOfForm(const ImportRequest& request, const std::string& text, ImportMemory& memory,
                   CsvMapping& mapping) {
  mapping.dateOrder = request.order;
  if (request.format != ImportFormat::Csv) return true;
  const bool typed = !request.columns.empty();
  if (typed) {
    std::string message;
    if (!ParseColumns(request.columns, mapping, message)) {
      ShowBox({message.substr(0, 70)});
      return false;
    }
    memory.mapping = mapping;
    memory.haveMapping = true;
  }
  if (!FindCsvStart(text, mapping, typed)) {
    ShowBox({"No line at the top of the file names the columns:",
             "type them in the CSV columns field."});
    return false;
  }
  if (request.skip >= 0) SetCsvStart(text, request.skip, mapping);
  mapping.dateOrder = request.order;
  return true;
}

// Reads the download into `file`; false (after saying why) when it gives
// nothing to import.
bool ReadImportFile(const ImportRequest& request, const std::string& text,
                    const CsvMapping& mapping, ImportFile& file) {
  file = ReadImport(request.format, text, mapping, request.settings);
  ShowProblems(file.problems, "line could not be read and is skipped:",
               "lines could not be read and are skipped:");
  ShowProblems(file.notes, "line was read with a note:", "lines were read with a note:");
  if (file.lines.empty()) {
    ShowBox({"The file holds nothing to import."});
    return false;
  }
  return true;
}

// ---- the preview ----------------------------------------------------------------------

// What the import does with the line: MATCHED with the record of the typed
// entry it clears, NEW (an entry added), DUPLICATE, LEFT OUT or dropped.
std::string StatusOf(const ImportLine& line, bool matching) {
  if (line.duplicate) return "DUPLICATE";
  if (line.sub < 0) return "LEFT OUT";
  if (!line.keep) return "dropped";
  if (line.matched > 0) return "MATCHED " + std::to_string(RecordShown(line));
  if (line.rounded) return "ROUNDED";
  return matching ? "NEW" : "";
}

// "5 of 6 to be written: 3 matched, 2 new".
std::string CountsText(const ImportFile& file) {
  int matched = 0, added = 0;
  for (const ImportLine& line : file.lines) {
    matched += line.keep && line.matched > 0;
    added += line.keep && line.matched == 0;
  }
  return std::to_string(matched + added) + " of " + std::to_string(file.lines.size()) +
         " to be written: " + std::to_string(matched) + " matched, " + std::to_string(added) +
         " new";
}

std::string ListLine(const ImportLine& line, const AccountData& data, bool matching) {
  char text[160];
  const std::string check = line.kind == store::kCheck ? std::to_string(line.checkNo) : "";
  // The date as every screen shows it: the configured order, two-digit parts.
  const std::string date = ui::NumericDate(line.date.month, line.date.day, line.date.year % 100);
  std::snprintf(text, sizeof text, "%c%s %c %-6s %-23s %11.2f %-10s %s", line.keep ? ' ' : '-',
                date.c_str(), line.kind, check.c_str(),
                ui::LSet(importread::StoredText(PayeeWritten(line)), 23).c_str(), line.amount,
                ui::LSet(platform::ToCp437(GroupShown(data, line.group)), 10).c_str(),
                StatusOf(line, matching).c_str());
  return ui::LSet(text, 79);
}

// Where the group of the line under the cursor came from, on the line
// below the list: "Group: Car (rule, line 3 of RULES1.PW7; written as
// Shell)", "(history)", "(the file's category)", "(typed; R saves it as a
// rule)", or none with the file's category when the account has no such
// group; a matched line keeps the typed entry's group.
std::string GroupSourceText(const ImportLine& line, const AccountData& data) {
  // A matched line writes only the cleared mark of the typed entry, which
  // keeps the group it was typed with.
  if (line.matched > 0) return "Group: the typed entry's own (a match writes only its cleared mark)";
  const std::string name = GroupShown(data, line.group);
  if (line.group == 0 || line.groupFrom == GroupSource::None)
    return "Group: none" + (line.category.empty()
                                ? std::string(" (no rule, history or category)")
                                : " (the file's category \"" + line.category + "\" is no group)");
  std::string from;
  switch (line.groupFrom) {
    case GroupSource::Rule:
      from = "rule, line " + std::to_string(line.ruleLine) + " of " +
             store::ImportRulesFileName(data.account);
      if (!line.remark.empty()) from += "; written as " + line.remark;
      break;
    case GroupSource::History:
      from = "history: the last entry of this payee";
      break;
    case GroupSource::File:
      from = "the file's category";
      break;
    default:
      from = "typed; R saves it as a rule";
  }
  return "Group: " + name + " (" + from + ")";
}

void DrawPreview(const ImportFile& file, const AccountData& data, int top, int cursor,
                 const std::string& said) {
  ui::DrawMainFrame(0);
  G.HelpTopics = "404142";
  ui::PrintAt(ui::LSet("IMPORT PREVIEW: " + CountsText(file), 76), 4, 3, ui::kNormalColours);
  ui::PrintAt(" DATE     K CHECK  PAYEE                        AMOUNT GROUP", 5, 1,
              ui::kNormalColours);
  for (int row = 0; row < kListRows; ++row) {
    const int at = top + row;
    const bool shown = at < static_cast<int>(file.lines.size());
    const std::string text =
        shown ? ListLine(file.lines[static_cast<size_t>(at)], data, file.matching) : "";
    ui::PrintAt(shown ? text : std::string(79, ' '), kFirstListRow + row, 1, at == cursor ? ui::kHighlightColours : ui::kNormalColours);
  }
  const std::string detail =
      said.empty() ? GroupSourceText(file.lines[static_cast<size_t>(cursor)], data) : said;
  ui::PrintAt(ui::LSet(platform::ToCp437(detail), 77), 21, 3, ui::kNormalColours);
  ui::PrintAt("Up/Down  D drop/keep  K kind  G group  R save rule  M match  Enter write  Esc", 22,
              3, ui::kNormalColours);
}

// Asks for a group number for a line: 0 clears it. A number outside the
// account's groups is refused with the numbers it may be, until a good one
// or Esc.
void AskGroup(ImportLine& line, const AccountData& data) {
  const int last = static_cast<int>(data.groupNames.size()) - 1;
  // The prompt with the account's purchase and income groups below it, as
  // the entry screen lists them.
  for (int row = kFirstListRow; row <= 22; ++row)
    ui::PrintAt(std::string(79, ' '), row, 1, ui::kNormalColours);
  ui::PrintAt("Group number (0 none):", kFirstListRow, 4, ui::kNormalColours);
  ui::PrintAt("    ", kFirstListRow, 27, ui::kFieldColours);
  forms::NamePickList(kFirstListRow + 2, data.account);
  ui::SetSingleField(kFirstListRow, 27, 29);
  int field = 1;
  std::string message = ui::BlankTemplate();
  for (;;) {
    ui::EditForm(message, field);
    if (FieldText(1) == ui::kEscResult) return;
    const int group = ui::CInt(ui::Val(FieldText(1)));
    if (group >= 0 && group <= last) {
      line.group = group;
      line.groupFrom = GroupSource::Typed;
      line.ruleLine = 0;
      return;
    }
    message = last == 0 ? "NO GROUP NAMES: ONLY 0" : "0 to" + ui::Str(last);
  }
}

// The kinds go round C, D, W; C only for a line with a check number.
char NextKind(const ImportLine& line) {
  if (line.kind == store::kCheck) return store::kDeposit;
  if (line.kind == store::kDeposit) return store::kWithdrawal;
  return line.checkNo > 0 ? store::kCheck : store::kDeposit;
}

// The next kind, with the amount's sign following it (money in for D, out
// for C and W), so the list shows the money the entry will be written with.
void ChangeKind(ImportLine& line) {
  line.kind = NextKind(line);
  line.amount = line.kind == store::kDeposit ? std::fabs(line.amount) : -std::fabs(line.amount);
}

// The field returns the key itself, which RunPreview compares with ExtendedKey codes, "\r" and
// kEscResult.
std::string ReadPreviewKey() {
  ui::SetSingleField(25, 2, 2);
  int field = 1;
  ui::EditForm("@", field);
  return FieldText(1);
}

// The R key: the line's group saved as a rule for its payee, then given to
// every line the rules file now files (but those typed). What the status
// line says.
std::string SaveRuleOfLine(ImportFile& file, ImportLine& line, const AccountData& data) {
  if (line.group == 0) return "GIVE IT A GROUP FIRST (G)";
  const ImportRule rule = RuleOfLine(line);
  if (const std::string refused = SaveImportRule(data, rule, line.payee); !refused.empty())
    return refused;
  line.groupFrom = GroupSource::None;
  ApplyRules(file, LoadImportRules(data));
  return "Rule saved in " + store::ImportRulesFileName(data.account) + ": " + rule.pattern +
         " -> " + GroupShown(data, rule.group);
}

// Runs the preview; true when the user confirmed the import.
bool RunPreview(ImportFile& file, const AccountData& data, Matcher& matcher, int sub) {
  int cursor = 0, top = 0;
  const int count = static_cast<int>(file.lines.size());
  std::string said;  // shown once on the line below the list
  for (;;) {
    top = std::clamp(top, std::max(0, cursor - kListRows + 1), cursor);
    DrawPreview(file, data, top, cursor, said);
    said.clear();
    const std::string key = ReadPreviewKey();
    ImportLine& line = file.lines[static_cast<size_t>(cursor)];
    const std::string upper = ui::Upper(key);
    if (key == ui::kEscResult) return false;
    if (key == platform::ExtendedKey(platform::scan::Up)) cursor = std::max(0, cursor - 1);
    else if (key == platform::ExtendedKey(platform::scan::Down)) cursor = std::min(count - 1, cursor + 1);
    else if (upper == "D" || key == platform::ExtendedKey(platform::scan::Del)) line.keep = !line.keep;
    else if (upper == "K") {
      // The other sign is another amount: a match of the old one goes.
      if (line.matched > 0) ToggleMatch(line, matcher, sub);
      ChangeKind(line);
    } else if (upper == "G")
      AskGroup(line, data);
    else if (upper == "R")
      said = SaveRuleOfLine(file, line, data);
    else if (upper == "M" && !ToggleMatch(line, matcher, sub))
      ui::PauseMessage("NO TYPED ENTRY TO MATCH", 25);
    else if (key == "\r") return forms::AskYesNo("WRITE THEM? (Y/N) ");
  }
}

}  // namespace

// With a file of several bank accounts, asks which sub-account each goes
// to (0 leaves it out), proposing the one an earlier import gave it.
// False after Esc.
bool AskSubAccounts(std::vector<ImportStatement>& statements, int account) {
  if (statements.size() < 2) return true;
  ui::DrawMainFrame(0);
  ui::PrintAt("THE FILE HOLDS " + std::to_string(statements.size()) + " BANK ACCOUNTS", 4, 3,
              ui::kNormalColours);
  ui::PrintAt("Sub-account for each (0 leaves it out):", 5, 3, ui::kNormalColours);
  const int count = std::min<int>(static_cast<int>(statements.size()), kListRows);
  for (int i = 0; i < count; ++i) {
    ImportStatement& s = statements[static_cast<size_t>(i)];
    const int row = kFirstListRow + i;
    const std::string name = s.bankAccount.empty() ? "(no account id)" : s.bankAccount;
    ui::PrintAt(ui::LSet(importread::StoredText(name), 30) + ui::Using("#####", s.lines) +
                    (s.lines == 1 ? " entry" : " entries"),
                row, 3, ui::kNormalColours);
    for (std::string message = ui::BlankTemplate();;) {
      ui::PrintAt(ui::LSet(s.sub > 0 ? std::to_string(s.sub) : "0", 3), row, 55, ui::kFieldColours);
      ui::SetSingleField(row, 55, 57);
      int field = 1;
      ui::EditForm(message, field);
      if (FieldText(1) == ui::kEscResult) return false;
      const std::string typed = ui::Trim(FieldText(1));
      const int sub = ui::CInt(ui::Val(typed));
      if (typed.find_first_not_of("0123456789") == std::string::npos &&
          (sub == 0 || IsSubAccountOf(account, sub))) {
        s.sub = sub == 0 ? -1 : sub;
        break;
      }
      message = "BAD SUB-ACCOUNT #";
    }
  }
  for (size_t i = static_cast<size_t>(count); i < statements.size(); ++i) statements[i].sub = -1;
  return true;
}

// Shows what could not be read of the remembered readings, if anything.
void ShowReadingProblems(const CsvReadings& readings) {
  if (readings.problems.empty()) return;
  std::vector<std::string> lines = {"What is remembered of banks' CSV files is read in part:"};
  for (size_t i = 0; i < readings.problems.size() && i < 4; ++i)
    lines.push_back(importread::StoredText(readings.problems[i]).substr(0, 70));
  ShowBox(lines);
}

void ImportData() {
  ImportRequest request;
  request.account = G.ActiveAccount;
  ImportMemory memory = LoadImportMemory(request.account);
  CsvReadings readings = LoadCsvReadings();
  ShowReadingProblems(readings);
  DrawImportForm(memory);
  int field = 1;
  ui::EditForm(ui::BlankTemplate(), field);
  // A CSV file with a header line remembered is proposed its reading once:
  // the form comes back with it, to be read so or changed.
  std::string download, proposedFor;
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return;
    if (CheckImportForm(request) != 0) continue;
    if (!ReadDownload(request, download)) return;
    CsvReading remembered;
    if (request.format != ImportFormat::Csv || request.path == proposedFor ||
        !RememberedReading(readings, download, remembered))
      break;
    proposedFor = request.path;
    ShowReading(remembered);
    forms::Refuse("REMEMBERED READING", kColumnsField);
  }
  if (request.account != G.ActiveAccount) memory = LoadImportMemory(request.account);
  if (!memory.problem.empty()) {
    ShowBox({"Nothing was imported:", memory.problem.substr(0, 70)});
    return;
  }
  CsvMapping mapping;
  if (!MappingOfForm(request, download, memory, mapping)) return;
  const std::string headerKey =
      request.format == ImportFormat::Csv ? HeaderKeyOf(download, mapping) : "";
  ImportFile file;
  const bool read = ReadImportFile(request, download, mapping, file);
  std::string().swap(download);  // the lines hold what is needed of it
  if (!read) return;
  AccountData data;
  ui::AbandonUnless(OpenAccount(request.account, data));
  std::vector<ImportStatement> statements = StatementsOf(file);
  ChooseSubAccounts(statements, request.sub, true, {}, memory);
  if (!AskSubAccounts(statements, request.account)) return;
  AssignSubAccounts(file, statements);
  PrepareLines(file, data, request.sub, memory);
  const ImportRules rules = LoadImportRules(data);
  if (rules.problems.size() == 1 && rules.problems[0].line == 0)
    ShowBox({rules.problems[0].message});
  else
    ShowProblems(rules.problems,
                 "line of " + store::ImportRulesFileName(request.account) +
                     " is no rule and is passed over:",
                 "lines of " + store::ImportRulesFileName(request.account) +
                     " are no rules and are passed over:");
  ProposeGroups(file, data, rules);
  file.matching = true;
  Matcher matcher = MatchCandidates(data, memory.importedEntries);
  MatchLines(file, matcher, request.sub);
  if (!RunPreview(file, data, matcher, request.sub)) return;
  if (const std::string problem = RecordLimitProblem(file, data); !problem.empty()) {
    ShowBox({"Nothing was imported:", problem.substr(0, 70),
             problem.size() > 70 ? problem.substr(70, 70) : ""});
    return;
  }
  int matched = 0;
  for (const ImportLine& line : file.lines) matched += line.keep && line.matched > 0;
  const int written = WriteImport(file, request.account, request.sub, memory);
  if (written >= 0 && RememberReading(readings, headerKey, mapping, request.settings))
    SaveCsvReadings(readings);
  const int leftOut = static_cast<int>(file.lines.size()) - matched - std::max(written, 0);
  std::vector<std::string> said = {
      ui::CountOf(written, "entry", "entries") + " written to account " +
          std::to_string(request.account) +
          (statements.size() == 1 ? ", sub-account " + std::to_string(request.sub) + "." : "."),
      std::to_string(matched) + " matched, " + std::to_string(written) + " added, " +
          std::to_string(leftOut) + " left out."};
  // The bank's closing balances, those that agree first: the others are
  // in the warning colours.
  std::vector<BalanceCheck> checks = CheckBalances(file, request.account, request.sub);
  std::stable_partition(checks.begin(), checks.end(),
                        [](const BalanceCheck& c) { return c.balanced; });
  size_t warnFrom = SIZE_MAX;
  for (const BalanceCheck& check : checks) {
    if (!check.balanced) warnFrom = std::min(warnFrom, said.size());
    // Too long for the box: the verdict goes on a line of its own.
    const std::string text = platform::ToCp437(check.text);
    const size_t verdict = text.rfind("\xFA");
    if (text.size() <= 70 || verdict == std::string::npos) {
      said.push_back(text.substr(0, 70));
      continue;
    }
    said.push_back(text.substr(0, verdict - 1));
    said.push_back("  " + text.substr(verdict, 68));
  }
  ShowBox(said, warnFrom);
}

}  // namespace utilities
