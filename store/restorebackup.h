#pragma once
// Putting one of the day's backups (store/backups.h) back over the data
// files, through the crash-safe rewrite (store/rewrite.h).
#include <string>

namespace store {

// Puts every data file of `dataPath` back as backup `name` holds it, after
// backing up the current state the same way (`saved` receives that
// folder's name). A data file the backup does not hold is left empty, as
// it was missing then. All-or-nothing through store::Rewrite: a restore cut
// short in its renames is finished at once, before anything reads the
// files half restored. False (error shown) when the backup of the current
// state or the restore failed, or when the backup holds a link (named in
// the warning): no data file has changed then, unless the renames had
// begun and could not be finished either (RewritePending tells; the next
// start finishes them).
bool RestoreBackup(const std::string& dataPath, const std::string& name, std::string& saved);

}  // namespace store
