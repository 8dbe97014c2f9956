#include "store/backups.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "state/runstate.h"
#include "store/filenames.h"
#include "store/records.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace store {

using state::G;

namespace {

// Either suffix makes IsBackupName fail: 2024-05-01.PART has a '.' where the '-' belongs, and in
// 2024-05-01-2.OLD the part after the '-' is not all digits.
constexpr const char* kPartSuffix = ".PART";  // a backup being written
constexpr const char* kOldSuffix = ".OLD";    // a backup being removed
// Tied to the two digits IsBackupName allows; folders numbered 100 and up would never be listed or
// removed.
constexpr int kMostBackupsOfADay = 99;

bool automaticBackups = true;
// The data path whose change of several files was left part done, if any.
std::optional<std::string> unfinishedChangeIn;

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // plain char can give for letters outside ASCII.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "YYYY-MM-DD"
bool IsDay(const std::string& text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
         AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2));
}

// "YYYY-MM-DD" or "YYYY-MM-DD-N" with N from 2 on.
bool IsBackupName(const std::string& name) {
  // A name shorter than ten characters gives a short substr, which IsDay refuses, so the indexing
  // below stays in range.
  if (!IsDay(name.substr(0, 10))) return false;
  if (name.size() == 10) return true;
  // An empty n fails AllDigits before n[0] is read. "-1" and "-02" are refused, so each backup of
  // a day has just one spelling; the first has no number.
  const std::string n = name.substr(11);
  return name[10] == '-' && AllDigits(n) && n.size() <= 2 && n[0] != '0' && n != "1";
}

int SuffixNumber(const std::string& name) {
  // Expects a name that passed IsBackupName, since stoi throws on text without a number. The plain
  // day counts as 1 and so sorts as older than day-2.
  return name.size() > 11 ? std::stoi(name.substr(11)) : 1;
}

std::string BackupRoot(const std::string& dataPath) { return dataPath + kBackupFolder + "/"; }

// A folder of its own, not a link to one: nothing under BACKUP/ is ever
// followed, or a link planted there would have the clean-up remove (or the
// restore copy) files anywhere.
bool IsFolder(const std::string& path) {
  return platform::DirectoryExists(path) && !platform::IsSymbolicLink(path);
}

// The links among the entries of BACKUP/ (or BACKUP/ itself when it is one),
// as paths from the data path.
std::vector<std::string> LinksUnder(const std::string& root) {
  if (platform::IsSymbolicLink(root)) return {kBackupFolder};
  std::vector<std::string> all, links;
  platform::ListDirectory(root, all);
  for (const std::string& name : all)
    if (platform::IsSymbolicLink(root + name))
      links.push_back(std::string(kBackupFolder) + "/" + name);
  std::sort(links.begin(), links.end());
  return links;
}

// The backup folders under `root`, newest first.
std::vector<std::string> BackupNames(const std::string& root) {
  std::vector<std::string> all;
  std::vector<std::string> names;
  if (platform::IsSymbolicLink(root) || platform::ListDirectory(root, all) != 0) return names;
  for (const std::string& name : all)
    if (IsBackupName(name) && IsFolder(root + name)) names.push_back(name);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    if (a.substr(0, 10) != b.substr(0, 10)) return a.substr(0, 10) > b.substr(0, 10);
    return SuffixNumber(a) > SuffixNumber(b);
  });
  return names;
}

// Removes the folder `name` of copies and the files in it, quietly: what
// cannot be removed now goes with the next backup. A link in it stays and
// is added to `linksLeft`.
void RemoveFolder(const std::string& root, const std::string& name,
                  std::vector<std::string>& linksLeft) {
  std::vector<std::string> links;
  platform::RemoveFolderOfFiles(root + name, links);
  for (const std::string& link : links)
    linksLeft.push_back(std::string(kBackupFolder) + "/" + link.substr(root.size()));
}

// A backup half written or half removed when the program stopped.
void RemoveLeftovers(const std::string& root, std::vector<std::string>& linksLeft) {
  std::vector<std::string> all;
  if (platform::ListDirectory(root, all) != 0) return;
  for (const std::string& name : all) {
    const std::string upper = Upper(name);
    if ((EndsWith(upper, kPartSuffix) || EndsWith(upper, kOldSuffix)) && IsFolder(root + name))
      RemoveFolder(root, name, linksLeft);
  }
}

std::string FreeBackupName(const std::string& root, const std::string& day) {
  // A link left alone where the name's folder would be written takes the
  // name too.
  auto taken = [&](const std::string& name) {
    return platform::DirectoryExists(root + name) || platform::FileExists(root + name) ||
           platform::IsSymbolicLink(root + name + kPartSuffix);
  };
  if (!taken(day)) return day;
  for (int n = 2; n <= kMostBackupsOfADay; ++n) {
    const std::string name = day + "-" + std::to_string(n);
    if (!taken(name)) return name;
  }
  return "";
}

