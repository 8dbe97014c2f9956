#include "frame/config.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "names/renumbering.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/records.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace frame {

using state::FieldText;
using state::G;
namespace {

enum class ItemKind : uint8_t {
  Text,        // in double quotes
  Number,      // plain decimal
  Port,        // the printer device, written as its port
  SubAccount,  // a number 1..255 (it becomes a character code); others are not taken
};

// What an item read as empty (a text) or 0 (a number) becomes.
enum class Fill : uint8_t {
  Never,           // it stays so
  BuiltIn,         // the built-in value
  AsTheOneBefore,  // the built-in value when the item before took its own
};

struct Place {
  int line = 0;  // 1..14
  int item = 0;  // 1.. on its line
};

// One item of the file: where it is, how it is written, where its value
// lives in ConfigValues (a text, a number or a colour slot) and what it
// becomes when read empty. `clearedBy`: a changed default there (the
// setup program's item-by-item save) empties this item in use, so that the
// next start takes the new default.
struct ConfigItem {
  Place at;
  ItemKind kind = ItemKind::Text;
  std::string ConfigValues::*text = nullptr;
  int16_t ConfigValues::*number = nullptr;
  int colourSlot = -1;
  Fill fill = Fill::Never;
  Place clearedBy{};
};

using V = ConfigValues;
using enum ItemKind;

// The file, item after item in the order it is read and written. A new
// setting is one row here (and a member of state::ConfigSettings).
constexpr ConfigItem kConfigItems[] = {
    // Line 1: the default paths and account, the printer port, the
    // active sub-account.
    {.at = {1, 1}, .kind = Text, .text = &V::DefaultDataPath},
    {.at = {1, 2}, .kind = Text, .text = &V::DefaultSystemPath},
    {.at = {1, 3}, .kind = Port, .text = &V::PrinterDevice},
    {.at = {1, 4}, .kind = Number, .number = &V::DefaultAccount},
    {.at = {1, 5}, .kind = SubAccount, .number = &V::SubAccount},
    // Lines 2..12: colour slots 0..10.
    {.at = {2, 1}, .kind = Number, .colourSlot = 0},
    {.at = {3, 1}, .kind = Number, .colourSlot = 1},
    {.at = {4, 1}, .kind = Number, .colourSlot = 2},
    {.at = {5, 1}, .kind = Number, .colourSlot = 3},
    {.at = {6, 1}, .kind = Number, .colourSlot = 4},
    {.at = {7, 1}, .kind = Number, .colourSlot = 5},
    {.at = {8, 1}, .kind = Number, .colourSlot = 6},
    {.at = {9, 1}, .kind = Number, .colourSlot = 7},
    {.at = {10, 1}, .kind = Number, .colourSlot = 8},
    {.at = {11, 1}, .kind = Number, .colourSlot = 9},
    {.at = {12, 1}, .kind = Number, .colourSlot = 10},
    // Line 13: display, dates, currency, clock, form feed, insert mode.
    {.at = {13, 1}, .kind = Text, .text = &V::DisplayMode},
    {.at = {13, 2}, .kind = Text, .text = &V::DateStyle, .fill = Fill::BuiltIn},
    {.at = {13, 3}, .kind = Number, .number = &V::DateOrder, .fill = Fill::AsTheOneBefore},
    {.at = {13, 4}, .kind = Text, .text = &V::CurrencySymbol},
    {.at = {13, 5}, .kind = Text, .text = &V::ClockOption},
    {.at = {13, 6}, .kind = Text, .text = &V::FormFeedFlag, .fill = Fill::BuiltIn},
    {.at = {13, 7}, .kind = Number, .number = &V::InsertMode},
    // Line 14: the paths and account in use, the currency code and page
    // sizes, the MenuCode to run at the next start.
    {.at = {14, 1}, .kind = Text, .text = &V::CurrentDataPath, .clearedBy = {1, 1}},
    {.at = {14, 2}, .kind = Text, .text = &V::CurrentSystemPath, .clearedBy = {1, 2}},
    {.at = {14, 3}, .kind = Number, .number = &V::CurrentAccount, .clearedBy = {1, 4}},
    {.at = {14, 4}, .kind = Number, .number = &V::CurrencyCharCode, .fill = Fill::BuiltIn},
    {.at = {14, 5}, .kind = Number, .number = &V::FormLength, .fill = Fill::BuiltIn},
    {.at = {14, 6}, .kind = Number, .number = &V::LinesPerPage, .fill = Fill::BuiltIn},
    {.at = {14, 7}, .kind = Text, .text = &V::MenuCode},
};

// Each line's items are numbered from 1 without a gap, and the lines follow
// each other from 1: the file is read item after item, so the order of the
// rows is the order of the file.
constexpr bool InFileOrder() {
  Place last{1, 0};
  for (const ConfigItem& row : kConfigItems) {
    const bool next = row.at.line == last.line ? row.at.item == last.item + 1
                                               : row.at.line == last.line + 1 && row.at.item == 1;
    if (!next) return false;
    last = row.at;
  }
  return true;
}
static_assert(InFileOrder());

constexpr const ConfigItem* FindItem(Place at) {
  for (const ConfigItem& row : kConfigItems)
    if (row.at.line == at.line && row.at.item == at.item) return &row;
  return nullptr;
}

constexpr bool ClearedByNamesItems() {
  for (const ConfigItem& row : kConfigItems)
    if (row.clearedBy.line != 0 && FindItem(row.clearedBy) == nullptr) return false;
  return true;
}
static_assert(ClearedByNamesItems());

constexpr size_t kConfigLines = static_cast<size_t>(std::end(kConfigItems)[-1].at.line);

int16_t& NumberIn(const ConfigItem& row, ConfigValues& v) {
  return row.colourSlot >= 0 ? v.ColourTable[static_cast<size_t>(row.colourSlot)] : v.*row.number;
}
int16_t NumberOf(const ConfigItem& row, const ConfigValues& v) {
  return row.colourSlot >= 0 ? v.ColourTable[static_cast<size_t>(row.colourSlot)] : v.*row.number;
}
bool IsText(const ConfigItem& row) { return row.kind == Text || row.kind == Port; }

}  // namespace

