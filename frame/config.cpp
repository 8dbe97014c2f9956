#include "frame/config.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "names/renumbering.h"
#include "platform/files.h"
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

constexpr size_t kColourLines = 11;  // lines 2..12: colour slots 0..10

// Everything the file holds. Lines 2..13 and the page values of line 14 go
// straight into the run state; the default paths and account of line 1 live
// only here, and line 14's paths and account only become the run state's at
// load.
struct ConfigValues {
  // Line 1.
  std::string defaultDataPath;
  std::string defaultSystemPath;
  std::string port;
  int16_t defaultAccount = 0;
  int16_t subAccount = 1;
  // Lines 2..12.
  std::array<int16_t, kColourLines> colours{};
  // Line 13.
  std::string displayMode;
  std::string dateStyle;
  int16_t dateOrder = 0;
  std::string currencySymbol;
  std::string clockOption;
  std::string formFeedFlag;
  int16_t insertMode = 1;
  // Line 14.
  std::string currentDataPath;
  std::string currentSystemPath;
  int16_t currentAccount = 0;
  int16_t currencyCharCode = 0;
  int16_t formLength = 0;
  int16_t linesPerPage = 0;
  std::string menuCode;
};

// The port written for a printer device: its last two characters when they
// are one of the port texts, else port 1.
std::string PortOf(const std::string& device) {
  std::string port = ui::Right(device, 2);
  return std::string("1:2:3:").find(port) != std::string::npos ? port : "1:";
}

std::string DeviceOf(const std::string& port) { return port == "1:" ? "PRN" : "LPT" + port; }

