#pragma once
// Checking edit/delete: finds a record of the checking file (or of the
// unpaid-bills file) by its number or by a search, shows it with its memo,
// pages through its neighbours and changes or deletes it, keeping the
// balances, the split lines and the memo records in step.

namespace checking {

// The "Edit/delete data" command of the checking menu. Runs until Esc in the
// kind field of the selection form.
void EditChecking();

}  // namespace checking