std::string PortOf(const std::string& device) {
  std::string port = ui::Right(device, 2);
  return std::string("1:2:3:").find(port) != std::string::npos ? port : "1:";
}

std::string DeviceOf(const std::string& port) { return port == "1:" ? "PRN" : "LPT" + port; }

namespace {

std::string Q(const std::string& text) { return store::QuotedItem(text); }
std::string N(int value) { return std::to_string(value); }

// The item as the file has it.
std::string Written(const ConfigItem& row, const ConfigValues& v) {
  switch (row.kind) {
    case Text:
      return Q(v.*row.text);
    case Port:
      return Q(PortOf(v.*row.text));
    case Number:
    case SubAccount:
      return N(NumberOf(row, v));
  }
  return "";
}

// An item in use emptied: "" or 0.
std::string WrittenEmpty(const ConfigItem& row) { return IsText(row) ? Q("") : N(0); }

// The row at a place a row's `clearedBy` names (each is one, checked above).
const ConfigItem& ItemAt(Place at) { return *FindItem(at); }

// The run state's settings and sub-account into `v`: what a save writes
// into lines 1..13 and line 14's page and currency values.
void TakeRunState(ConfigValues& v) {
  static_cast<state::ConfigSettings&>(v) = G.Config;
  v.SubAccount = G.ActiveSubAccount;
}

// The run state's values; the line-1 defaults and line 14 are those of a
// file never read.
ConfigValues FromRunState() {
  ConfigValues v;
  TakeRunState(v);
  return v;
}

// `v` as a save of the run writes it: the run state's settings and
// sub-account, line 14 with the paths, account and MenuCode given.
ConfigValues InUse(ConfigValues v, const std::string& dataPath, const std::string& systemPath,
                   int16_t account, const std::string& menuCode) {
  TakeRunState(v);
  v.CurrentDataPath = dataPath;
  v.CurrentSystemPath = systemPath;
  v.CurrentAccount = account;
  v.MenuCode = menuCode;
  return v;
}

// Hands out the file's items in order. Past the end of a file cut short,
// and for an item without a number where one belongs, the target keeps its
// value.
class ItemCursor {
 public:
  explicit ItemCursor(std::vector<std::string> items) : items_(std::move(items)) {}
  void Text(std::string& target) {
    if (next_ < items_.size()) target = items_[next_];
    ++next_;
  }
  void Number(int16_t& target) {
    if (next_ < items_.size() && ui::ValHasDigits(items_[next_]))
      target = ui::CInt16(ui::Val(items_[next_]));
    ++next_;
  }

