#pragma once
// Check and repair of the data files of every account: the checking,
// unpaid-bills and state files of accounts 1..16 and the investment file.
//
// CheckData only reads. It finds files that are not whole records, records
// of a kind their file does not hold, split lines without their main
// record, memo records that follow no main record with a memo, and stored
// sub-account balances that differ from the sum of the sub-account's
// checking records.
//
// FindForeignFiles looks for data files of another version: files named as
// another version names its data files, and files of this version's names
// whose bytes are not this version's records. No earlier layout is known,
// so they cannot be converted: they are reported, and the check and repair
// leaves them alone (WithoutForeignFiles).
//
// RepairData mends one kind of fault at a time. It first copies every file
// it will change into a new dated folder under the data path, then rewrites
// each file whole through store::Rewrite (never in place): a half record is
// cut off the end, orphan split lines and stray memo records become deleted
// records (kind Z), a wrong stored balance becomes the sum of the records.
// Records of an unknown kind are only reported: what they were is unknown,
// so nothing is done to them.
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

enum class FaultKind { kPartRecord, kUnknownKind, kOrphanSplit, kStrayMemo, kWrongBalance };

struct DataFault {
  FaultKind kind = FaultKind::kPartRecord;
  std::string file;         // name within the data path, as found on disk
  int64_t record = 0;       // file record number (1 = the first); 0 for a whole-file fault
  int64_t extraBytes = 0;   // kPartRecord: bytes past the last whole record
  char letter = ' ';        // kUnknownKind: the kind letter found
  int subAccount = 0;       // kWrongBalance
  double stored = 0;        // kWrongBalance: the balance in the state file
  double computed = 0;      // kWrongBalance: the sum of the records
};

struct ForeignFile {
  std::string file;    // name within the data path, as found on disk
  std::string reason;  // why this version cannot read it
};

// The data files of another version in `dataPath`, in name order. False
// when a file could not be read (error shown).
bool FindForeignFiles(const std::string& dataPath, std::vector<ForeignFile>& found);

// "<file>: <reason>", for the user (at most 78 characters).
std::string DescribeForeign(const ForeignFile& file);

// `faults` without those of foreign files, nor the balance faults of an
// account whose checking file is foreign (its sums mean nothing).
std::vector<DataFault> WithoutForeignFiles(const std::vector<DataFault>& faults,
                                           const std::vector<ForeignFile>& foreign);

// Every fault in the data files of `dataPath` ("" or ending in "/"), file by
// file in account order. Missing files are not faults. False when a file
// could not be read (the error handler has shown it); `faults` then holds
// what was found before.
bool CheckData(const std::string& dataPath, std::vector<DataFault>& faults);

// One line describing the fault for the user (at most 78 characters).
std::string DescribeFault(const DataFault& fault);

// Whether RepairData can mend faults of this kind.
bool Repairable(FaultKind kind);

// Repairs the faults of `kind` among `faults` (as CheckData found them).
// `stamp` names the backup folder: dataPath + "REPAIR/" + stamp + "/"
// receives a copy of every file changed before it is changed; `backupDir`
// receives that folder. True when every file was repaired; false (error
// shown) when the backup or a rewrite failed, with no file of that step
// changed, and when a change of the files was cut short since they were
// checked (store::RewritePending): `faults` no longer tells what they hold.
bool RepairData(const std::string& dataPath, FaultKind kind, const std::vector<DataFault>& faults,
                const std::string& stamp, std::string& backupDir);

}  // namespace setup
