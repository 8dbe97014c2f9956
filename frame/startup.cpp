#include "frame/startup.h"

#include <cstdio>
#include <string>

#include "frame/config.h"
#include "frame/datalock.h"
#include "frame/dispatch.h"
#include "frame/framecommands.h"
#include "frame/menubar.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace frame {

using state::FieldText;
using state::G;
namespace {

constexpr const char* kVersion = "Pennwise 7 (version 7.0)";

const char* const kHelpText =
    "Usage: pennwise [CODE]\n"
    "\n"
    "Pennwise keeps checkbooks, unpaid bills, budgets and investments on an\n"
    "80 x 25 text screen. It reads CONFIG.PW7 from the directory it is started\n"
    "in and keeps its data files in the data directory named there.\n"
    "\n"
    "CODE (optional, any letter case):\n"
    "  Q...   any text containing Q: start without the title screen\n"
    "  D      display through the console (as DOS's BIOS output)\n"
    "  @      show the credit line and start with the built-in settings only\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

// The product name in large letters, five rows of box-drawing strokes.
const char* const kLogo[] = {
    "╔═══╗ ╔════ ╔╗  ║ ╔╗  ║ ║   ║ ═╦═ ╔════ ╔════",
    "║   ║ ║     ║╚╗ ║ ║╚╗ ║ ║   ║  ║  ║     ║    ",
    "╠═══╝ ╠═══  ║ ╚╗║ ║ ╚╗║ ║ ║ ║  ║  ╚═══╗ ╠═══ ",
    "║     ║     ║  ╚╣ ║  ╚╣ ║╔╩╗║  ║      ║ ║    ",
    "╩     ╚════ ╩   ╚ ╩   ╚ ╚╝ ╚╝ ═╩═ ════╝ ╚════",
};

// The credit line is kept scrambled: character k is stored as its code + k.
const unsigned char kCredit[12] = {81, 103, 113, 114, 124, 111, 122, 109, 41, 65, 57, 60};

void ShowCreditLine() {
  for (int k = 1; k <= 12; ++k) {
    char ch = static_cast<char>(kCredit[k - 1] - k);
    ui::PrintAt(std::string(1, ch), 22, 28 + k, ui::kNormalColours);
  }
  ui::PauseMessage("", 25);
}

void ShowTitleScreen() {
  for (int row = 0; row < 5; ++row) ui::PrintAt(platform::ToCp437(kLogo[row]), 2 + row, 17, ui::kNormalColours);
  ui::PauseMessage(" Press Something", 25);
  ui::DrawWindow(14, 19, 18, 59, ui::kNormalColours);
  ui::PrintAt("Select An Option", 15, 31, ui::kNormalColours);
  ui::PrintAt("Space - Run Pennwise", 17, 20, ui::kNormalColours);
  for (;;) {
    if (ui::ReadKey(18, 20) == " ") return;
    platform::Tone(1000, 1);
  }
}

void LoadActiveAccount() { store::LoadAccountNames(G.ActiveSubAccount); }


void StartUp(const std::string& code) {
  ui::TodayDate(G.TodayMonth, G.TodayDay, G.TodayYear, 0);
  if (code == "@") {
    ShowCreditLine();
    return;
  }
  G.Config.DisplayMode.assign(1, code == "D" ? 'D' : 'F');
  ConfigFile(kConfigLoad, G.PendingMenuCode);
  UseExistingPaths();
  ui::PaintBackdrop(1);
  ui::ClearScreen();
  platform::SetBorderColour(G.Config.ColourTable[ui::kBorderSlot]);
  // Before anything of the data is read or repaired: a change under way in
  // another program is not ours to complete. Ours, cut short by a crash, is
  // completed (or undone) before any data file is read, and so is an entry,
  // edit or delete cut short between its records and its balances.
  if (OpenDataPath("Pennwise") == DataLockChoice::Quit) throw QuitRequested{};
  // The temporary file of a text file (CONFIG.PW7, ACCOUNT.PW7, a macro)
  // whose writer was killed goes; the file itself is whole, old or new.
  for (const std::string& dir : {G.StartDirectory, G.DataPath, G.SystemPath})
    if (!G.DataReadOnly || dir != G.DataPath) platform::RemoveTextFileLeftovers(dir);
  LoadActiveAccount();
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
  G.ScreenTitle = G.OwnerName;
  MenuBar(G.PendingMenuCode, 1);
  if (code.find('Q') == std::string::npos && G.PendingMenuCode.empty()) ShowTitleScreen();
  LoadActiveAccount();
}

}  // namespace

std::string RestartCode(int argc, char** argv) {
  std::string code;
  for (int i = 1; i < argc; ++i) code += (i > 1 ? " " : "") + ui::Upper(argv[i]);
  return code;
}

int RunSession(const std::string& code) {
  try {
    StartUp(code);
    DispatchLoop();
  } catch (const QuitRequested&) {
  }
  return 0;
}

int RunPennwise(int argc, char** argv) {
  std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fputs(kHelpText, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("%s\n", kVersion);
    return 0;
  }
  ResetProgram();
  platform::CrashAtFileOperationFromEnvironment();
  if (!platform::StartTerminal()) return 1;
  int rc = RunSession(RestartCode(argc, argv));
  platform::StopTerminal();
  return rc;
}

}  // namespace frame