 private:
  std::vector<std::string> items_;
  size_t next_ = 0;
};

void ReadItem(const ConfigItem& row, ItemCursor& in, ConfigValues& v) {
  switch (row.kind) {
    case Text:
      in.Text(v.*row.text);
      break;
    case Number:
      in.Number(NumberIn(row, v));
      break;
    case Port: {
      std::string port = PortOf(v.*row.text);
      in.Text(port);
      v.*row.text = DeviceOf(port);
      break;
    }
    case SubAccount: {
      int16_t sub = v.*row.number;
      in.Number(sub);
      if (sub >= 1 && sub <= 255) v.*row.number = sub;
      break;
    }
  }
}

// An item read empty or 0 takes the built-in value (a DateOrder with its
// DateStyle).
void FillIn(ConfigValues& v) {
  const ConfigValues builtIn;
  bool filledBefore = false;
  for (const ConfigItem& row : kConfigItems) {
    const bool empty = IsText(row) ? (v.*row.text).empty() : NumberOf(row, v) == 0;
    const bool fill =
        row.fill == Fill::BuiltIn ? empty : row.fill == Fill::AsTheOneBefore && filledBefore;
    if (fill && IsText(row))
      v.*row.text = builtIn.*row.text;
    else if (fill)
      NumberIn(row, v) = NumberOf(row, builtIn);
    filledBefore = fill;
  }
}

bool ValidAccount(int16_t account) { return account >= 1 && account <= store::kAccounts; }

void ParseItems(const std::string& contents, ConfigValues& v) {
  ItemCursor in(store::ReadItems(contents));
  for (const ConfigItem& row : kConfigItems) ReadItem(row, in, v);
  FillIn(v);
}

// The settings and the sub-account go to the run state; the paths and the
// account only at a load (ApplyPathsAndAccount).
void ApplySettings(const ConfigValues& v) {
  G.Config = static_cast<const state::ConfigSettings&>(v);
  G.ActiveSubAccount = v.SubAccount;
}

// The whole file, each line ended by CR LF.
std::string ConfigText(const ConfigValues& v) {
  std::string text, line;
  for (size_t i = 0; i < std::size(kConfigItems); ++i) {
    const ConfigItem& row = kConfigItems[i];
    line += (row.at.item > 1 ? "," : "") + Written(row, v);
    if (i + 1 == std::size(kConfigItems) || kConfigItems[i + 1].at.line != row.at.line) {
      store::AppendLine(text, line);
      line.clear();
    }
  }
  return text;
}

// The file's paths may come from a DOS machine; they are used in this
// system's form, while line 1 keeps them as written.
void ApplyPathsAndAccount(const ConfigValues& v) {
  G.DataPath =
      platform::LocalPath(v.CurrentDataPath.empty() ? v.DefaultDataPath : v.CurrentDataPath);
  G.SystemPath =
      platform::LocalPath(v.CurrentSystemPath.empty() ? v.DefaultSystemPath : v.CurrentSystemPath);
  if (ValidAccount(v.CurrentAccount))
    G.ActiveAccount = v.CurrentAccount;
  else if (ValidAccount(v.DefaultAccount))
    G.ActiveAccount = v.DefaultAccount;
  else G.ActiveAccount = 1;
}

// The file's new text; while the data is open read-only (or this program
// took over from one that ran so) it is kept in memory instead and handed
// on to the next program, and the file is not written.
int StoreConfigText(const std::string& text) {
  std::string kept;
  if (G.DataReadOnly || platform::KeptConfigText(kept)) {
    platform::KeepConfigText(text);
    return 0;
  }
  return platform::WriteTextFileAtomic(ConfigFilePath(), text);
}

// Reads the file's text; the error number of the read, 0 when it worked.
// A file that is there but cannot be read (a directory of that name, no
// permission) is not reported here, as a missing file is not; it sets
// G.ConfigUnreadable, so that the saves leave it alone instead of writing
// the built-in values over the user's settings.
int ReadConfigText(std::string& contents) {
  if (platform::KeptConfigText(contents)) return 0;  // a read-only run's own
  int failure = 0;
  ui::Guarded(ui::Recovery::Routine, [&] {
    failure = platform::ReadTextFile(ConfigFilePath(), contents);
    const bool silent = failure == platform::err::kPermission ||
                        failure == platform::err::kBadFileMode ||
                        failure == platform::err::kPathFileAccess;
    return silent ? 0 : failure;
  });
  if (failure != 0 && !platform::IsMissingFileNumber(failure)) G.ConfigUnreadable = true;
  return failure;
}

// Reads the file over `v`; false when there is none or it cannot be read.
bool ReadConfig(ConfigValues& v) {
  std::string contents;
  if (ReadConfigText(contents) != 0) return false;
  ParseItems(contents, v);
  return true;
}

// A save is refused while the file could not be read at the load or just
// before the save: what it would write stands in for settings it never
// saw. The saves the program makes on its own are told once, as a failed
// write is; one the user asked for is told each time.
enum class Told { Once, EveryTime };
bool SaveRefused(Told told) {
  if (!G.ConfigUnreadable) return false;
  if (told == Told::EveryTime || !G.ConfigWriteFailed)
    ui::ShowNotice("CONFIG.PW7 could not be read:", "the settings were not saved.");
  if (told == Told::Once) G.ConfigWriteFailed = true;
  return true;
}

// The file is saved at every hand-over, path change and quit; one that
// cannot be written is reported the first time only. A directory in its
// place is reported as the file error it is, not as a bad path (which would
// empty the paths in use).
void WriteConfig(const std::string& text) {
  if (G.ConfigWriteFailed) {
    G.ConfigWriteFailed = StoreConfigText(text) != 0;
    return;
  }
  G.ConfigWriteFailed = !ui::Guarded(ui::Recovery::Routine, [&] {
    int number = StoreConfigText(text);
    return ui::WriteFailureNumber(number);
  });
}

// Tells the user that a configured path is not there and that the run uses
// the current directory instead.
void ShowMissingPath(const std::string& what, const std::string& path, const char* change) {
  ui::SaveScreen(0);
  ui::DrawWindow(8, 15, 10, 71, ui::kMessageColours);
  ui::PrintAt("The " + what + " path of CONFIG.PW7 was not found:", 9, 13, ui::kMessageColours);
  ui::PrintAt(path.size() > 56 ? "..." + path.substr(path.size() - 53) : path, 10, 13,
              ui::kMessageColours);
  ui::PrintAt("This run uses the current directory instead.", 12, 13, ui::kMessageColours);
  ui::PrintAt(std::string("DOS Portal, ") + change + " sets a new one.", 13, 13,
              ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
  ui::RestoreScreen(0);
}

}  // namespace

void UseExistingPaths() {
  if (!G.DataPath.empty() && !platform::DirectoryExists(G.DataPath)) {
    ShowMissingPath("data", G.DataPath, "Data path change");
    G.DataPath.clear();
  }
  if (!G.SystemPath.empty() && !platform::DirectoryExists(G.SystemPath)) {
    ShowMissingPath("program", G.SystemPath, "Program path change");
    G.SystemPath.clear();
  }
}

ConfigDefaults ReadConfigDefaults() {
  ConfigValues v = FromRunState();
  G.ConfigUnreadable = false;
  ReadConfig(v);
  return {v.DefaultDataPath, v.DefaultSystemPath, v.DefaultAccount};
}

bool SaveConfigDefaults(const ConfigDefaults& defaults) {
  ConfigValues v = FromRunState();
  ReadConfig(v);
  v.DefaultDataPath = defaults.dataPath;
  v.DefaultSystemPath = defaults.systemPath;
  v.DefaultAccount = defaults.account;
  if (SaveRefused(Told::EveryTime)) return false;
  TakeRunState(v);
  const std::string text = ConfigText(v);
  return ui::Guarded(ui::Recovery::Routine,
                     [&] { return ui::WriteFailureNumber(StoreConfigText(text)); });
}

namespace {

// One of the first 14 lines of the file cut into its items as written
// (quotes and blanks kept), with its own line end.
struct RawLine {
  std::vector<std::string> items;
  std::string end;
};

// The items of line `line` (1..14). The file is read item after item, so
// only a file laid out exactly so can have single items replaced.
size_t ItemsOfLine(size_t line) {
  return static_cast<size_t>(std::count_if(
      std::begin(kConfigItems), std::end(kConfigItems),
      [&](const ConfigItem& row) { return static_cast<size_t>(row.at.line) == line; }));
}

// The item of `row` in the lines of the file.
std::string& ItemIn(std::vector<RawLine>& lines, const ConfigItem& row) {
  return lines[static_cast<size_t>(row.at.line - 1)].items[static_cast<size_t>(row.at.item - 1)];
}

std::vector<std::string> SplitRawItems(const std::string& line) {
  std::vector<std::string> items(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) items.emplace_back();
    else items.back() += c;
  }
  return items;
}

// The first 14 lines and, in `rest`, everything after them byte for byte;
// false when the text is not laid out as the 14 lines.
bool SplitConfigLines(const std::string& text, std::vector<RawLine>& lines, std::string& rest) {
  lines.clear();
  size_t at = 0;
  while (lines.size() < kConfigLines && at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    size_t next = end;
    if (next < text.size()) next += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    RawLine raw{SplitRawItems(line), text.substr(end, next - end)};
    // The DOS end-of-file mark ends what the program reads.
    if (raw.items.size() != ItemsOfLine(lines.size() + 1) || line.find('\x1a') != std::string::npos)
      return false;
    lines.push_back(raw);
    at = next;
  }
  rest = text.substr(std::min(at, text.size()));
  return lines.size() == kConfigLines;
}

std::string JoinConfigLines(const std::vector<RawLine>& lines, const std::string& rest) {
  std::string text;
  for (const RawLine& line : lines) {
    for (size_t i = 0; i < line.items.size(); ++i) text += (i ? "," : "") + line.items[i];
    text += line.end;
  }
  return text + rest;
}

// The file as it is when it holds the 14 lines; otherwise the whole file as
// a save writes it from what could be read (the run state takes the file's
// settings on the way, as a load would). None when the file is there but
// could not be read.
std::vector<RawLine> ConfigLinesToEdit(std::string& rest) {
  std::string contents;
  std::vector<RawLine> lines;
  const int failure = ReadConfigText(contents);
  if (failure == 0 && SplitConfigLines(contents, lines, rest)) return lines;
  if (G.ConfigUnreadable) return {};  // the save is refused
  ConfigValues v = FromRunState();
  if (ReadConfig(v)) ApplySettings(v);
  SplitConfigLines(ConfigText(v), lines, rest);
  return lines;
}

}  // namespace

