#pragma once
// The day's backup of the data files. Before the first change of a day
// (the first write to a data file of the data path after start, or after
// midnight) the data files are copied into BACKUP/YYYY-MM-DD/ beside them,
// so a day's work can always be undone from the state it started from.
// The last N days are kept (the setting file BACKUP.PW7 in the data path;
// 10 when it is missing, 0 turns the backups off).
//
// Whole or nothing. The copies go file by file into BACKUP/<name>.PART/,
// which is flushed and then renamed to its name; a folder that is being
// removed is first renamed to <name>.OLD. Only folders named YYYY-MM-DD or
// YYYY-MM-DD-N are backups: a .PART or .OLD folder a crash left behind is
// never listed or restored, and the next backup removes it.
//
// A backup that fails (a full disk) shows the error's box and a notice, and
// the change goes on without it: the backup guards the data, it is not part
// of it, and a change refused for want of a copy would lose what the user
// typed. The next start (or the next day) tries again.
//
// The data files: every account's checking, unpaid-bills, state, group and
// sub-account name files, the investment and investment-account files and
// ACCOUNT.PW7, in whatever letter case they are found.
//
// Putting a backup back is store/restorebackup.h: it goes through the
// crash-safe rewrite, which calls BackupBeforeFirstChange.
#include <cstdint>
#include <string>
#include <vector>

namespace store {

constexpr const char* kBackupFolder = "BACKUP";
constexpr const char* kBackupSettingFile = "BACKUP.PW7";
constexpr int kDefaultBackupDays = 10;
constexpr int kMostBackupDays = 365;

// Days of backups kept for the data path `dataPath` ("" or ending in "/"):
// the number in BACKUP.PW7, or kDefaultBackupDays when the file is missing
// or holds no number 0..kMostBackupDays.
int BackupDaysKept(const std::string& dataPath);
// Writes BACKUP.PW7 (atomically, under the error handler). False when the
// value is out of range or the write failed (error shown).
bool SaveBackupDaysKept(const std::string& dataPath, int days);

// Whether `name` (no directory, any letter case) is one of the data files.
bool IsDataFileName(const std::string& name);
// Whether the file `path` names, in whatever directory, is one of the data
// files: an output of the utilities (an export, a picture) never replaces one.
bool NamesDataFile(const std::string& path);
// The data files present in `dataPath`, in sorted order, as found on disk.
// 0 or the error number of the listing.
int DataFilesIn(const std::string& dataPath, std::vector<std::string>& names);

// Today's date as a backup folder names it: YYYY-MM-DD.
std::string BackupDayToday();

struct BackupInfo {
  std::string name;  // the folder: YYYY-MM-DD or YYYY-MM-DD-N
  std::string day;   // YYYY-MM-DD
  int files = 0;
  int64_t bytes = 0;
};
// The whole backups of `dataPath`, newest first (a second backup of a day
// before the first). A missing BACKUP folder gives none.
std::vector<BackupInfo> ListBackups(const std::string& dataPath);

// Copies the data files of `dataPath` into a new backup of `day`
// (BACKUP/day/, or day-2, day-3, ... when the day has one already), then
// keeps the backups of the newest `daysKept` days and the new one (-1
// removes none). Returns
// 0, or the error number of the step that failed (no new backup is left
// then). `made` receives the new folder's name. Links are never followed:
// one under BACKUP/ is left where it is, a data file that is one is not
// copied, and `linksLeft` receives their paths from the data path (the
// caller names them in a warning). A BACKUP that is a link fails the
// backup.
int MakeBackup(const std::string& dataPath, const std::string& day, int daysKept, std::string& made,
               std::vector<std::string>& linksLeft);

// Called before every write to a data file of `dataPath`: makes today's
// backup when this is the first change of the day (see the top). Inside a
// change (store/changes.h) it does nothing: the change's start did it.
// With the data open read-only (state::G.DataReadOnly) it shows the
// write-protected error and ends the command (ui::AbandonCommand).
void BackupBeforeFirstChange(const std::string& dataPath);

// The folder of backup `name` of `dataPath` (".../BACKUP/name/"), or ""
// when `name` is not a backup's name or no folder of its own is there.
std::string BackupFolder(const std::string& dataPath, const std::string& name);
// The warning that names the links MakeBackup left alone (none: no
// warning).
void TellLinksLeft(const std::vector<std::string>& links);

// Test hook: whether BackupBeforeFirstChange runs at all in this process
// (the program: yes). The test program turns it off for the tests of other
// modules, whose file operations and directories it would change; the
// tests of the backups turn it on.
void EnableAutomaticBackups(bool on);

}  // namespace store
