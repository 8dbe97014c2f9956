#pragma once
// What the importer remembers of an account's imports (IMPORTn.PW7: the
// bank ids and the fingerprints of the entries it wrote) changes together
// with the checking file. The new memory is written first, whole, as
// IMPORTn.NEW, and beside it IMPORTn.LND names a record of the checking
// file as the change leaves it ("LANDED <record> <its 64 bytes in hex>");
// then the checking file is changed (the entries appended, or the file
// rewritten with the matched entries cleared); then IMPORTn.NEW is renamed
// over IMPORTn.PW7 and IMPORTn.LND removed. A change cut short in between
// leaves the change marker (store/changes.h): the next start renames
// IMPORTn.NEW into place when the checking file holds the record
// IMPORTn.LND names, and removes both otherwise. So the remembered ids
// never fall behind the entries, nor run ahead of them.
#include <cstdint>
#include <string>
#include <vector>

#include "store/records.h"

namespace store {

// DataPath + "IMPORT<n>.NEW", DataPath + "IMPORT<n>.LND".
std::string ImportNotePath(int account);
std::string ImportLandedPath(int account);

// Writes `memory` (the new text of IMPORTn.PW7) as IMPORTn.NEW, and
// IMPORTn.LND for a change after which record `record` of the account's
// checking file is `landed`. False (error shown) when they could not be
// written: nothing is changed then.
bool WriteImportNote(int account, const std::string& memory, int64_t record,
                     const RecordBytes& landed);

// The change is in: IMPORTn.NEW becomes IMPORTn.PW7. False (error shown)
// when the rename failed; the notes stay, with the change marker, for the
// next start.
bool CommitImportNote(int account);

// At start, for the accounts the change marker names (SettleDataFiles):
// IMPORTn.NEW becomes IMPORTn.PW7 when the checking file holds the record
// IMPORTn.LND names, else both go.
void SettleImportNotes(const std::vector<int>& accounts);

}  // namespace store
