#include "frame/datalock.h"

#include "platform/console.h"
#include "platform/lock.h"
#include "state/runstate.h"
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
  for (;;) {
    platform::Present();
    const std::string key = platform::WaitKey();
    if (key == "r" || key == "R") break;
    if (key == "q" || key == "Q" || key == "\x1b") {
      ui::RestoreScreen(0);
      return false;
    }
  }
  ui::RestoreScreen(0);
  return true;
}

}  // namespace

DataLockChoice LockDataPath(const std::string& program) {
  if (platform::TakeHandedOnLock() == platform::HandedOn::ReadOnly) {
    G.DataReadOnly = true;
    return DataLockChoice::ReadOnly;
  }
  platform::LockHolder holder;
  if (platform::LockDirectory(G.DataPath, program, holder) !=
      platform::LockOutcome::HeldElsewhere) {
    G.DataReadOnly = false;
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
  ui::PrintAt("The data is open read-only: another program is", 11, 12, ui::kMessageColours);
  ui::PrintAt("changing it. This command would change it too.", 12, 12, ui::kMessageColours);
  ui::PauseMessage("READ-ONLY: PRESS ANY KEY TO CONTINUE", 25);
  ui::RestoreScreen(0);
  return true;
}

}  // namespace frame
