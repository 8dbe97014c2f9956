#pragma once
// The day's backup of the data files. Before the first change of a day
// (the first write to a data file of the data path after start, or after
// midnight) the data files are copied into BACKUP/YYYY-MM-DD/ beside them,
// so a day's work can always be undone from the state it started from.
// The last N days are kept (the setting file BACKUP.PW7 in the data path;
// 10 when it is missing, 0 turns the backups off).
//
// Invariants. No crash test kills a backup half made (the crash tests leave
// the BACKUP folder out of what they compare); tests/unit/backups_test.cpp
// checks each of these with the folders a crash would leave.
//
//   B1  A folder of a backup's name (YYYY-MM-DD, or YYYY-MM-DD-N for a later
//       one of the day) holds whole copies: MakeBackup copies the files into
//       BACKUP/<name>.PART/, flushes that folder and only then renames it to
//       its name. Only folders of such names are backups: a .PART folder is
//       never listed or restored, and the next backup removes it.
//   B2  A backup is removed (the rotation) by renaming it to <name>.OLD
//       first and removing its files after: a stop in between leaves no half
//       backup under a backup's name, and the next backup removes the .OLD.
//   B3  The first write of a day to a data file (WriteRecord, BeginChange,
//       Rewrite::Add, WriteAccountNames call BackupBeforeFirstChange before
//       it) comes after the day's backup, when the day has none yet, unless
//       the backups are off, the data path is missing or read-only or holds
//       no data file: the day's first backup holds the data files as they
//       were before the day's first change. Inside a change
//       (store/changes.h) nothing is backed up: its BeginChange did it. A run
//       looks once per data path and day (G.BackupCheckedFor).
//   B4  A backup that fails leaves no new backup (its .PART folder goes, or
//       goes with the next backup), shows the error's box and a notice, and
//       the change goes on without it: the backup guards the data, it is not
//       part of it, and a change refused for want of a copy would lose what
//       the user typed. The next start (or the next day) tries again.
//   B5  The rotation keeps every backup of the newest N days and the one just
//       made, whatever the clock says.
//   B6  Nothing under BACKUP/ is followed through a link: a link there is
//       left alone (and named in a warning), a BACKUP that is one fails the
//       backup, a data file that is one is not copied.
//   B7  A restore (store/restorebackup.h) first backs up the state it
//       replaces, removing no backup, then puts the files back through one
//       store::Rewrite (R1..R7): all of them or none.
//
// The steps of MakeBackup, what each leaves, and what a crash there leaves
// for the next backup:
//
//   RemoveLeftovers  .PART and .OLD folders of earlier runs gone   -> no new backup
//   the copies       files going into <name>.PART/ (B1)           -> no new backup
//   RenameFile       <name>/ whole                                -> the new backup
//   KeepNewestDays   older days renamed to .OLD, then emptied (B2) -> the new backup
//
// The data files: every account's checking, unpaid-bills, state, group and
// sub-account name files, the investment and investment-account files and
// ACCOUNT.PW7, in whatever letter case they are found. A backup also holds
// what the import keeps beside them (IMPORTn.PW7, RULESn.PW7, CSVREAD.PW7),
// and a restore puts it back with them: the import's memory of the ids and
// entries it wrote must never claim entries the restored checking file does
// not have, or the next import of them would be passed over as duplicates.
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
// Whether it is a data file or one the import keeps beside them: the files
// a backup holds and a restore puts back.
bool IsBackedUpFileName(const std::string& name);
// Whether the file `path` names, in whatever directory, is one of the data
// files or one the program keeps beside them (the lock, the change marker,
// the rewrite journal, BACKUP.PW7, CONFIG.PW7): an output of the utilities
// (an export, a picture) never replaces one.
bool NamesDataFile(const std::string& path);
// The files a backup holds present in `dataPath`, in sorted order, as found
// on disk.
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
// write-protected error and ends the command (ui::AbandonCommand); so it
// does, after a notice, while a change is part done (MarkChangeUnfinished).
void BackupBeforeFirstChange(const std::string& dataPath);

// Marks a change of several files of `dataPath` as left part done (its
// renames failed and could not be finished at once), or as settled. While
// it is part done, BackupBeforeFirstChange refuses every write to the data
// of `dataPath` with a notice: nothing may build on files part old, part
// new. The next start, or the next rewrite's recovery, settles it.
void MarkChangeUnfinished(const std::string& dataPath, bool unfinished);

// Writes `text` whole as `path`, a file the import keeps in the data path
// (a backed-up file, not a record file), after the day's backup, so that
// the backup holds the file as the day found it. False (error shown) when
// the write failed: the old file is as it was.
bool WriteFileBesideData(const std::string& path, const std::string& text);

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
