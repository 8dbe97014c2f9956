#include "frame/datalock.h"

#include <string>
#include <vector>

#include "frame/config.h"
#include "platform/console.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/rewrite.h"
#include "ui/windows.h"

namespace frame {

using state::G;

namespace {

std::string DirectoryText() { return G.DataPath.empty() ? "the start directory" : G.DataPath; }

// "UTILPW7.OVL (process 4711)", as far as the lock file tells.
std::string HolderText(const platform::LockHolder& holder) {
  std::string text = holder.program.empty() ? "another program" : holder.program;
  if (holder.pid > 0) text += " (process " + std::to_string(holder.pid) + ")";
  return text;
}

// Waits for R (true: read-only) or Q or Esc (false: quit), then puts the
// screen back.
bool WaitReadOnlyOrQuit() {
  for (;;) {
    platform::Present();
    const std::string key = platform::WaitKey();
    if (key == "r" || key == "R" || key == "q" || key == "Q" || key == "\x1b") {
      ui::RestoreScreen(0);
      return key == "r" || key == "R";
    }
  }
}

// True for read-only, false for quit.
bool AskReadOnlyOrQuit(const platform::LockHolder& holder) {
  ui::SaveScreen(0);
  ui::DrawWindow(8, 16, 6, 75, ui::kMessageColours);
  ui::PrintAt("The data in " + DirectoryText().substr(0, 50) + " is in use:", 9, 8,
              ui::kMessageColours);
  ui::PrintAt((HolderText(holder) + " is changing it.").substr(0, 66), 10, 8, ui::kMessageColours);
  ui::PrintAt("Only one program at a time may change the data.", 11, 8, ui::kMessageColours);
  ui::PrintAt("R  Open it read-only (nothing can be changed)", 13, 8, ui::kMessageColours);
  ui::PrintAt("Q  Quit", 14, 8, ui::kMessageColours);
  return WaitReadOnlyOrQuit();
}

constexpr int kHalfDoneLeft = 8;
constexpr int kHalfDoneWidth = 66;
constexpr int kHalfDoneFileRows = 4;

// The files of the half-done change, two spaces apart, in at most
// kHalfDoneFileRows lines; when they do not all fit, the last line says how
// many more there are.
std::vector<std::string> HalfDoneFileLines() {
  const std::vector<std::string> files = store::PendingRewriteFiles(G.DataPath);
  if (files.empty())
    return {std::string("(its journal ") + store::kRewriteJournal + " cannot be read)"};
  std::vector<std::string> lines;
  size_t shown = 0, inLastLine = 0;
  for (; shown < files.size(); ++shown) {
    const std::string& name = files[shown];
    if (!lines.empty() && lines.back().size() + 2 + name.size() <= kHalfDoneWidth) {
      lines.back() += "  " + name;
      ++inLastLine;
    } else if (lines.size() < kHalfDoneFileRows) {
      lines.push_back(name);
      inLastLine = 1;
    } else {
      break;
    }
  }
  if (shown < files.size())
    lines.back() = "and " + std::to_string(files.size() - shown + inLastLine) + " more.";
  return lines;
}

// The window saying a change of the data files is half done, with its
// files; `below` more rows are left free at its foot for the caller. Returns
// the first of them.
int DrawHalfDoneChange(int below) {
  const std::vector<std::string> files = HalfDoneFileLines();
  const int top = 4;
  // Two lines, the files, a gap and two lines; a gap before the rows below.
  const int rows = 2 + static_cast<int>(files.size()) + 3 + (below > 0 ? 1 + below : 0);
  const int bottom = top + rows + 1;
  ui::SaveScreen(0);
  ui::DrawWindow(top, bottom, kHalfDoneLeft - 2, kHalfDoneLeft + kHalfDoneWidth + 1,
                 ui::kMessageColours);
  int row = top + 1;
  auto line = [&](const std::string& text) {
    ui::PrintAt(text, row++, kHalfDoneLeft, ui::kMessageColours);
  };
  line("A change of the data files was cut short and cannot be finished:");
  line("some of these files are new, the others are still old.");
  for (const std::string& text : files) line(text);
  ++row;
  line("The change is finished at the next start, once what stopped it");
  line("(the error shown before) is mended.");
  return row + 1;
}

// True for read-only, false for quit.
bool AskHalfDoneReadOnlyOrQuit() {
  const int row = DrawHalfDoneChange(2);
  ui::PrintAt("R  Open it read-only: figures may be half old, half new", row, kHalfDoneLeft,
              ui::kMessageColours);
  ui::PrintAt("Q  Quit", row + 1, kHalfDoneLeft, ui::kMessageColours);
  return WaitReadOnlyOrQuit();
}

}  // namespace

DataLockChoice OpenDataPath(const std::string& program) {
  const DataLockChoice choice = LockDataPath(program);
  if (choice != DataLockChoice::Writing) return choice;
  if (store::SettleDataFiles(store::ShowBalanceCorrections)) {
    FollowSubAccountNote(true);
    return choice;
  }
  if (!AskHalfDoneReadOnlyOrQuit()) return DataLockChoice::Quit;
  platform::MarkReadOnlyChoice();
  G.DataReadOnly = true;
  return DataLockChoice::ReadOnly;
}

bool SettleData(const std::string& then) {
  if (G.DataReadOnly || store::SettleDataFiles(store::ShowBalanceCorrections)) return true;
  DrawHalfDoneChange(0);
  ui::PauseMessage(then, 25);
  ui::RestoreScreen(0);
  return false;
}

DataLockChoice LockDataPath(const std::string& program) {
  if (platform::TakeHandedOnLock() == platform::HandedOn::ReadOnly) {
    G.DataReadOnly = true;
    return DataLockChoice::ReadOnly;
  }
  platform::LockHolder holder;
  if (platform::LockDirectory(G.DataPath, program, holder) !=
      platform::LockOutcome::HeldElsewhere) {
    G.DataReadOnly = false;
    WriteKeptConfig();  // from here on the file is written again
    return DataLockChoice::Writing;
  }
  if (!AskReadOnlyOrQuit(holder)) return DataLockChoice::Quit;
  platform::MarkReadOnlyChoice();
  G.DataReadOnly = true;
  return DataLockChoice::ReadOnly;
}

bool LockDataPathForCommandLine(const std::string& program, std::string& message) {
  platform::LockHolder holder;
  if (platform::LockDirectory(G.DataPath, program, holder) != platform::LockOutcome::HeldElsewhere)
    return true;
  message = "the data in " + DirectoryText() + " is in use: " + HolderText(holder) +
            " is changing it; nothing was done";
  return false;
}

bool RefusedInReadOnly() {
  if (!G.DataReadOnly) return false;
  ui::SaveScreen(0);
  ui::DrawWindow(10, 14, 10, 71, ui::kMessageColours);
  if (store::RewritePending(G.DataPath)) {
    ui::PrintAt("The data is open read-only: a change of its files", 11, 12, ui::kMessageColours);
    ui::PrintAt("is half done. This command would change them.", 12, 12, ui::kMessageColours);
  } else {
    ui::PrintAt("The data is open read-only: another program is", 11, 12, ui::kMessageColours);
    ui::PrintAt("changing it. This command would change it too.", 12, 12, ui::kMessageColours);
  }
  ui::PauseMessage("READ-ONLY: PRESS ANY KEY TO CONTINUE", 25);
  ui::RestoreScreen(0);
  return true;
}

}  // namespace frame