int StoredSubAccount() {
  std::string contents;
  if (ReadConfigText(contents) != 0) return 0;
  ConfigValues v = FromRunState();
  v.SubAccount = 0;  // stays 0 when the file holds no sub-account number
  ParseItems(contents, v);
  return v.SubAccount;
}

namespace {

// Line 1's sub-account set to `sub`; false when the file could not be
// written (or read first).
bool StoreSubAccount(int sub) {
  std::string contents;
  if (ReadConfigText(contents) != 0 || SaveRefused(Told::Once)) return false;
  std::vector<RawLine> lines;
  std::string rest;
  if (SplitConfigLines(contents, lines, rest)) {
    for (const ConfigItem& row : kConfigItems)
      if (row.kind == SubAccount) ItemIn(lines, row) = N(sub);
    WriteConfig(JoinConfigLines(lines, rest));
    return !G.ConfigWriteFailed;
  }
  // Written whole with the file's settings, as a save-current writes them.
  ConfigValues v = FromRunState();
  ParseItems(contents, v);
  const int16_t inUse = G.ActiveSubAccount;
  ApplySettings(v);
  G.ActiveSubAccount = inUse;
  v.SubAccount = static_cast<int16_t>(sub);
  WriteConfig(ConfigText(v));
  return !G.ConfigWriteFailed;
}

struct SubAccountNote {
  int account = 0, before = 0, after = 0;
};

// The note of G.DataPath; false when there is none (or it says nothing).
bool ReadSubAccountNote(SubAccountNote& note) {
  std::string text;
  if (platform::ReadTextFile(G.DataPath + names::kSubAccountNote, text, 64) != 0) return false;
  const std::vector<std::string> items = ui::SplitCommas(ui::Trim(text));
  if (items.size() != 3) return false;
  note = {ui::CInt(ui::Val(items[0])), ui::CInt(ui::Val(items[1])), ui::CInt(ui::Val(items[2]))};
  return note.before >= 1 && note.before <= 255 && note.after >= 1 && note.after <= 255;
}

}  // namespace

