#pragma once
// Menu item "Reformat data": first the look for data files of another
// version, which this version cannot read or convert; then the choice of
// the check and repair of the data files of every account, or the restore
// of a backup.

namespace setup {

// Says which data files of another version were found (or that none were),
// then offers the check and repair and the restore of a backup until Esc.
void ReformatData();

}  // namespace setup
