#include "store/restorebackup.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "store/backups.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace store {
namespace {

bool SameName(const std::string& a, const std::string& b) { return ui::Upper(a) == ui::Upper(b); }

// A copy of the backup file `from` as the new content of `name`.
bool CopyInto(Rewrite& change, const std::string& from, const std::string& name) {
  RecordReader in;
  if (!in.Open(from, 1)) return false;
  RecordWriter* out = change.Add(name, 1);
  if (out == nullptr) return false;
  uint8_t byte = 0;
  for (int64_t at = 1; at <= in.Count(); ++at)
    if (!in.Read(at, &byte) || !out->Put(&byte)) return false;
  return true;
}

}  // namespace

bool RestoreBackup(const std::string& dataPath, const std::string& name, std::string& saved) {
  saved.clear();
  const std::string from = BackupFolder(dataPath, name);
  std::vector<std::string> held;
  if (from.empty()) {
    ui::ErrorHandler(ui::WriteFailureNumber(platform::err::kPathNotFound));
    return false;
  }
  std::vector<std::string> current;
  if (!ui::Guarded(ui::Recovery::Routine, [&] { return platform::ListDirectory(from, held); }) ||
      !ui::Guarded(ui::Recovery::Routine, [&] { return DataFilesIn(dataPath, current); }))
    return false;
  // A backup never holds a link: one found there is not followed to copy
  // whatever it leads to over the data.
  for (const std::string& file : held) {
    if (IsBackedUpFileName(file) && platform::IsSymbolicLink(from + file)) {
      TellLinksLeft({std::string(kBackupFolder) + "/" + name + "/" + file});
      return false;
    }
  }
  // The state now is backed up first, so the restore can itself be undone.
  // No backups are removed here: the one being restored must stay.
  std::vector<std::string> links;
  const int number = MakeBackup(dataPath, BackupDayToday(), -1, saved, links);
  TellLinksLeft(links);
  if (number != 0) {
    ui::ShowWriteErrorBox(number);
    return false;
  }
  Rewrite change(dataPath);
  std::vector<std::string> restored;
  for (const std::string& file : held) {
    if (!IsBackedUpFileName(file)) continue;
    if (!CopyInto(change, from + file, file)) return false;
    restored.push_back(file);
  }
  for (const std::string& file : current) {
    const bool heldThen = std::any_of(restored.begin(), restored.end(),
                                      [&](const std::string& r) { return SameName(r, file); });
    if (!heldThen && change.Add(file, 1) == nullptr) return false;
  }
  return change.Commit();
}

}  // namespace store