void FollowSubAccountNote(bool atStart) {
  const std::string path = G.DataPath + names::kSubAccountNote;
  if (!platform::FileExists(path)) return;
  SubAccountNote note;
  // A note of another account's numbering leaves this file's number alone.
  if (ReadSubAccountNote(note) && note.account == G.ActiveAccount &&
      StoredSubAccount() == note.before) {
    if (!StoreSubAccount(note.after)) return;  // tried again at the next start
    if (atStart && G.ActiveSubAccount == note.before) {
      G.ActiveSubAccount = static_cast<int16_t>(note.after);
      G.SubAccountCode = std::string(1, static_cast<char>(note.after));
    }
  }
  platform::DeleteFile(path);
}

ConfigValues ReadOtherDefaults() {
  ConfigValues v = FromRunState();
  G.ConfigUnreadable = false;
  ReadConfig(v);
  return v;
}

bool SaveOtherDefaults(const ConfigValues& before, const ConfigValues& after) {
  if (before == after) return true;
  std::string rest;
  std::vector<RawLine> lines = ConfigLinesToEdit(rest);
  if (SaveRefused(Told::EveryTime)) return false;
  auto changed = [&](const ConfigItem& row) { return Written(row, after) != Written(row, before); };
  for (const ConfigItem& row : kConfigItems) {
    if (changed(row))
      ItemIn(lines, row) = Written(row, after);
    else if (row.clearedBy.line != 0 && changed(ItemAt(row.clearedBy)))
      ItemIn(lines, row) = WrittenEmpty(row);
  }
  const std::string text = JoinConfigLines(lines, rest);
  return ui::Guarded(ui::Recovery::Routine,
                     [&] { return ui::WriteFailureNumber(StoreConfigText(text)); });
}