// The values as the run state holds them; the line-1 defaults and line 14
// are those of a file never read.
ConfigValues FromRunState() {
  ConfigValues v;
  v.port = PortOf(G.PrinterDevice);
  v.subAccount = G.ActiveSubAccount;
  for (size_t i = 0; i < kColourLines; ++i) v.colours[i] = G.ColourTable[i];
  v.displayMode = G.DisplayMode;
  v.dateStyle = G.DateStyle;
  v.dateOrder = G.DateOrder;
  v.currencySymbol = G.CurrencySymbol;
  v.clockOption = G.ClockOption;
  v.formFeedFlag = G.FormFeedFlag;
  v.insertMode = G.InsertMode;
  v.currencyCharCode = G.CurrencyCharCode;
  v.formLength = G.FormLength;
  v.linesPerPage = G.LinesPerPage;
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

bool ValidAccount(int16_t account) { return account >= 1 && account <= store::kAccounts; }

void ParseItems(const std::string& contents, ConfigValues& v) {
  ItemCursor in(store::ReadItems(contents));
  in.Text(v.defaultDataPath);
  in.Text(v.defaultSystemPath);
  in.Text(v.port);
  in.Number(v.defaultAccount);
  int16_t sub = v.subAccount;
  in.Number(sub);
  if (sub >= 1 && sub <= 255) v.subAccount = sub;  // it becomes a character code
  for (int16_t& colour : v.colours) in.Number(colour);
  in.Text(v.displayMode);
  in.Text(v.dateStyle);
  in.Number(v.dateOrder);
  in.Text(v.currencySymbol);
  in.Text(v.clockOption);
  in.Text(v.formFeedFlag);
  in.Number(v.insertMode);
  in.Text(v.currentDataPath);
  in.Text(v.currentSystemPath);
  in.Number(v.currentAccount);
  in.Number(v.currencyCharCode);
  in.Number(v.formLength);
  in.Number(v.linesPerPage);
  in.Text(v.menuCode);

  // Items left empty or 0 take the built-in defaults of the run state.
  const state::RunState builtIn;
  if (v.dateStyle.empty()) {
    v.dateStyle = builtIn.DateStyle;
    v.dateOrder = builtIn.DateOrder;
  }
  if (v.currencyCharCode == 0) v.currencyCharCode = builtIn.CurrencyCharCode;
  if (v.formLength == 0) v.formLength = builtIn.FormLength;
  if (v.linesPerPage == 0) v.linesPerPage = builtIn.LinesPerPage;
  if (v.formFeedFlag.empty()) v.formFeedFlag = builtIn.FormFeedFlag;
}

// Everything but the paths and the account.
void ApplySettings(const ConfigValues& v) {
  G.PrinterDevice = DeviceOf(v.port);
  G.ActiveSubAccount = v.subAccount;
  for (size_t i = 0; i < kColourLines; ++i) G.ColourTable[i] = v.colours[i];
  G.DisplayMode = v.displayMode;
  G.DateStyle = v.dateStyle;
  G.DateOrder = v.dateOrder;
  G.CurrencySymbol = v.currencySymbol;
  G.ClockOption = v.clockOption;
  G.FormFeedFlag = v.formFeedFlag;
  G.InsertMode = v.insertMode;
  G.CurrencyCharCode = v.currencyCharCode;
  G.FormLength = v.formLength;
  G.LinesPerPage = v.linesPerPage;
}

// The file's paths may come from a DOS machine; they are used in this
// system's form, while line 1 keeps them as written.
void ApplyPathsAndAccount(const ConfigValues& v) {
  G.DataPath = platform::LocalPath(v.currentDataPath.empty() ? v.defaultDataPath : v.currentDataPath);
  G.SystemPath =
      platform::LocalPath(v.currentSystemPath.empty() ? v.defaultSystemPath : v.currentSystemPath);
  if (ValidAccount(v.currentAccount)) G.ActiveAccount = v.currentAccount;
  else if (ValidAccount(v.defaultAccount)) G.ActiveAccount = v.defaultAccount;
  else G.ActiveAccount = 1;
}

// Reads the file's text; the error number of the read, 0 when it worked.
// A file that is there but cannot be read (a directory of that name, no
// permission) is not reported here, as a missing file is not; it sets
// G.ConfigUnreadable, so that the saves leave it alone instead of writing
// the built-in values over the user's settings.
int ReadConfigText(std::string& contents) {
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

std::string Q(const std::string& text) { return store::QuotedItem(text); }
std::string N(int value) { return std::to_string(value); }

// Lines 1..13 from the run state and the line-1 defaults in `v`; line 14
// with the given paths, account and MenuCode.
std::string ConfigText(const ConfigValues& v, const std::string& dataPath,
                       const std::string& systemPath, int account, const std::string& menuCode) {
  std::vector<std::string> lines;
  lines.push_back(Q(v.defaultDataPath) + "," + Q(v.defaultSystemPath) + "," +
                  Q(PortOf(G.PrinterDevice)) + "," + N(v.defaultAccount) + "," +
                  N(G.ActiveSubAccount));
  for (size_t i = 0; i < kColourLines; ++i) lines.push_back(N(G.ColourTable[i]));
  lines.push_back(Q(G.DisplayMode) + "," + Q(G.DateStyle) + "," + N(G.DateOrder) + "," +
                  Q(G.CurrencySymbol) + "," + Q(G.ClockOption) + "," + Q(G.FormFeedFlag) + "," +
                  N(G.InsertMode));
  lines.push_back(Q(dataPath) + "," + Q(systemPath) + "," + N(account) + "," +
                  N(G.CurrencyCharCode) + "," + N(G.FormLength) + "," + N(G.LinesPerPage) + "," +
                  Q(menuCode));
  return store::JoinLines(lines);
}

// The file is saved at every hand-over, path change and quit; one that
// cannot be written is reported the first time only. A directory in its
// place is reported as the file error it is, not as a bad path (which would
// empty the paths in use).
void WriteConfig(const std::string& text) {
  const std::string path = ConfigFilePath();
  if (G.ConfigWriteFailed) {
    G.ConfigWriteFailed = platform::WriteTextFileAtomic(path, text) != 0;
    return;
  }
  G.ConfigWriteFailed = !ui::Guarded(ui::Recovery::Routine, [&] {
    int number = platform::WriteTextFileAtomic(path, text);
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
  return {v.defaultDataPath, v.defaultSystemPath, v.defaultAccount};
}

bool SaveConfigDefaults(const ConfigDefaults& defaults) {
  ConfigValues v = FromRunState();
  ReadConfig(v);
  v.defaultDataPath = defaults.dataPath;
  v.defaultSystemPath = defaults.systemPath;
  v.defaultAccount = defaults.account;
  if (SaveRefused(Told::EveryTime)) return false;
  const std::string text =
      ConfigText(v, v.currentDataPath, v.currentSystemPath, v.currentAccount, v.menuCode);
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(platform::WriteTextFileAtomic(ConfigFilePath(), text));
  });
}

namespace {

// One of the first 14 lines of the file cut into its items as written
// (quotes and blanks kept), with its own line end.
struct RawLine {
  std::vector<std::string> items;
  std::string end;
};

constexpr size_t kConfigLines = 14;
constexpr size_t kLine1 = 0, kLine13 = 12, kLine14 = 13;

// Items per line: 5 on line 1, one colour each on lines 2..12, 7 on lines
// 13 and 14. The file is read item after item, so only a file laid out
// exactly so can have single items replaced.
size_t ItemsOfLine(size_t line) { return line == kLine1 ? 5 : line < kLine13 ? 1 : 7; }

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
    if (raw.items.size() != ItemsOfLine(lines.size()) || line.find('\x1a') != std::string::npos)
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
  SplitConfigLines(ConfigText(v, v.currentDataPath, v.currentSystemPath, v.currentAccount, v.menuCode),
                   lines, rest);
  return lines;
}

}  // namespace

int StoredSubAccount() {
  std::string contents;
  if (ReadConfigText(contents) != 0) return 0;
  ConfigValues v = FromRunState();
  v.subAccount = 0;  // stays 0 when the file holds no sub-account number
  ParseItems(contents, v);
  return v.subAccount;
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
    lines[kLine1].items[4] = N(sub);
    WriteConfig(JoinConfigLines(lines, rest));
    return !G.ConfigWriteFailed;
  }
  // Written whole with the file's settings, as a save-current writes them.
  ConfigValues v = FromRunState();
  ParseItems(contents, v);
  const int16_t inUse = G.ActiveSubAccount;
  ApplySettings(v);
  G.ActiveSubAccount = static_cast<int16_t>(sub);
  const std::string text =
      ConfigText(v, v.currentDataPath, v.currentSystemPath, v.currentAccount, v.menuCode);
  G.ActiveSubAccount = inUse;
  WriteConfig(text);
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

OtherDefaults ReadOtherDefaults() {
  ConfigValues v = FromRunState();
  G.ConfigUnreadable = false;
  ReadConfig(v);
  OtherDefaults d;
  d.dataPath = v.defaultDataPath;
  d.systemPath = v.defaultSystemPath;
  d.port = PortOf(DeviceOf(v.port));
  d.account = v.defaultAccount;
  d.subAccount = v.subAccount;
  d.displayMode = v.displayMode;
  d.dateStyle = v.dateStyle;
  d.dateOrder = v.dateOrder;
  d.currencySymbol = v.currencySymbol;
  d.formFeedFlag = v.formFeedFlag;
  d.currencyCharCode = v.currencyCharCode;
  d.formLength = v.formLength;
  d.linesPerPage = v.linesPerPage;
  return d;
}

bool SaveOtherDefaults(const OtherDefaults& before, const OtherDefaults& after) {
  if (before == after) return true;
  std::string rest;
  std::vector<RawLine> lines = ConfigLinesToEdit(rest);
  if (SaveRefused(Told::EveryTime)) return false;
  auto put = [&](size_t line, size_t item, bool changed, const std::string& written) {
    if (changed) lines[line].items[item] = written;
  };
  const OtherDefaults& a = after;
  const OtherDefaults& b = before;
  put(kLine1, 0, a.dataPath != b.dataPath, Q(a.dataPath));
  put(kLine1, 1, a.systemPath != b.systemPath, Q(a.systemPath));
  put(kLine1, 2, a.port != b.port, Q(a.port));
  put(kLine1, 3, a.account != b.account, N(a.account));
  put(kLine1, 4, a.subAccount != b.subAccount, N(a.subAccount));
  put(kLine13, 0, a.displayMode != b.displayMode, Q(a.displayMode));
  put(kLine13, 1, a.dateStyle != b.dateStyle, Q(a.dateStyle));
  put(kLine13, 2, a.dateOrder != b.dateOrder, N(a.dateOrder));
  put(kLine13, 3, a.currencySymbol != b.currencySymbol, Q(a.currencySymbol));
  put(kLine13, 5, a.formFeedFlag != b.formFeedFlag, Q(a.formFeedFlag));
  // The path or account in use gives way to a new default.
  put(kLine14, 0, a.dataPath != b.dataPath, Q(""));
  put(kLine14, 1, a.systemPath != b.systemPath, Q(""));
  put(kLine14, 2, a.account != b.account, N(0));
  put(kLine14, 3, a.currencyCharCode != b.currencyCharCode, N(a.currencyCharCode));
  put(kLine14, 4, a.formLength != b.formLength, N(a.formLength));
  put(kLine14, 5, a.linesPerPage != b.linesPerPage, N(a.linesPerPage));
  const std::string text = JoinConfigLines(lines, rest);
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(platform::WriteTextFileAtomic(ConfigFilePath(), text));
  });
}

std::string ConfigFilePath() { return G.StartDirectory + "CONFIG.PW7"; }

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
        menuCode = v.menuCode;
      }
      break;
    case kConfigSaveCurrent:
    case kConfigSaveNewAccount:
      WriteConfig(ConfigText(v, G.DataPath, G.SystemPath, ui::CInt16(ui::Val(G.FileNumberText)),
                             menuCode));
      break;
    case kConfigClearTemporary:
      WriteConfig(ConfigText(v, "", "", 0, ""));
      break;
    default:
      break;
  }
}

}  // namespace frame
