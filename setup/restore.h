#pragma once
// The backups of the data files on the screen: the list of the day's
// backups Pennwise made (store/backups.h), and the restore of one, after
// the files as they are now have been backed up the same way.

namespace setup {

// Lists the backups of the data path, newest first; Enter on one asks
// before it restores it, Esc goes back.
void RestoreFromBackup();

}  // namespace setup