std::string ConfigFilePath() { return G.StartDirectory + "CONFIG.PW7"; }

void WriteKeptConfig() {
  std::string text;
  if (!platform::KeptConfigText(text)) return;
  platform::ForgetConfigText();
  WriteConfig(text);
}

void ConfigFile(int mode, std::string& menuCode) {
  ConfigValues v = FromRunState();
  if (mode == kConfigLoad) G.ConfigUnreadable = false;
  const int16_t subAccountInUse = G.ActiveSubAccount;
  bool read = ReadConfig(v);
  if (read) ApplySettings(v);
  // A new account starts on its own sub-account 1: the number the file
  // held was chosen for the account left.
  if (mode == kConfigSaveNewAccount) G.ActiveSubAccount = subAccountInUse;
  if (mode != kConfigLoad && SaveRefused(Told::Once)) return;
  switch (mode) {
    case kConfigLoad:
      if (read) {
        ApplyPathsAndAccount(v);
        menuCode = v.MenuCode;
      }
      break;
    case kConfigSaveCurrent:
    case kConfigSaveNewAccount:
      WriteConfig(ConfigText(InUse(v, G.DataPath, G.SystemPath,
                                   ui::CInt16(ui::Val(G.Names.FileNumberText)), menuCode)));
      break;
    case kConfigClearTemporary:
      WriteConfig(ConfigText(InUse(v, "", "", 0, "")));
      break;
    default:
      break;
  }
}

}  // namespace frame