// Keeps the backups of the newest `daysKept` days and `keep`; the others
// are renamed out of the list first, then removed.
void KeepNewestDays(const std::string& root, int daysKept, const std::string& keep,
                    std::vector<std::string>& linksLeft) {
  std::vector<std::string> days;  // newest first, as the names come
  for (const std::string& name : BackupNames(root)) {
    const std::string day = name.substr(0, 10);
    if (days.empty() || days.back() != day) days.push_back(day);
    if (static_cast<int>(days.size()) <= daysKept || name == keep) continue;
    const std::string old = name + kOldSuffix;
    if (platform::RenameFile(root + name, root + old) == 0) RemoveFolder(root, old, linksLeft);
  }
}

bool HasBackupOf(const std::string& root, const std::string& day) {
  const std::vector<std::string> names = BackupNames(root);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return name.substr(0, 10) == day; });
}

int64_t LengthOf(const std::string& path) {
  platform::FileHandle handle = -1;
  int64_t length = 0;
  if (platform::OpenFile(path, platform::OpenMode::Read, handle) == 0)
    platform::FileLength(handle, length);
  platform::CloseFile(handle);
  return length;
}

}  // namespace

int BackupDaysKept(const std::string& dataPath) {
  std::string text;
  if (platform::ReadTextFile(dataPath + kBackupSettingFile, text, 64) != 0)
    return kDefaultBackupDays;
  const std::vector<std::string> items = ReadItems(text);
  const std::string value = items.empty() ? "" : ui::Trim(items.front());
  // The length test comes before stoi so that a long number cannot overflow. "0" gives 0, while
  // "-5", "400" and an empty file all give the default of 10.
  if (!AllDigits(value) || value.size() > 3) return kDefaultBackupDays;
  const int days = std::stoi(value);
  return days <= kMostBackupDays ? days : kDefaultBackupDays;
}

bool SaveBackupDaysKept(const std::string& dataPath, int days) {
  // Refuses what BackupDaysKept would not accept when reading the file back.
  if (days < 0 || days > kMostBackupDays) return false;
  const std::string text = JoinLines({std::to_string(days)});
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(
        platform::WriteTextFileAtomic(dataPath + kBackupSettingFile, text));
  });
}

bool IsDataFileName(const std::string& name) {
  const std::string upper = Upper(name);
  if (upper == kAccountNamesFileName || upper == kInvestFileName ||
      upper == kInvestAccountNamesFileName)
    return true;
  for (int account = 1; account <= kAccounts; ++account)
    for (AccountFileNameOf nameOf : kAccountFileNames)
      if (upper == nameOf(account)) return true;
  return false;
}

bool IsBackedUpFileName(const std::string& name) {
  if (IsDataFileName(name)) return true;
  const std::string upper = Upper(name);
  if (upper == kCsvReadingsFileName) return true;
  for (int account = 1; account <= kAccounts; ++account)
    if (upper == ImportMemoryFileName(account) || upper == ImportRulesFileName(account))
      return true;
  return false;
}

bool NamesDataFile(const std::string& path) {
  const std::string name = path.substr(path.find_last_of("/\\") + 1);
  if (IsBackedUpFileName(name)) return true;
  // The files kept beside the data: replaced, the lock would let a second
  // writer in, and the change marker or the journal would be read as one at
  // the next start. The marker's and the journal's names are written out
  // here, as their modules include this one; a test holds them to theirs.
  const std::string upper = Upper(name);
  for (const char* own :
       {platform::kLockFileName, "7CHANGE.MRK", "7REWRITE.JNL", kBackupSettingFile, "CONFIG.PW7"})
    if (upper == own) return true;
  return false;
}

