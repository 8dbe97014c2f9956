/*
 * Shows the data files of another version, then loops on one key: check and repair, restore a
 * backup, or leave. The check gathers the faults, drops those in foreign files, lists the rest and
 * offers a single kind of repair; then it reads the files anew, so each later kind is counted on
 * the files as they stand by then. Both loops start by finishing any change left half done. All of
 * it works on the data path in the shared run state.
 */
#include "setup/reformat.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "forms/ask.h"
#include "frame/datalock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "setup/datacheck.h"
#include "setup/restore.h"
#include "state/runstate.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace setup {

using state::G;

namespace {

// The list fills rows 6 to 19. Only row 20 is spare before the page prompt on row 21, so a longer
// page would overwrite the prompt.
constexpr int kListTop = 6;
constexpr int kListRows = 14;

// A kind is offered only if it stands here, and in this order. kUnknownKind is left out: its
// faults are listed but no repair is proposed. A new kind needs an entry here and a text in
// RepairText.
const FaultKind kRepairOrder[] = {FaultKind::kPartRecord, FaultKind::kOrphanSplit,
                                  FaultKind::kStrayMemo, FaultKind::kWrongBalance};

// With no default branch, a compiler can warn when a new kind has no text. The empty text is never
// asked about, because NextRepair picks from kRepairOrder alone.
std::string RepairText(FaultKind kind) {
  switch (kind) {
    case FaultKind::kPartRecord: return "Cut the half records off the ends of files";
    case FaultKind::kOrphanSplit: return "Mark split lines without a main record deleted";
    case FaultKind::kStrayMemo: return "Mark memo records out of place deleted";
    case FaultKind::kWrongBalance: return "Correct the stored sub-account balances";
    case FaultKind::kUnknownKind: break;
  }
  return "";
}

int CountOf(const std::vector<DataFault>& faults, FaultKind kind) {
  return static_cast<int>(
      std::count_if(faults.begin(), faults.end(), [&](const DataFault& f) { return f.kind == kind; }));
}

void DrawListFrame(const std::vector<DataFault>& faults) {
  G.Banner = "CHECK & REPAIR DATA FILES";
  G.HelpTopics = "09";
  ui::DrawMainFrame(0);
  ui::DrawWindow(4, 22, 2, 79, ui::kNormalColours);
  const std::string count = std::to_string(faults.size());
  ui::PrintAt(faults.size() == 1 ? "1 fault found in the data files:"
                                 : count + " faults found in the data files:",
              5, 4, ui::kNormalColours);
}

// Shows the list a page at a time; returns when the user goes on.
void ShowFaultList(const std::vector<DataFault>& faults) {
  DrawListFrame(faults);
  // Rounds up: 14 faults give 27 / 14 = 1 page, 15 give 28 / 14 = 2.
  const int pages = std::max(1, (static_cast<int>(faults.size()) + kListRows - 1) / kListRows);
  int page = 0;
  for (;;) {
    for (int row = 0; row < kListRows; ++row) {
      const size_t index = static_cast<size_t>(page * kListRows + row);
      // Rows past the last fault get blank text at full width, which wipes what the page before
      // left there: of 15 faults, page 2 shows one and clears 13 rows.
      const std::string line = index < faults.size() ? DescribeFault(faults[index]) : "";
      ui::PrintAt(ui::LSet(line, 74), kListTop + row, 4, ui::kNormalColours);
    }
    std::string prompt = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
                         (pages > 1 ? "   PgDn/PgUp for more" : "") + "   Enter to go on";
    ui::PrintAt(ui::LSet(prompt, 74), 21, 4, ui::kFieldColours);
    const std::string key = forms::WaitKeyWithHelp();
    if (key == platform::ExtendedKey(platform::scan::PgDn)) page = std::min(page + 1, pages - 1);
    else if (key == platform::ExtendedKey(platform::scan::PgUp)) page = std::max(page - 1, 0);
    else if (key == "\r" || key == "\x1b") return;
  }
}

// The next repair to offer: a kind with faults the user has not been asked
// about yet.
bool NextRepair(const std::vector<DataFault>& faults, const std::set<FaultKind>& asked,
                FaultKind& kind) {
  // The repair order decides, not the order of the faults. On false, kind is left as the caller
  // set it and must not be used.
  for (FaultKind k : kRepairOrder) {
    if (asked.count(k) == 0 && CountOf(faults, k) > 0) {
      kind = k;
      return true;
    }
  }
  return false;
}

bool AskRepair(FaultKind kind, int count) {
  ui::DrawWindow(10, 15, 8, 73, ui::kHighlightColours);
  ui::PrintAt(RepairText(kind) + " (" + std::to_string(count) + ")?", 11, 10,
              ui::kHighlightColours);
  ui::PrintAt("The files are copied to a backup folder first.", 12, 10, ui::kHighlightColours);
  ui::PrintAt("Repair now? (Y/N)", 14, 10, ui::kHighlightColours);
  return forms::WaitYesNo();
}

// Turns 03-09-2025 and 14:05:07 into 2025-03-09-140507. With the year first, stamps sort by time
// as plain text; the colons, which Windows refuses in file names, are dropped.
std::string RepairStamp() {
  std::string date = platform::SystemDate();  // MM-DD-YYYY
  std::string time = platform::SystemTime();  // HH:MM:SS
  std::string stamp = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "-" +
                      time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2);
  return stamp;
}

