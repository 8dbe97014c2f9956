/*
 * Runs an export or an import without a screen and returns the exit status; the caller's strings
 * `out` and `err` take the text. RunCommandLine splits the words, starts the headless console and
 * calls the command, which checks options and must go through LoadSettings before it touches data,
 * as that sets the data path, takes the lock and settles an interrupted change. An export builds
 * its whole text in memory before writing it. An import works out how to read the file, streams
 * its lines into memory, gives each bank account of the file a sub-account and then writes in
 * parts, or handles all lines at once for a dry run or when writing in parts cannot begin.
 * Summaries go to `err`, so that `out` holds only the exported text, the preview or the help.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frame/config.h"
#include "frame/datalock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "utilities/companion.h"
#include "utilities/csvreadings.h"
#include "utilities/export.h"
#include "utilities/importer.h"
#include "utilities/importrules.h"
#include "utilities/matching.h"

namespace utilities {

using state::G;

namespace {

// Goes to `out` when help was asked for and to `err` after words that could not be understood.
const char* const kUsage =
    "Usage:\n"
    "  UTILPW7.OVL export --format ledger|csv|qif --account N [--from DATE --to DATE]\n"
    "                     [--output FILE] [--data DIR]\n"
    "  UTILPW7.OVL import --format csv|ofx|qif --account N [--sub N]\n"
    "                     [--accounts BANKACCOUNT=SUB,...]\n"
    "                     [--columns date,check,payee,amount|debit|credit|type,...]\n"
    "                     [--date-order mdy|dmy|ymd] [--decimal-comma|--decimal-point]\n"
    "                     [--skip-lines N]\n"
    "                     [--encoding utf-8|windows-1252] [--no-match] [--dry-run]\n"
    "                     [--data DIR] FILE\n"
    "\n"
    "Without arguments the program runs the command Pennwise handed it.\n"
    "DATE is YYYY-MM-DD. The data directory is the one CONFIG.PW7 in the\n"
    "current directory names, or DIR. The amounts' decimal mark and the text's\n"
    "encoding are taken from the file unless given; --skip-lines passes over the\n"
    "N lines above the first entry (the last of them the header line). A CSV\n"
    "file's reading is remembered by its header line when it is imported, and\n"
    "used again for a file with that header line unless options say otherwise.\n"
    "A file of several bank\n"
    "accounts puts each into the sub-account --accounts or an earlier import\n"
    "gave it; the others are left out. Each bank line that has a typed entry\n"
    "not yet cleared (same amount, a date near, the same check number) marks\n"
    "that entry cleared instead of adding another; --no-match adds every line.\n"
    "Each entry is filed into the group of the first rule of RULESn.PW7 (in the\n"
    "data directory) that fits its payee, else of the payee's last entry, else\n"
    "the group the file names.\n"
    "--dry-run lists each entry as it would be imported and writes nothing; an\n"
    "import says what it wrote. Exit status: 0 done, 1 failed or nothing could\n"
    "be read, 2 usage.\n";

struct Arguments {
  std::string command;
  // Keyed by the full name with its dashes. A repeated option keeps the last value, and a switch
  // without a value is stored as "1".
  std::map<std::string, std::string> options;
  std::vector<std::string> files;
  bool dryRun = false;
  bool help = false;
};

// Each half of the message is trimmed before joining and the whole once more, so a message of one
// line has no blank left at its end.
std::string ErrorText(int number) {
  const ui::ErrorMessage message = ui::MessageFor(number);
  return ui::Trim(platform::ToUtf8(ui::Trim(message.line1) + " " + ui::Trim(message.line2))) +
         " (error " + std::to_string(number) + ")";
}

// The text of the message box the error handler left on the (headless)
// screen, without its frame.
std::string MessageOnScreen() {
  // Walks the 25 rows and joins those that hold text with single blanks, so a message broken over
  // several rows of a box becomes one sentence.
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    std::string line = platform::ScreenLine(row), plain;
    for (size_t i = 0; i < line.size(); ++i) {
      // Made unsigned because a plain char may be negative, in which case the comparison with 0xE2
      // would never hold. The mask accepts second bytes 0x94 to 0x97: the double line U+2550 is E2
      // 95 90, and 0x95 & 0xFC is 0x94.
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte == 0xE2 && i + 2 < line.size() &&
          (static_cast<unsigned char>(line[i + 1]) & 0xFC) == 0x94) {
        // Skips two bytes here and the third through the loop's own step; the blank put in their
        // place keeps words on both sides of a frame apart.
        i += 2;  // a box-drawing character (U+2500..U+25FF)
        plain += ' ';
        continue;
      }
      plain += line[i];
    }
    plain = ui::Trim(plain);
    if (!plain.empty()) text += (text.empty() ? "" : " ") + plain;
  }
  return text.empty() ? "a file operation failed" : text;
}

// An option that takes a value must be listed here as well as being read by its command; otherwise
// Parse reports it as unknown.
bool TakesValue(const std::string& option) {
  return option == "--format" || option == "--account" || option == "--from" || option == "--to" ||
         option == "--output" || option == "--data" || option == "--sub" || option == "--columns" ||
         option == "--date-order" || option == "--encoding" || option == "--accounts" ||
         option == "--skip-lines";
}

// Sorts the words in one pass. The first word without leading dashes is the command and later ones
// are files, so `import --account 3 bank.csv` gives the command import, one option and one file.
// Whether an option suits the command is not checked here. On false the reason has been added to
// `err`.
bool Parse(const std::vector<std::string>& args, Arguments& parsed, std::string& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      parsed.help = true;
    } else if (parsed.command.empty() && a.rfind("--", 0) != 0) {
      parsed.command = a;
    } else if (a == "--dry-run") {
      parsed.dryRun = true;
    } else if (a == "--decimal-comma" || a == "--decimal-point" || a == "--no-match") {
      parsed.options[a] = "1";
    } else if (TakesValue(a)) {
      // A following word that begins with two dashes is taken as the next option, so `--output
      // --dry-run` is refused. A single dash does pass, which `--output -` needs.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        err += "UTILPW7.OVL: " + a + " needs a value\n";
        return false;
      }
      // Steps over the value, so that it is not taken for the command or a file in the next round.
      parsed.options[a] = args[++i];
    } else if (a.rfind("--", 0) == 0) {
      err += "UTILPW7.OVL: unknown option " + a + "\n";
      return false;
    } else {
      parsed.files.push_back(a);
    }
  }
  return true;
}

// An option not given and one given as an empty text look the same to the caller.
std::string Option(const Arguments& a, const std::string& name) {
  auto it = a.options.find(name);
  return it == a.options.end() ? "" : it->second;
}

// What a change cut short left in the data is settled as at Pennwise's
// start (store::SettleDataFiles); the balances it corrected are named.
// False, with the message, when a change of the data files is half done and
// cannot be finished (the error handler's box unwound the settling).
bool SettleData(std::string& err) {
  const auto tell = [&](const std::vector<store::BalanceCorrection>& corrections) {
    for (const store::BalanceCorrection& c : corrections)
      err += "UTILPW7.OVL: a change was cut short: the balance of account " +
             std::to_string(c.account) + ", sub-account " + std::to_string(c.subAccount) +
             " did not match its records and has been corrected\n";
  };
  // The reason used when the settling returns false without a message box; a box on the screen
  // replaces it below.
  std::string cause = "the files cannot be renamed";
  try {
    if (store::SettleDataFiles(tell)) return true;
  } catch (const platform::ScriptEnded&) {
    // With no rewrite waiting, the trouble lies elsewhere. The exception goes on to
    // RunCommandLine, which reports the screen's message and returns 1.
    if (!store::RewritePending(G.DataPath)) throw;
    cause = MessageOnScreen();
  }
  std::string files;
  // Names the files still waiting to be replaced; if there are none to list, the message names the
  // journal itself.
  for (const std::string& name : store::PendingRewriteFiles(G.DataPath))
    files += (files.empty() ? "" : ", ") + name;
  err += "UTILPW7.OVL: a change of the data files was cut short and cannot be finished (" +
         (files.empty() ? std::string(store::kRewriteJournal) : files) +
         ": some are new, the others old): " + cause + "; nothing was done\n";
  return false;
}

// The data directory and active account as Pennwise would start with them.
bool LoadSettings(const Arguments& a, std::string& err) {
  std::string pending;
  frame::ConfigFile(frame::kConfigLoad, pending);
  // --data takes precedence over the configured directory. File names are put directly behind the
  // path, so a slash is added where the user left it out: books becomes books/.
  if (const std::string dir = Option(a, "--data"); !dir.empty())
    G.DataPath = dir.back() == '/' ? dir : dir + "/";
  // An empty path is not tested, because file names added to it refer to the current directory.
  if (!G.DataPath.empty() && !platform::DirectoryExists(G.DataPath)) {
    err += "UTILPW7.OVL: data directory " + G.DataPath + " does not exist\n";
    return false;
  }
  // Nothing is read while another program may be changing the data, nor
  // before what a change cut short left in it is settled.
  if (std::string message; !frame::LockDataPathForCommandLine("UTILPW7.OVL", message)) {
    err += "UTILPW7.OVL: " + message + "\n";
    return false;
  }
  // Settling writes to the data files, so it has to wait until the lock above is held.
  if (!SettleData(err)) return false;
  frame::FollowSubAccountNote(true);
  store::LoadAccountNames(G.ActiveSubAccount);
  return true;
}

// An option not given leaves the number at 0, which is out of range, so that case gets the same
// message as a wrong number.
bool AccountOption(const Arguments& a, int& account, std::string& err) {
  const std::string text = Option(a, "--account");
  account = text.empty() ? 0 : ui::CInt(ui::Val(text));
  // The digits are checked as well as the range, because a text such as 3x could still yield an
  // account number.
  if (account >= 1 && account <= 16 && text.find_first_not_of("0123456789") == std::string::npos) return true;
  err += "UTILPW7.OVL: --account needs an account number 1..16\n";
  return false;
}

// Returns 2 for a fault in the options and 1 for a failure with the data. Format, account and
// dates are checked before LoadSettings, so such a mistake neither takes the lock nor changes a
// file.
int Export(const Arguments& a, std::string& out, std::string& err) {
  ExportChoice choice;
  if (!ParseExportFormat(Option(a, "--format"), choice.format)) {
    err += "UTILPW7.OVL: --format must be ledger, csv or qif\n";
    return 2;
  }
  if (!AccountOption(a, choice.account, err)) return 2;
  // Both bounds are handled alike through a pointer to their place in the choice; a bound not
  // given keeps its initial value.
  for (auto [name, date] : {std::pair{"--from", &choice.from}, std::pair{"--to", &choice.to}}) {
    const std::string text = Option(a, name);
    if (!text.empty() && !ParseIsoDate(text, *date)) {
      err += std::string("UTILPW7.OVL: ") + name + " needs a date YYYY-MM-DD, not " + text + "\n";
      return 2;
    }
  }
  if (!LoadSettings(a, err)) return 1;
  AccountData data;
  if (!OpenAccount(choice.account, data)) {
    err += "UTILPW7.OVL: cannot open the checking file of account " + std::to_string(choice.account) + "\n";
    return 1;
  }
  const ExportResult result = ExportAccount(choice, data);
  store::CloseAllFiles();
  // Records without a valid date are named but do not make the export fail.
  for (int32_t record : result.badDates)
    err += "UTILPW7.OVL: record " + std::to_string(record) + " has no calendar date; left out\n";
  // The text is only in memory so far, so giving up here leaves an existing output file as it was.
  if (!result.complete) {
    err += "UTILPW7.OVL: the checking file could not be read to its end; nothing written\n";
    return 1;
  }
  const std::string output = Option(a, "--output");
  // Writing the export over one of the program's own files would destroy the data just read.
  if (store::NamesDataFile(output)) {
    err += "UTILPW7.OVL: --output " + output + " names a data file of Pennwise; nothing written\n";
    return 2;
  }
  // Without a file name, or with a single dash, the text goes to the caller's output.
  if (output.empty() || output == "-") {
    out += result.text;
    return 0;
  }
  if (int error = platform::WriteTextFileAtomic(output, result.text); error != 0) {
    err += "UTILPW7.OVL: cannot write " + output + ": " + ErrorText(error) + "\n";
    return 1;
  }
  // The count goes to `err` even on success, which keeps it apart from exported text.
  err += ui::CountOf(result.entries, "entry", "entries") + " written to " + output + "\n";
  return 0;
}

}  // namespace

// Status 0 is success, 1 a failure while working and 2 words that were not understood. Commands
// report expected failures themselves; the handlers below turn what the file and screen routines
// throw into status 1.
int RunCommandLine(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Arguments a;
  if (!Parse(args, a, err)) {
    err += kUsage;
    return 2;
  }
  // Answered before the console or the data directory is touched, so help works without any data.
  if (a.help || a.command == "help") {
    out += kUsage;
    return 0;
  }
  // No screen: a prompt of the error handler would have nobody to answer
  // it, so the headless console stands in and unwinds any such wait. Its
  // date is the real one: the day's backup and the dates of the run are
  // today's.
  platform::StartHeadless("");
  platform::UseRealClock();
  try {
    if (a.command == "export") return Export(a, out, err);
    if (a.command == "import") return ImportCommand(a.options, a.files, a.dryRun, out, err);
  } catch (const platform::ScriptEnded&) {
    // The error handler has left its message on the headless screen, and this is the only place it
    // can still be read from.
    err += "UTILPW7.OVL: " + MessageOnScreen() + "\n";
    return 1;
  } catch (const ui::AbandonCommand&) {
    err += "UTILPW7.OVL: a file operation failed\n";
    return 1;
  }
  // Also reached with no command at all, for instance when only options were given.
  err += "UTILPW7.OVL: unknown command " + a.command + "\n" + kUsage;
  return 2;
}

}  // namespace utilities

namespace utilities {

namespace {

// Without --sub the active sub-account is used. LoadSettings must have run before, as the active
// sub-account belongs to the settings loaded there. Whether the account really has the sub-account
// is left to the caller.
bool SubOption(const std::map<std::string, std::string>& options, int& sub, std::string& err) {
  auto it = options.find("--sub");
  if (it == options.end()) {
    sub = G.ActiveSubAccount;
    return true;
  }
  sub = ui::CInt(ui::Val(it->second));
  if (sub >= 1 && sub <= store::kMaxNames && it->second.find_first_not_of("0123456789") == std::string::npos)
    return true;
  err += "UTILPW7.OVL: --sub needs a sub-account number\n";
  return false;
}

std::string ValueOf(const std::map<std::string, std::string>& options, const std::string& name) {
  auto it = options.find(name);
  return it == options.end() ? "" : it->second;
}

// The CSV mapping: --columns, else the reading remembered for the file's
// header line, else the one saved for the account, else the names of the
// file's header line; --date-order and --skip-lines over any of them.
bool ChooseMapping(const std::map<std::string, std::string>& options, const ImportMemory& memory,
                   const CsvReading* remembered, const std::string& text, CsvMapping& mapping,
                   std::string& err) {
  // Read at the start to refuse a wrong value early, but applied at the very end, since the
  // mapping may be replaced as a whole in between.
  const std::string order = ValueOf(options, "--date-order");
  if (!order.empty() && order != "mdy" && order != "dmy" && order != "ymd") {
    err += "UTILPW7.OVL: --date-order must be mdy, dmy or ymd\n";
    return false;
  }
  const std::string skip = ValueOf(options, "--skip-lines");
  // Tests for the option itself, so an empty value is refused and not ignored. The limit of two
  // characters comes before std::stoi, which would throw on a number too long for an int.
  if (options.count("--skip-lines") > 0 &&
      (skip.empty() || skip.size() > 2 ||
       skip.find_first_not_of("0123456789") != std::string::npos ||
       std::stoi(skip) > kMostLinesBeforeHeader)) {
    err += "UTILPW7.OVL: --skip-lines needs a number of lines, 0 to " +
           std::to_string(kMostLinesBeforeHeader) + "\n";
    return false;
  }
  const std::string columns = ValueOf(options, "--columns");
  if (!columns.empty()) {
    std::string message;
    if (!ParseColumns(columns, mapping, message)) {
      err += "UTILPW7.OVL: --columns: " + message + "\n";
      return false;
    }
  }
  if (remembered != nullptr) {
    // The next line overwrites the whole mapping, so columns typed on the command line are set
    // aside and put back over the remembered ones.
    const std::vector<std::string> given = mapping.columns;
    mapping = remembered->mapping;
    if (!columns.empty()) mapping.columns = given;
  } else if (!columns.empty() || memory.haveMapping) {
    // The account's saved mapping is used only if no columns were typed; typed ones are already in
    // `mapping`.
    if (columns.empty()) mapping = memory.mapping;
    // A first line whose fields name the columns is a header, not data.
    FindCsvStart(text, mapping, true);
  } else if (!FindCsvStart(text, mapping, false)) {
    err +=
        "UTILPW7.OVL: no line at the top of the file names the columns; give them with "
        "--columns\n";
    return false;
  }
  // Comes after the search for the header line, so that the user's number of lines overrides what
  // was found. The value was checked above, so std::stoi succeeds.
  if (options.count("--skip-lines") > 0) SetCsvStart(text, std::stoi(skip), mapping);
  if (!order.empty()) mapping.dateOrder = order;
  return true;
}

// The decimal mark and the encoding the options give.
bool SettingsOption(const std::map<std::string, std::string>& options, ReadSettings& settings,
                    std::string& err) {
  const bool comma = options.count("--decimal-comma") > 0,
             point = options.count("--decimal-point") > 0;
  if (comma && point) {
    err += "UTILPW7.OVL: give --decimal-comma or --decimal-point, not both\n";
    return false;
  }
  // With neither switch the mark is to be found from the file itself.
  settings.decimal = comma   ? DecimalMark::Comma
                     : point ? DecimalMark::Point
                             : DecimalMark::FromFile;
  // Without --encoding the setting keeps its initial value.
  if (const std::string encoding = ValueOf(options, "--encoding");
      !encoding.empty() && !ParseEncoding(encoding, settings.encoding)) {
    err += "UTILPW7.OVL: --encoding must be utf-8 or windows-1252\n";
    return false;
  }
  return true;
}

// --accounts ID=SUB,...: the sub-account each bank account goes to (0
// leaves it out).
bool AccountsOption(const std::map<std::string, std::string>& options, int account,
                    std::map<std::string, int>& given, std::string& err) {
  // Fills `given` from a list such as 123=2,456=0. If the same bank account is listed twice, the
  // later item counts.
  const std::string text = ValueOf(options, "--accounts");
  if (text.empty()) return true;
  for (const std::string& item : ui::SplitCommas(text)) {
    // Splits at the last equals sign, so an account id may contain one itself: A=B=2 gives the id
    // A=B and sub-account 2.
    const size_t equals = item.rfind('=');
    const std::string number = equals == std::string::npos ? "" : item.substr(equals + 1);
    // -2 marks a number that is absent or not made of digits. An item without an equals sign ends
    // here too, so it is refused before `equals` is used to cut out the id.
    const int sub = number.empty() || number.find_first_not_of("0123456789") != std::string::npos
                        ? -2
                        : ui::CInt(ui::Val(number));
    // Zero is not looked up as a sub-account, because it means that the bank account is left out;
    // an empty id is refused.
    if (equals == 0 || sub < -1 || (sub > 0 && !IsSubAccountOf(account, sub))) {
      err += "UTILPW7.OVL: --accounts needs BANKACCOUNT=SUB items (a sub-account of account " +
             std::to_string(account) + ", 0 to leave it out), not " + item + "\n";
      return false;
    }
    // The typed 0 is stored as -1; only numbers above 0 count as a destination further on.
    given[item.substr(0, equals)] = sub == 0 ? -1 : sub;
  }
  return true;
}

// How the lines to be written were filed into groups, as a line of the
// summary; "" when none was.
// What the lines of an import came to, for its summary.
struct ImportCounts {
  // `matched` and `wanted` never count the same line, and what remains of `lines` was left out: 10
  // lines with 2 matched and 5 wanted leave 3. `duplicates` is counted separately.
  int lines = 0, duplicates = 0, matched = 0, wanted = 0;
  GroupCounts groups{};
  // To be called once a line has been through preparation and matching, which settle the flags
  // read here; each condition adds 1 or 0.
  void Add(const ImportLine& line) {
    ++lines;
    duplicates += line.duplicate;
    matched += line.keep && line.matched > 0;
    wanted += line.keep && line.matched == 0;
  }
};

// A line of each statement with the sub-account it goes to: all that the
// balances of the file ask of its lines (BalanceTarget).
std::vector<ImportLine> StandInLines(const std::vector<ImportStatement>& statements) {
  // Once the lines have been written in parts they are no longer in memory, and these few take
  // their place for the balance check after the import.
  std::vector<ImportLine> lines;
  for (const ImportStatement& s : statements) {
    ImportLine line;
    line.bankAccount = s.bankAccount;
    line.sub = s.sub;
    lines.push_back(line);
  }
  return lines;
}

// The lines the first reading packed, a part at a time, each part
// prepared, filed and matched as the whole file would be, and written
// (ImportWriter).
constexpr size_t kLinesAPart = 1024;

int ImportInParts(PackedLines& packed, const AccountData& data,
                  const std::vector<ImportStatement>& statements, const ImportRules& rules,
                  ImportMemory& memory, ImportWriter& writer, ImportFile& file,
                  ImportCounts& counts) {
  // Built once from the account's data and used for every part, as are the group history and the
  // matcher. Building them for each part would lose what earlier parts of the same file brought.
  LinePreparation preparation = PreparationFor(data);
  const GroupHistory history = GroupHistoryOf(data);
  Matcher matcher;
  if (file.matching) matcher = MatchCandidates(data, memory.importedEntries);
  ImportFile part;
  part.matching = file.matching;
  part.lines.reserve(kLinesAPart);
  writer.entries.reserve(packed.lines.size());  // a fingerprint a line at most, never regrown
  // The steps follow the order of the whole-file path in ImportCommand and must be kept the same
  // there, or a dry run would show something else than an import writes.
  auto write = [&] {
    AssignSubAccounts(part, statements);
    PrepareLines(part, data, writer.sub, memory, preparation);
    ProposeGroups(part, history, rules);
    if (part.matching) MatchLines(part, matcher, writer.sub);
    // Counted after matching and before the part is cleared, as the lines are gone afterwards.
    for (const ImportLine& line : part.lines) counts.Add(line);
    CountGroups(part, counts.groups);
    WriteImportPart(writer, part);
    // Empties the part but keeps its memory, so the next lines need no new allocation.
    part.lines.clear();
  };
  for (size_t i = 0; i < packed.lines.size(); ++i) {
    part.lines.push_back(packed.At(i));
    // 2500 lines are written as 1024, 1024 and 452, the last of them by the call after the loop.
    if (part.lines.size() == kLinesAPart) write();
  }
  // Writes what is left over. If the lines divide evenly this part is empty and adds nothing to
  // the counts.
  write();
  packed.Clear();  // before the memory is merged and saved: the peak of the import
  file.lines = StandInLines(statements);
  return EndImportWrite(writer, file);
}

}  // namespace

int ImportCommand(const std::map<std::string, std::string>& options, const std::vector<std::string>& files,
                  bool dryRun, std::string& out, std::string& err) {
  // Options are checked in stages, because some checks need the account's data: the format,
  // account and file come before LoadSettings, the sub-accounts after it. Nothing is imported
  // until the file has been read and its bank accounts assigned.
  ImportFormat format{};
  if (!ParseImportFormat(ValueOf(options, "--format"), format)) {
    err += "UTILPW7.OVL: --format must be csv, ofx or qif\n";
    return 2;
  }
  // A wrapper around the options, so that the account and data directory are handled by the same
  // functions as for an export.
  Arguments a;
  a.options = options;
  int account = 0;
  if (!AccountOption(a, account, err)) return 2;
  if (files.size() != 1) {
    err += "UTILPW7.OVL: import needs one FILE\n";
    return 2;
  }
  if (!LoadSettings(a, err)) return 1;
  // Only now, since the default is the active sub-account that LoadSettings sets.
  int sub = 1;
  if (!SubOption(options, sub, err)) return 2;
  if (!IsSubAccountOf(account, sub)) {
    err += "UTILPW7.OVL: account " + std::to_string(account) + " has no sub-account " + std::to_string(sub) + "\n";
    return 2;
  }
  std::string text;
  bool tooLong = false;
  // Reading stops at a fixed limit and reports it through `tooLong`, so an oversized file is
  // refused and not imported in part.
  if (int error = platform::ReadWholeFile(files[0], text, kImportFileLimit, tooLong); error != 0) {
    err += "UTILPW7.OVL: cannot read " + files[0] + ": " + ErrorText(error) + "\n";
    return 1;
  }
  if (tooLong) {
    err += "UTILPW7.OVL: " + files[0] + " is larger than " + kImportFileLimitText +
           "; nothing imported\n";
    return 1;
  }
  ReadSettings settings;
  if (!SettingsOption(options, settings, err)) return 2;
  std::map<std::string, int> given;
  if (!AccountsOption(options, account, given, err)) return 2;
  ImportMemory memory = LoadImportMemory(account);
  // The memory holds what earlier imports brought in. Going on without it could add the same
  // entries again, so this stops the import.
  if (!memory.problem.empty()) {
    err += "UTILPW7.OVL: " + memory.problem + "; nothing imported\n";
    return 1;
  }
  CsvMapping mapping;
  mapping.dateOrder =
      ValueOf(options, "--date-order").empty() ? "mdy" : ValueOf(options, "--date-order");
  CsvReadings readings;
  std::string headerKey;
  if (format == ImportFormat::Csv) {
    readings = LoadCsvReadings();
    // Trouble with the remembered readings is only reported; the file can still be read by its
    // header line or by the options.
    for (const std::string& problem : readings.problems) err += "UTILPW7.OVL: " + problem + "\n";
    CsvReading remembered;
    const bool known = RememberedReading(readings, text, remembered);
    if (!ChooseMapping(options, memory, known ? &remembered : nullptr, text, mapping, err))
      return 2;
    // Columns typed by the user become the account's own mapping, used for later files that have
    // no remembered reading.
    if (!ValueOf(options, "--columns").empty()) {
      memory.mapping = mapping;
      memory.haveMapping = true;
    }
    // Decimal mark and encoding are taken over separately, each only where no option was given for
    // it. The reading is reported so that the user can see which one was applied.
    if (known) {
      if (options.count("--decimal-comma") + options.count("--decimal-point") == 0)
        settings.decimal = remembered.settings.decimal;
      if (options.count("--encoding") == 0) settings.encoding = remembered.settings.encoding;
      err += "reading remembered for this bank's file: " + ReadingText({mapping, settings}) + "\n";
    }
    // Needs the final mapping, because that says where the header line stands.
    headerKey = HeaderKeyOf(text, mapping);
  }
  // The download's lines are never all held for a real import: a reading
  // knows the file (what it says, its statements, its lines) and packs
  // its lines small, and they are written from there a part at a time. A
  // dry run lists them, so it holds them, and so does an import that
  // could reach the record limit.
  std::vector<ImportLine> held;
  PackedLines packed;
  std::vector<ImportStatement> statements;
  size_t lines = 0;
  int64_t records = 0;  // the lines take, each kept as a new entry
  ImportReading reading;
  bool tooLarge = false;
  // Called when the reading has to begin again, for example in another encoding: everything
  // gathered from the lines so far is dropped, or they would be counted twice.
  auto restart = [&] {
    held.clear();
    packed.lines.clear();
    packed.bytes.clear();
    statements.clear();
    lines = 0;
    records = 0;
  };
  if (!dryRun) {
    // At most a line a newline (an OFX line a tag) of the text; pages
    // reserved and never used take no memory.
    const char mark = format == ImportFormat::Ofx ? '<' : '\n';
    // One more than the marks counted, as the last line may end without a newline: two lines can
    // hold a single newline.
    packed.Reserve(static_cast<size_t>(std::count(text.begin(), text.end(), mark)) + 1,
                   text.size());
  }
  ImportFile file = StreamImport(
      reading, format, text, mapping, settings,
      [&](ImportLine&& line) {
        // The statements and the record count are taken before the line is moved into `held`,
        // after which it can no longer be read.
        AddToStatements(statements, line);
        ++lines;
        // An entry takes one record, and one with a memo takes three.
        records += MemoOf(line).empty() ? 1 : 3;
        if (dryRun)
          held.push_back(std::move(line));
        else if (!packed.Add(line))
          tooLarge = true;
      },
      restart);
  if (tooLarge) {
    err +=
        "UTILPW7.OVL: " + files[0] + " holds more text than an import can take; nothing imported\n";
    return 1;
  }
  // Swapping with an empty string gives the memory back at once; clear() would keep it for the
  // rest of the import.
  std::string().swap(text);  // the lines hold what is needed of it
  // The reading withdrew its lines, so the count is set to 0 and the test below ends the import
  // with the file's problems listed.
  if (reading.dropped) {
    held.clear();
    packed.Clear();
    statements.clear();
    lines = 0;
  }
  file.lines = std::move(held);
  // Problems stand for lines that were skipped, while notes only inform; both are given with file
  // name and line.
  for (const ImportProblem& p : file.problems)
    err += files[0] + ":" + std::to_string(p.line) + ": " + p.message + "; skipped\n";
  for (const ImportProblem& p : file.notes)
    err += files[0] + ":" + std::to_string(p.line) + ": " + p.message + "\n";
  // If problems were listed they explain the empty result; otherwise the message itself says that
  // the file holds no entries.
  if (lines == 0) {
    err += "UTILPW7.OVL: nothing could be read from " + files[0] +
           (file.problems.empty() ? ": it holds no entries" : "") + "; nothing imported\n";
    return 1;
  }

  AccountData data;
  if (!OpenAccount(account, data)) {
    err += "UTILPW7.OVL: cannot open the checking file of account " + std::to_string(account) + "\n";
    return 1;
  }
  // Whether --sub was typed is passed on separately, since `sub` alone cannot show if it was typed
  // or is the default.
  ChooseSubAccounts(statements, sub, options.count("--sub") > 0, given, memory);
  for (const ImportStatement& s : statements) {
    // The number may come from an earlier import, and the account need not still have that
    // sub-account.
    if (s.sub > 0 && !IsSubAccountOf(account, s.sub)) {
      err += "UTILPW7.OVL: account " + std::to_string(account) + " has no sub-account " +
             std::to_string(s.sub) + "\n";
      return 2;
    }
    // A file with one bank account that has a destination needs no list; the summary names the
    // sub-account anyway.
    if (statements.size() == 1 && s.sub > 0) continue;
    const std::string name = s.bankAccount.empty() ? "(no account id)" : s.bankAccount;
    err += "bank account " + name + ": " + ui::CountOf(s.lines, "entry", "entries") + " " +
           (s.sub > 0 ? "to sub-account " + std::to_string(s.sub)
                      : "left out (give --accounts " + name + "=SUB)") +
           "\n";
  }
  if (std::none_of(statements.begin(), statements.end(),
                   [](const ImportStatement& s) { return s.sub > 0; })) {
    err += "UTILPW7.OVL: no bank account of the file goes to a sub-account; nothing imported\n";
    return 1;
  }
  const ImportRules rules = LoadImportRules(data);
  for (const ImportProblem& p : rules.problems)
    err += p.line == 0 ? "UTILPW7.OVL: " + p.message + "\n"
                       : ImportRulesFile(account) + ":" + std::to_string(p.line) + ": " +
                             p.message + "; passed over\n";
  file.matching = options.count("--no-match") == 0;
  ImportCounts counts;
  int written = 0;
  // A rule's remark may give a line a memo its payee does not.
  if (std::any_of(rules.rules.begin(), rules.rules.end(),
                  [](const ImportRule& rule) { return !rule.remark.empty(); }))
    records = 3 * static_cast<int64_t>(lines);
  // `!dryRun` comes first, so a dry run never begins a write. When BeginImportWrite returns false
  // nothing has been imported yet, and the branch below takes all lines together. `records` is the
  // highest number that may be needed: 1000 lines count as 3000 if a rule can add a memo.
  if (ImportWriter writer;
      !dryRun && BeginImportWrite(writer, account, sub, file.matching, memory, records)) {
    written = ImportInParts(packed, data, statements, rules, memory, writer, file, counts);
  } else {
    if (!dryRun) {
      // A real import that came this way has its lines packed, and the steps below need them
      // unpacked and all at once.
      file.lines.clear();
      file.lines.reserve(packed.lines.size());
      for (size_t i = 0; i < packed.lines.size(); ++i) file.lines.push_back(packed.At(i));
      packed.Clear();
    }
    // From here the order matters: the sub-account is set first, then lines are prepared and given
    // a group, and matching comes last.
    AssignSubAccounts(file, statements);
    PrepareLines(file, data, sub, memory);
    ProposeGroups(file, data, rules);
    if (file.matching) {
      Matcher matcher = MatchCandidates(data, memory.importedEntries);
      MatchLines(file, matcher, sub);
    }
    for (const ImportLine& line : file.lines) {
      // A dry run lists what would be imported; a real import says what it
      // wrote in its summary alone.
      if (dryRun) out += PreviewText(line, data, file.matching) + "\n";
      counts.Add(line);
    }
    CountGroups(file, counts.groups);
    // The exact check on the finished lines, where `records` was only an upper estimate. It comes
    // before WriteImport, so too large an import leaves the account unchanged.
    if (const std::string problem = RecordLimitProblem(file, data); !problem.empty()) {
      err += "UTILPW7.OVL: " + problem + "\n";
      return 1;
    }
    if (!dryRun) {
      written = WriteImport(file, account, sub, memory);
      file.lines = StandInLines(statements);
    }
  }
  // Derived from the other counts, so the three numbers in the summary always add up to the lines
  // of the file.
  const int leftOut = counts.lines - counts.matched - counts.wanted;
  // Without matching there is nothing to say about it, and the summary then names duplicates
  // instead of all lines left out.
  const std::string matchedText =
      file.matching ? std::to_string(counts.matched) + " matched, " : "";
  const std::string groups = GroupCountsText(counts.groups);
  const std::string groupsLine = groups.empty() ? "" : groups + "\n";
  // Leaves before the reading is remembered, so trying out options in a dry run changes nothing
  // for later files.
  if (dryRun) {
    err += matchedText + ui::CountOf(counts.wanted, "entry", "entries") + " would be imported, " +
           (file.matching ? std::to_string(leftOut) + " left out"
                          : ui::CountOf(counts.duplicates, "duplicate", "duplicates") + " left out") +
           " (dry run: nothing written)\n" + groupsLine;
    return 0;
  }
  // The reading is stored only after the import, and the file of readings is rewritten only if
  // RememberReading reports something to save.
  if (written >= 0 && RememberReading(readings, headerKey, mapping, settings))
    SaveCsvReadings(readings);
  store::CloseAllFiles();
  // Lists each sub-account once, even if several bank accounts go to it. The comma is part of the
  // search, so "sub-account 1," is not found within "sub-account 12,".
  std::string into;
  for (const ImportStatement& s : statements)
    if (s.sub > 0 && into.find("sub-account " + std::to_string(s.sub) + ",") == std::string::npos)
      into += "sub-account " + std::to_string(s.sub) + ",";
  // Takes off the comma left behind the last item.
  if (!into.empty()) into.pop_back();
  err += matchedText + ui::CountOf(written, "entry", "entries") + " imported into account " +
         std::to_string(account) + ", " +
         (into.empty() ? "sub-account " + std::to_string(sub) : into) + "; " +
         (file.matching ? std::to_string(leftOut) + " left out"
                        : ui::CountOf(counts.duplicates, "duplicate", "duplicates") + " left out") +
         "\n" + groupsLine;
  // Runs after the files were closed, so the balances are compared with what was really written.
  // The files are closed again afterwards.
  for (const BalanceCheck& check : CheckBalances(file, account, sub)) err += check.text + "\n";
  store::CloseAllFiles();
  return 0;
}

}  // namespace utilities