int DataFilesIn(const std::string& dataPath, std::vector<std::string>& names) {
  std::vector<std::string> all;
  names.clear();
  if (int number = platform::ListDirectory(dataPath, all)) return number;
  for (const std::string& name : all)
    if (IsBackedUpFileName(name) && platform::FileExists(dataPath + name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return 0;
}

std::string BackupDayToday() {
  // Turns 05-01-2024 into 2024-05-01; with the year first, text order is date order.
  const std::string date = platform::SystemDate();  // MM-DD-YYYY
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

std::vector<BackupInfo> ListBackups(const std::string& dataPath) {
  const std::string root = BackupRoot(dataPath);
  std::vector<BackupInfo> backups;
  for (const std::string& name : BackupNames(root)) {
    BackupInfo info;
    info.name = name;
    info.day = name.substr(0, 10);
    std::vector<std::string> files;
    platform::ListDirectory(root + name, files);
    for (const std::string& file : files) {
      if (!IsBackedUpFileName(file)) continue;
      ++info.files;
      info.bytes += LengthOf(root + name + "/" + file);
    }
    backups.push_back(info);
  }
  return backups;
}

int MakeBackup(const std::string& dataPath, const std::string& day, int daysKept, std::string& made,
               std::vector<std::string>& linksLeft) {
  made.clear();
  const std::string root = BackupRoot(dataPath);
  std::vector<std::string> files;
  if (int number = DataFilesIn(dataPath, files)) return number;
  linksLeft = LinksUnder(root);
  // The folders are as private as the data directory, the copies as the
  // files copied.
  if (int number = platform::MakeDirectory(root, dataPath)) return number;
  RemoveLeftovers(root, linksLeft);
  const std::string name = FreeBackupName(root, day);
  if (name.empty()) return platform::err::kTooManyFiles;
  const std::string part = name + kPartSuffix;
  int number = platform::MakeDirectory(root + part, dataPath);
  for (const std::string& file : files) {
    if (platform::IsSymbolicLink(dataPath + file)) {
      linksLeft.push_back(file);  // never copied through
      continue;
    }
    if (number == 0) number = platform::CopyFile(dataPath + file, root + part + "/" + file);
  }
  if (number == 0) number = platform::SyncDirectory(root + part + "/");
  if (number == 0) number = platform::RenameFile(root + part, root + name);
  if (number != 0) {
    RemoveFolder(root, part, linksLeft);
    return number;
  }
  // The copies are whole under their final name; a folder flush that fails
  // here leaves at worst no backup after a crash, as before it.
  platform::SyncDirectory(root);
  made = name;
  if (daysKept >= 0) KeepNewestDays(root, daysKept, name, linksLeft);
  return 0;
}

void TellLinksLeft(const std::vector<std::string>& links) {
  if (links.empty()) return;
  constexpr size_t kWidest = 32;  // the notice's line
  std::string line = links.front();
  if (links.size() > 1) line += " and " + std::to_string(links.size() - 1) + " more";
  if (line.size() > kWidest) line = "..." + line.substr(line.size() - (kWidest - 3));
  ui::ShowNotice("Link left alone, not followed:", line);
}

std::string BackupFolder(const std::string& dataPath, const std::string& name) {
  const std::string folder = BackupRoot(dataPath) + name + "/";
  return IsBackupName(name) && IsFolder(folder) ? folder : "";
}

void MarkChangeUnfinished(const std::string& dataPath, bool unfinished) {
  if (unfinished)
    unfinishedChangeIn = dataPath;
  else if (unfinishedChangeIn == dataPath)
    unfinishedChangeIn.reset();
}

void BackupBeforeFirstChange(const std::string& dataPath) {
  // Data open read-only (another program holds the directory's lock) is
  // never written: a write that got this far ends its command.
  if (G.DataReadOnly) {
    ui::ErrorHandler(platform::err::kBadFileMode);
    ui::AbandonUnless(false);
  }
  if (unfinishedChangeIn == dataPath) {
    ui::ShowNotice("A change of the data files is", "half done: restart to finish it.");
    ui::AbandonUnless(false);
  }
  if (!automaticBackups || G.ChangeDepth > 0) return;
  const std::string day = BackupDayToday();
  const std::string checked = dataPath + "|" + day;
  if (G.BackupCheckedFor == checked) return;
  G.BackupCheckedFor = checked;
  const int days = BackupDaysKept(dataPath);
  // A data path that is not there, or one the user was told is read-only,
  // is the write's own error to report.
  if (days == 0 || !platform::DirectoryExists(dataPath) || G.ReadOnlyToldFor == dataPath) return;
  if (HasBackupOf(BackupRoot(dataPath), day)) return;
  std::vector<std::string> files;
  if (DataFilesIn(dataPath, files) == 0 && files.empty()) return;  // nothing to lose yet
  std::string made;
  std::vector<std::string> links;
  const int number = MakeBackup(dataPath, day, days, made, links);
  TellLinksLeft(links);
  if (number != 0) {
    ui::ShowWriteErrorBox(number);
    ui::ShowNotice("No backup could be made today;", "the change goes on without it.");
  }
}

bool WriteFileBesideData(const std::string& path, const std::string& text) {
  BackupBeforeFirstChange(state::G.DataPath);
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(platform::WriteTextFileAtomic(path, text));
  });
}

void EnableAutomaticBackups(bool on) { automaticBackups = on; }

}  // namespace store
