#pragma once
// Menu item "Reformat data": the check and repair of the data files of
// every account, on the screen.

namespace setup {

// Checks the data files of the data path and lists what it found; then
// offers the repairs, one kind of fault at a time.
void CheckAndRepairData();

}  // namespace setup
