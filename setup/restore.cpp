/*
 * Lets the user pick a backup of the data files and puts it back. Each round reads the list of
 * backups afresh, runs the chooser, asks for a Yes, closes the store's files and only then
 * restores. The outcome is shown in a box, and the loop returns to the list until Esc or until
 * there are no backups.
 */
#include "setup/restore.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/ask.h"
#include "platform/console.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/entryfiles.h"
#include "store/restorebackup.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/windows.h"

namespace setup {

using state::G;

namespace {

// The list takes rows 8 to 19, with its headings on the row above and the key prompt on row 21.
constexpr int kListTop = 8;
constexpr int kListRows = 12;
constexpr int kListLeft = 6;

// Zero days gets its own sentence because it means that no daily backup is made, not that old ones
// are kept for no time.
std::string DaysKeptLine() {
  const int days = store::BackupDaysKept(G.DataPath);
  if (days == 0) return "No new backups are made: backups kept is 0 days (Other defaults).";
  return "The backups of the last " + std::to_string(days) +
         " days are kept (set in Other defaults).";
}

void DrawFrame() {
  G.Banner = "RESTORE A BACKUP";
  G.HelpTopics = "7879";
  ui::DrawMainFrame(0);
  ui::DrawWindow(4, 22, 2, 79, ui::kNormalColours);
  ui::PrintAt("Pennwise copies the data files into BACKUP before each day's first change.", 5, 4,
              ui::kNormalColours);
  ui::PrintAt(DaysKeptLine(), 6, 4, ui::kNormalColours);
}

// The widths 16 and 12 must match those of the heading line in RestoreFromBackup, or the columns
// no longer stand under their titles.
std::string BackupLine(const store::BackupInfo& backup) {
  const std::string files = std::to_string(backup.files) + (backup.files == 1 ? " file" : " files");
  return ui::LSet(backup.name, 16) + ui::LSet(files, 12) + std::to_string(backup.bytes) + " bytes";
}

// Draws all twelve rows each time, blank ones included, so that scrolling leaves no old text and
// the highlight moves off the row chosen before.
void DrawList(const std::vector<store::BackupInfo>& backups, int chosen, int first) {
  for (int row = 0; row < kListRows; ++row) {
    const int index = first + row;
    const bool shown = index < static_cast<int>(backups.size());
    const std::string line = shown ? BackupLine(backups[static_cast<size_t>(index)]) : "";
    ui::PrintAt(ui::LSet(line, 60), kListTop + row, kListLeft,
                index == chosen ? ui::kHighlightColours : ui::kNormalColours);
  }
  ui::PrintAt(ui::LSet("Up/Down to choose   Enter to restore   Esc to go back", 74), 21, 4,
              ui::kFieldColours);
}

// The backup the user chooses, or -1 for Esc.
int ChooseBackup(const std::vector<store::BackupInfo>& backups) {
  // The list must not be empty: last would be -1, and Enter would still return 0.
  // RestoreFromBackup leaves before calling with no backups.
  const int last = static_cast<int>(backups.size()) - 1;
  int chosen = 0, first = 0;
  for (;;) {
    // Scrolls just far enough to keep the chosen line in view. With chosen 12 and first 0, the
    // lower limit is 12 - 12 + 1 = 1, so entries 1 to 12 show; going back up to 0 pulls first down
    // to 0.
    first = std::clamp(first, std::max(0, chosen - kListRows + 1), chosen);
    DrawList(backups, chosen, first);
    const std::string key = forms::WaitKeyWithHelp();
    if (key == "\r") return chosen;
    if (key == "\x1b") return -1;
    if (key == platform::ExtendedKey(platform::scan::Up))
      chosen = std::max(chosen - 1, 0);
    else if (key == platform::ExtendedKey(platform::scan::Down))
      chosen = std::min(chosen + 1, last);
    else if (key == platform::ExtendedKey(platform::scan::PgUp))
      chosen = std::max(chosen - kListRows, 0);
    else if (key == platform::ExtendedKey(platform::scan::PgDn))
      chosen = std::min(chosen + kListRows, last);
    else if (key == platform::ExtendedKey(platform::scan::Home))
      chosen = 0;
    else if (key == platform::ExtendedKey(platform::scan::End))
      chosen = last;
  }
}

bool AskRestore(const store::BackupInfo& backup) {
  ui::DrawWindow(10, 15, 8, 73, ui::kHighlightColours);
  ui::PrintAt("Put every data file back as backup " + backup.name + " holds it?", 11, 10,
              ui::kHighlightColours);
  ui::PrintAt("The files as they are now are backed up first.", 12, 10, ui::kHighlightColours);
  ui::PrintAt("Restore now? (Y/N)", 14, 10, ui::kHighlightColours);
  return forms::WaitYesNo();
}

void ShowRestored(const std::string& saved) {
  ui::DrawWindow(10, 15, 8, 73, ui::kHighlightColours);
  ui::PrintAt("Restored. The files as they were before are in", 11, 10, ui::kHighlightColours);
  ui::PrintAt(std::string(store::kBackupFolder) + "/" + saved, 12, 10, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
}

// After the failure's own error box: what the data files are now.
void ShowNotRestored() {
  ui::DrawWindow(10, 15, 8, 73, ui::kHighlightColours);
  // A pending rewrite means that the failure came after some files had been replaced, so the user
  // must not be told that nothing changed. The check named in the text finishes the rest through
  // FilesSettled in setup/reformat.cpp.
  if (store::RewritePending(G.DataPath)) {
    ui::PrintAt("The restore did not complete: some data files are as the", 11, 10,
                ui::kHighlightColours);
    ui::PrintAt("backup holds them, the others as they were. The rest is put", 12, 10,
                ui::kHighlightColours);
    ui::PrintAt("back by the check (C) or when Pennwise starts again.", 13, 10,
                ui::kHighlightColours);
  } else {
    ui::PrintAt("The backup was not restored: every data file is as it was.", 11, 10,
                ui::kHighlightColours);
  }
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
}

}  // namespace

// Every way through a round except Esc and an empty list comes back here, so after a restore the
// list is read again and can include the backup just made of the former files.
void RestoreFromBackup() {
  for (;;) {
    const std::vector<store::BackupInfo> backups = store::ListBackups(G.DataPath);
    DrawFrame();
    if (backups.empty()) {
      ui::PrintAt("No backups were found in the data path.", kListTop, kListLeft,
                  ui::kNormalColours);
      ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
      return;
    }
    ui::PrintAt(ui::LSet("Backup", 16) + ui::LSet("Files", 12) + "Size", kListTop - 1, kListLeft,
                ui::kNormalColours);
    const int chosen = ChooseBackup(backups);
    if (chosen < 0) return;
    const store::BackupInfo& backup = backups[static_cast<size_t>(chosen)];
    if (!AskRestore(backup)) continue;
    // Done after the Yes and before the restore: a file still open could block its replacement or
    // go on showing the old contents.
    store::CloseAllFiles();
    std::string saved;
    if (store::RestoreBackup(G.DataPath, backup.name, saved))
      ShowRestored(saved);
    else
      ShowNotRestored();
  }
}

}  // namespace setup