void ShowRepairDone(const std::string& backupDir) {
  ui::DrawWindow(10, 15, 8, 73, ui::kHighlightColours);
  ui::PrintAt("Repaired. The old files are in", 11, 10, ui::kHighlightColours);
  // A long path keeps its end, where the backup folder's own name is: 3 dots and 57 characters
  // make the 60 that fit the box.
  std::string shown = backupDir.size() > 60 ? "..." + backupDir.substr(backupDir.size() - 57)
                                            : backupDir;
  ui::PrintAt(shown, 12, 10, ui::kHighlightColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
}

// DrawListFrame has just printed "0 faults found in the data files:" at row 5; this sentence
// starts in the same column and is one character longer, so it covers that text completely.
void ShowNoFaults() {
  DrawListFrame({});
  ui::PrintAt("No faults found in the data files.", 5, 4, ui::kNormalColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
}

// A change of the data files cut short in its renames (a restore or a
// repair whose rename failed) is finished before the files are read: their
// figures would be half old and half new. False (said) while it cannot be.
bool FilesSettled() { return frame::SettleData("THEY ARE NOT CHECKED: PRESS ANY KEY TO CONTINUE"); }

// Checks the data files and offers the repairs, one kind of fault at a
// time; the files of another version are passed by.
void CheckAndRepairData(const std::vector<ForeignFile>& foreign) {
  // The kinds offered during this call, whatever the answer was. It grows by one each round, so
  // the loop ends after four offers at the latest; choosing C again starts with an empty set.
  std::set<FaultKind> asked;
  for (;;) {
    if (!FilesSettled()) return;
    std::vector<DataFault> faults;
    if (!CheckData(G.DataPath, faults)) return;  // the error has been shown
    faults = WithoutForeignFiles(faults, foreign);
    if (faults.empty()) {
      // After an offer, an empty result needs no screen of its own: the user has already been told
      // about the repair.
      if (asked.empty()) ShowNoFaults();
      return;
    }
    // The list comes before the search for a repair, so faults that were declined or have no
    // repair are still shown once more before the loop ends.
    ShowFaultList(faults);
    FaultKind kind{};
    if (!NextRepair(faults, asked, kind)) return;
    // Noted before the question, so that neither a No nor a failed repair brings the same offer
    // back in the next round.
    asked.insert(kind);
    if (!AskRepair(kind, CountOf(faults, kind))) continue;
    std::string backupDir;
    if (RepairData(G.DataPath, kind, faults, RepairStamp(), backupDir)) ShowRepairDone(backupDir);
  }
}

constexpr int kForeignRows = 7;

void ShowVersionCheck(const std::vector<ForeignFile>& foreign) {
  G.Banner = "REFORMAT DATA";
  G.HelpTopics = "0978";
  ui::DrawMainFrame(0);
  ui::DrawWindow(4, 22, 2, 79, ui::kNormalColours);
  int row = 5;
  if (foreign.empty()) {
    ui::PrintAt("No data files of another version were found in the data path.", row, 4,
                ui::kNormalColours);
  } else {
    const bool one = foreign.size() == 1;
    ui::PrintAt(one ? std::string("1 file is not this version's, and this version cannot read it:")
                    : std::to_string(foreign.size()) +
                          " files are not this version's, and this version cannot read them:",
                row++, 4, ui::kNormalColours);
    for (size_t i = 0; i < foreign.size() && i < kForeignRows; ++i)
      ui::PrintAt(DescribeForeign(foreign[i]).substr(0, 74), row++, 4, ui::kNormalColours);
    // With 9 files, rows 6 to 12 name seven and row 13 says "and 2 more."; the two closing
    // sentences then land on rows 15 and 16, clear of the choices from row 18. A larger
    // kForeignRows would push them into those choices.
    if (foreign.size() > kForeignRows)
      ui::PrintAt("and " + std::to_string(foreign.size() - kForeignRows) + " more.", row++, 4,
                  ui::kNormalColours);
    ui::PrintAt(one ? "No layout of an earlier version is known, so it cannot be converted."
                    : "No layout of an earlier version is known, so they cannot be converted.",
                ++row, 4, ui::kNormalColours);
    ui::PrintAt(one ? "It is left as it is, and the check and repair passes it by."
                    : "They are left as they are, and the check and repair passes them by.",
                ++row, 4, ui::kNormalColours);
  }
  ui::PrintAt("C   Check and repair the data files", 18, 6, ui::kNormalColours);
  ui::PrintAt("B   Restore a backup of the data files", 19, 6, ui::kNormalColours);
  ui::PrintAt("Esc Return to Pennwise", 20, 6, ui::kNormalColours);
}

// A data path that is not there holds no files to look at or repair.
void ShowMissingDataPath() {
  G.Banner = "REFORMAT DATA";
  G.HelpTopics = "09";
  ui::DrawMainFrame(0);
  ui::DrawWindow(4, 22, 2, 79, ui::kNormalColours);
  ui::PrintAt("The data path was not found:", 5, 4, ui::kNormalColours);
  const std::string shown = G.DataPath.size() > 74 ? "..." + G.DataPath.substr(G.DataPath.size() - 71)
                                                   : G.DataPath;
  ui::PrintAt(shown, 6, 4, ui::kNormalColours);
  ui::PrintAt("Set the data path in Other defaults, or make the directory.", 8, 4,
              ui::kNormalColours);
  ui::PauseMessage("PRESS ANY KEY TO RETURN TO PENNWISE", 25);
}

}  // namespace

// The path is tested once, before anything reads from it. Each round then looks for foreign files
// again, since a restore may have changed what is there; a key without a meaning just redraws the
// screen.
void ReformatData() {
  if (!platform::DirectoryExists(G.DataPath)) {
    ShowMissingDataPath();
    return;
  }
  for (;;) {
    if (!FilesSettled()) return;
    std::vector<ForeignFile> foreign;
    if (!FindForeignFiles(G.DataPath, foreign)) return;  // the error has been shown
    ShowVersionCheck(foreign);
    const std::string key = forms::WaitKeyWithHelp();
    if (key == "c" || key == "C") CheckAndRepairData(foreign);
    else if (key == "b" || key == "B") RestoreFromBackup();
    else if (key == "\x1b") return;
  }
}

}  // namespace setup
