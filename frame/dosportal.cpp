/*
 * Carries out the DOS portal's commands and the change of data floppy. DosPortal sends an item
 * letter to a path dialogue, a directory listing or the shell. A new path goes into G and is saved
 * through ConfigFile; a new data path must then pass OpenDataPath before names are read from it.
 * Outside programs run under ui::Guarded, and a key press leads back to Pennwise.
 */
#include "frame/dosportal.h"

#include <sstream>

#include "frame/config.h"
#include "frame/datalock.h"
#include "frame/framecommands.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace frame {

using state::FieldText;
using state::G;
namespace {

constexpr int kListingRows = 24;

void ReturnPrompt() { ui::PauseMessage("Press any key to return to Pennwise", 25); }

void ClearInDosColours() { platform::FillScreen(' ', ui::AttributeOf(7, 0)); }

// Shows a listing a screen at a time, as DIR /P does.
void ShowListing(const std::string& output) {
  ClearInDosColours();
  // Converted before it is split, so that the cut at platform::kCols counts CP437 characters, one
  // byte each, and not UTF-8 bytes.
  std::istringstream lines(platform::ToCp437(output));
  std::string line;
  int row = 1;
  while (std::getline(lines, line)) {
    // The pause comes only when a further line is waiting: 24 lines fill one screen without it, a
    // 25th starts a new screen at row 1.
    if (row > kListingRows) {
      ui::PrintAtColours("Press any key to continue . . .", 25, 1, 7, 0);
      platform::WaitKey();
      ClearInDosColours();
      row = 1;
    }
    ui::PrintAtColours(line.substr(0, platform::kCols), row++, 1, 7, 0);
  }
}

void DirectoryListing(const std::string& path) {
  std::string output;
  std::string directory = path.empty() ? "." : path;
  bool ran = ui::Guarded(ui::Recovery::Routine, [&] {
    return platform::CaptureProgram("ls", {"-l", "--", directory}, output);
  });
  if (ran) ShowListing(output);
  else ClearInDosColours();
  ReturnPrompt();
}

void CommandShell() {
  ClearInDosColours();
  // Closed first, so that commands typed in the shell do not work on files this program still
  // holds open.
  store::CloseAllFiles();
  ui::PrintAt("Type EXIT to return to Pennwise", 1, 1, ui::kMessageColours);
  ui::Guarded(ui::Recovery::Routine,
              [] { return platform::RunShell("Type EXIT to return to Pennwise"); });
  ReturnPrompt();
}

// Lets the user type a new data or program path; returns false when the
// path stays as it was (Esc or a blank answer).
bool AskForPath(bool dataPath, std::string& newPath) {
  const std::string& current = dataPath ? G.DataPath : G.SystemPath;
  std::string prompt = dataPath ? "Enter Data Drive & Path:    " : "Enter System Drive & Path:  ";
  std::string field(38, ' ');
  // A path of two characters or fewer, such as "./", leaves the field blank. A longer one loses
  // its last character, the slash, and is padded to the field's 38 columns (34 to 71):
  // "/home/data/" gives 10 characters and 28 blanks.
  if (current.size() > 2) {
    std::string shown = current.substr(0, current.size() - 1);
    field = shown.substr(0, 38) + std::string(38 - std::min<size_t>(38, shown.size()), ' ');
  }
  ui::DrawWindow(15, 19, 4, 74, ui::kNormalColours);
  ui::PrintAt(prompt, 16, 6, ui::kNormalColours);
  ui::PrintAt(field, 16, 34, ui::kNormalColours);
  ui::PrintAt("Ex:  B:\\PENNWISE\\DATA  ─ or ─  A:"_cp, 18, 34, ui::kNormalColours);
  ui::SetSingleField(16, 34, 71);
  int f = 1;
  ui::EditForm(ui::BlankTemplate(), f);
  if (FieldText(1) == ui::kEscResult) return false;
  std::string typed = ui::RTrim(FieldText(1));
  if (typed.empty()) return false;
  // The letter case stays as typed: file names are case-sensitive here. A
  // path typed the DOS way uses backslashes.
  newPath = platform::LocalPath(typed);
  // File names are appended directly to these paths, as in G.DataPath + "SORT.DAT", so the slash
  // must be there.
  if (newPath.back() != '/') newPath += '/';
  return true;
}

void PathDialogue(bool dataPath) {
  std::string newPath;
  if (!AskForPath(dataPath, newPath)) return;
  std::string noMenuCode;
  if (dataPath) {
    G.DataPath = newPath;
    ConfigFile(kConfigSaveCurrent, noMenuCode);
    // As at start-up: the new directory's lock, then its repair, before any
    // data file is read.
    if (OpenDataPath("Pennwise") == DataLockChoice::Quit) QuitProgram();
    // Not reached after Quit, since QuitProgram throws; the directory is locked or open read-only
    // by now.
    store::LoadAccountNames(G.ActiveSubAccount);
    store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
    G.ScreenTitle = G.OwnerName;
  } else {
    G.SystemPath = newPath;
    ConfigFile(kConfigSaveCurrent, noMenuCode);
  }
}

}  // namespace

void DosPortal(char item) {
  G.HelpTopics = "30";
  switch (item) {
    case 'D':
      PathDialogue(true);
      break;
    case 'P':
      PathDialogue(false);
      break;
    case 'd':
      DirectoryListing(G.DataPath);
      break;
    case 'p':
      DirectoryListing(G.SystemPath);
      break;
    case 'E':
      CommandShell();
      break;
    default:
      break;
  }
}

// The files are closed while the old disk is still in, and names are read only after the key
// press.
void ChangeDataFloppy() {
  store::CloseAllFiles();
  ui::DrawWindow(12, 16, 43, 73, ui::kNormalColours);
  ui::PrintAt("CHANGE DATA FLOPPY DISK NOW", 14, 45, ui::kNormalColours);
  ui::PauseMessage("CHANGE DATA FLOPPY DISK, THEN PRESS SOMETHING", 25);
  store::LoadAccountNames(G.ActiveSubAccount);
}

}  // namespace frame
