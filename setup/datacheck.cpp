#include "setup/datacheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "platform/files.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/kinds.h"
#include "store/records.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace setup {

namespace {

using store::kFirstDataRecord;
// Below half a cent two balances print the same.
constexpr double kBalanceTolerance = 0.005;

// Decides which kind letters a file may hold, whether its records are summed and whether their
// split and memo links are followed.
enum class FileKind { kChecking, kBills, kInvest, kState };

struct DataFile {
  FileKind kind;
  int account;       // 1..16; 0 for the investment file
  std::string name;  // as the program names it
};

// Whether a record of kind `letter` belongs in a file of `kind`.
bool KindFits(FileKind kind, char letter) {
  switch (kind) {
    case FileKind::kChecking:
      return store::InCheckingFile(letter);
    case FileKind::kBills:
      return store::InBillsFile(letter);
    case FileKind::kInvest:
      return store::InInvestmentFile(letter);
    case FileKind::kState:
      return false;
  }
  return false;
}

std::vector<DataFile> DataFiles() {
  std::vector<DataFile> files;
  for (int account = 1; account <= store::kAccounts; ++account) {
    files.push_back({FileKind::kChecking, account, store::CheckingFileName(account)});
    files.push_back({FileKind::kBills, account, store::BillsFileName(account)});
    files.push_back({FileKind::kState, account, store::StateFileName(account)});
  }
  files.push_back({FileKind::kInvest, 0, store::kInvestFileName});
  return files;
}

// The name of the file on disk (its letter case), without the directory.
std::string FoundName(const std::string& dataPath, const std::string& name) {
  // Cuts off as many characters as `dataPath` has, so the resolved path must keep the directory
  // part at the same length, and `dataPath` must be empty or end in a slash.
  return platform::ResolveCase(dataPath + name).substr(dataPath.size());
}

bool LengthOf(const std::string& path, int64_t& length) {
  return ui::Guarded(ui::Recovery::Routine, [&] {
    platform::FileHandle handle = -1;
    int number = platform::OpenFile(path, platform::OpenMode::Read, handle);
    // The length is asked for only after a successful open, so the number of the first error is
    // the one returned.
    if (number == 0) number = platform::FileLength(handle, length);
    platform::CloseFile(handle);
    return number;
  });
}

// The faults of the records of one transaction file; `sums` receives the
// balance change of its records per sub-account (checking files).
class RecordScan {
 public:
  // Keeps references to `file` and `faults`, so both must outlive the scan.
  RecordScan(const DataFile& file, std::string found, std::vector<DataFault>& faults)
      : file_(file), found_(std::move(found)), faults_(faults) {}

  void Look(int64_t number, const store::EntryRecord& r, std::map<int, double>& sums) {
    if (!KindFits(file_.kind, r.Kind)) {
      DataFault f = Fault(FaultKind::kUnknownKind, number);
      f.letter = r.Kind;
      faults_.push_back(f);
    }
    if (file_.kind == FileKind::kInvest) return;
    if (file_.kind == FileKind::kChecking) {
      const int sub = r.SubAcct == 0 ? 1 : r.SubAcct;
      sums[sub] += store::BalanceChange(r.Kind, r.Amount);
    }
    LookAtLinks(number, r);
  }

  // Split lines still waiting at the end of the file have no main record to follow them.
  void End() { EndSplitRun(false); }

 private:
  DataFault Fault(FaultKind kind, int64_t number) const {
    DataFault f;
    f.kind = kind;
    f.file = found_;
    f.record = number;
    return f;
  }

  // Split lines come directly before their main record, whose link mark is
  // "S" or "B"; memo records directly after a main record marked "M" or
  // "B", two at most. A deleted main record keeps its marks and so still
  // owns what surrounds it.
  void LookAtLinks(int64_t number, const store::EntryRecord& r) {
    if (r.Kind == store::kSplitLine) {
      splitRun_.push_back(number);
      memosAllowed_ = 0;
      return;
    }
    if (r.Kind == store::kMemo) {
      EndSplitRun(false);
      if (memosAllowed_ > 0) --memosAllowed_;
      else faults_.push_back(Fault(FaultKind::kStrayMemo, number));
      return;
    }
    EndSplitRun(store::HasSplitLines(r));
    memosAllowed_ = (r.LinkMark == 'M' || r.LinkMark == 'B') ? 2 : 0;
  }

  // Reports one fault for each waiting line unless a main record owns them, and empties the run
  // either way so that no line is judged twice.
  void EndSplitRun(bool owned) {
    if (!owned)
      for (int64_t line : splitRun_) faults_.push_back(Fault(FaultKind::kOrphanSplit, line));
    splitRun_.clear();
  }

  const DataFile& file_;
  std::string found_;
  std::vector<DataFault>& faults_;
  // Record numbers of the split lines met since the last record of another kind.
  std::vector<int64_t> splitRun_;
  // Memo records that may still follow. It starts at 0, so a memo at the very start of the data is
  // stray.
  int memosAllowed_ = 0;
};

// Starts at kFirstDataRecord because the records before it are reserved; a file holding only those
// gives no faults. On a read error the faults found so far stay in `faults`, but split lines still
// waiting are not reported.
bool CheckRecords(const std::string& dataPath, const DataFile& file, const std::string& found,
                  std::vector<DataFault>& faults, std::map<int, double>& sums) {
  store::RecordReader reader;
  if (!reader.Open(dataPath + found, store::kEntrySize)) return false;
  RecordScan scan(file, found, faults);
  store::EntryRecord record;
  for (int64_t r = kFirstDataRecord; r <= reader.Count(); ++r) {
    if (!reader.Read(r, record)) return false;
    scan.Look(r, record, sums);
  }
  scan.End();
  return true;
}

bool CheckBalances(const std::string& dataPath, const std::string& stateName,
                   const std::map<int, double>& sums, std::vector<DataFault>& faults) {
  const std::string found = FoundName(dataPath, stateName);
  std::map<int, double> stored;
  int64_t count = 0;
  // A missing state file counts as one without balances, so each sub-account whose records add up
  // to something is reported with a stored balance of 0.
  if (platform::FileExists(dataPath + found)) {
    store::RecordReader reader;
    if (!reader.Open(dataPath + found, store::kEntrySize)) return false;
    count = reader.Count();
    store::RecordBytes bytes{};
    for (int64_t s = 1; s <= count; ++s) {
      if (!reader.Read(s, bytes)) return false;
      stored[static_cast<int>(s)] = store::DecodeState(bytes).Balance;
    }
  }
  // Collects the sub-accounts of both sides. One with a stored balance but no records is compared
  // with 0; one with neither would be equal anyway and is left out.
  std::set<int> subs;
  for (const auto& [sub, sum] : sums) subs.insert(sub);
  for (const auto& [sub, balance] : stored)
    if (balance != 0) subs.insert(sub);
  for (int sub : subs) {
    const double computed = sums.count(sub) ? sums.at(sub) : 0.0;
    const double balance = stored.count(sub) ? stored.at(sub) : 0.0;
    // Sums of doubles seldom match to the last bit. A difference of 0.004 passes, while a whole
    // cent is reported.
    if (std::fabs(computed - balance) < kBalanceTolerance) continue;
    DataFault f;
    f.kind = FaultKind::kWrongBalance;
    f.file = found;
    // State record n belongs to sub-account n, so this number also tells RewriteFile which record
    // to mend.
    f.record = sub;
    f.subAccount = sub;
    f.stored = balance;
    f.computed = computed;
    faults.push_back(f);
  }
  return true;
}

// The files among the faults of `kind`, each once, in the order met.
std::vector<std::string> FilesOf(const std::vector<DataFault>& faults, FaultKind kind) {
  std::vector<std::string> files;
  for (const DataFault& f : faults) {
    if (f.kind != kind) continue;
    // A file with many faults must be listed once, since RepairData backs up and rewrites each
    // listed name in full.
    bool seen = false;
    for (const std::string& name : files) seen = seen || name == f.file;
    if (!seen) files.push_back(f.file);
  }
  return files;
}

// The folder a repair copy is made in before it gets its name: a folder
// of this name is a copy cut short.
std::string PartFolder(const std::string& backupDir) {
  return backupDir.substr(0, backupDir.size() - 1) + ".part/";
}

bool Step(const std::function<int()>& step) {
  return ui::Guarded(ui::Recovery::Routine, [&] { return ui::WriteFailureNumber(step()); });
}

bool CopyInto(const std::string& dataPath, const std::vector<std::string>& files,
              const std::string& dir) {
  if (!Step([&] { return platform::MakeDirectory(dir, dataPath); })) return false;
  for (const std::string& name : files) {
    if (!platform::FileExists(dataPath + name)) continue;  // a state file made by the repair
    if (!Step([&] { return platform::CopyFile(dataPath + name, dir + name); })) return false;
  }
  return Step([&] { return platform::SyncDirectory(dir); });
}

// The copy is made in a folder of its own and renamed to `backupDir` once
// every file is in it, so a repair copy is whole or not there: one that
// fails part way is removed (a crash leaves it under its ".part" name).
bool BackUp(const std::string& dataPath, const std::vector<std::string>& files,
            const std::string& backupDir) {
  const std::string repairDir = dataPath + "REPAIR/";
  const std::string partDir = PartFolder(backupDir);
  if (!Step([&] { return platform::MakeDirectory(repairDir, dataPath); })) return false;
  const bool whole = CopyInto(dataPath, files, partDir) && Step([&] {
                       return platform::RenameFile(partDir.substr(0, partDir.size() - 1),
                                                   backupDir.substr(0, backupDir.size() - 1));
                     });
  if (!whole) {
    std::vector<std::string> links;
    platform::RemoveFolderOfFiles(partDir, links);
    return false;
  }
  return Step([&] { return platform::SyncDirectory(repairDir); });
}

// The new content of one file: its whole records, with `mend` applied to
// each (record number, bytes).
template <typename Mend>
bool CopyRecords(const std::string& dataPath, const std::string& name, store::Rewrite& change,
                 Mend mend) {
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  if (out == nullptr) return false;
  // Record number 0 marks a missing file: every sub-account number is above it, so the mend writes
  // all its balances as new records.
  if (!platform::FileExists(dataPath + name)) return mend(0, nullptr, *out);
  store::RecordReader in;
  if (!in.Open(dataPath + name, store::kEntrySize)) return false;
  store::RecordBytes bytes{};
  // Only whole records are copied, which is the entire repair of a half record: the bytes after
  // the last whole one are never written to the new file.
  for (int64_t r = 1; r <= in.Count(); ++r) {
    if (!in.Read(r, bytes)) return false;
    if (!mend(r, &bytes, *out)) return false;
  }
  // The number passed is the first one past the end: after 4 records it is 5, so the mend adds
  // sub-accounts 5 and up.
  return mend(in.Count() + 1, nullptr, *out);
}

// The mend for one kind in one file: called for each record with its bytes,
// and once more after the last with none.
bool RewriteFile(const std::string& dataPath, FaultKind kind, const std::string& name,
                 const std::vector<DataFault>& faults, store::Rewrite& change) {
  std::set<int64_t> marked;
  std::map<int64_t, double> balances;
  for (const DataFault& f : faults) {
    if (f.kind != kind || f.file != name) continue;
    marked.insert(f.record);
    balances[f.record] = f.computed;
  }
  return CopyRecords(dataPath, name, change,
                     [&](int64_t r, store::RecordBytes* bytes, store::RecordWriter& out) {
    if (bytes == nullptr) {
      // State records past the end of the file: the sub-accounts whose
      // balance had no record yet.
      if (kind != FaultKind::kWrongBalance) return true;
      for (const auto& [sub, balance] : balances) {
        if (sub < r) continue;
        store::SubAccountState state;
        state.Balance = balance;
        if (!out.PutAt(sub, store::EncodeState(state).data())) return false;
      }
      return true;
    }
    if (marked.count(r) != 0) {
      if (kind == FaultKind::kWrongBalance) {
        store::SubAccountState state = store::DecodeState(*bytes);
        state.Balance = balances[r];
        return out.Put(store::EncodeState(state));
      }
      if (kind == FaultKind::kOrphanSplit || kind == FaultKind::kStrayMemo) {
        store::EntryRecord record = store::DecodeEntry(*bytes);
        record.Kind = store::kDeleted;
        return out.Put(record);
      }
    }
    return out.Put(*bytes);
  });
}


std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}


// Another version's name for a data file: this version's stems with a
// version digit other than 7 (or none), and ACCOUNT.PWn for n other than 7.
// `ours` receives the name this version reads instead.
bool AnotherVersionsName(const std::string& name, std::string& ours) {
  static const std::regex numbered("([0-9]?)(CHECK|UNPDB|INITC|GROUP|SUBNM)([0-9]{1,2})\\.DAT");
  static const std::regex single("([0-9]?)(INVEST|INVCAT)\\.DAT");
  static const std::regex account("ACCOUNT\\.PW([0-9])");
  const std::string upper = Upper(name);
  std::smatch m;
  if (std::regex_match(upper, m, numbered) || std::regex_match(upper, m, single)) {
    if (m[1] == "7") return false;
    ours = "7" + m[2].str() + (m.size() > 3 ? m[3].str() : "") + ".DAT";
    return true;
  }
  if (std::regex_match(upper, m, account) && m[1] != "7") {
    ours = store::kAccountNamesFileName;
    return true;
  }
  return false;
}

// How many of the whole records of a file of this version's name hold what
// such a record holds: a kind letter of the file (transaction files), the
// state record's mark or nothing yet (state files). The reserved records 1
// and 2 are not counted.
bool MostRecordsUnreadable(const std::string& path, const DataFile& file, bool& unreadable) {
  unreadable = false;
  store::RecordReader reader;
  if (!reader.Open(path, store::kEntrySize)) return false;
  const int64_t first = file.kind == FileKind::kState ? 1 : kFirstDataRecord;
  int64_t counted = 0, strange = 0;
  store::RecordBytes bytes{};
  for (int64_t r = first; r <= reader.Count(); ++r) {
    if (!reader.Read(r, bytes)) return false;
    ++counted;
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
    const bool fits =
        file.kind == FileKind::kState
            ? blank || bytes[0] == static_cast<uint8_t>(store::SubAccountState{}.StateMark)
            : KindFits(file.kind, static_cast<char>(bytes[0]));
    if (!fits) ++strange;
  }
  unreadable = counted > 0 && strange * 2 > counted;
  return true;
}

// A name file (20-byte records) whose length is not whole records and whose
// record 1 does not hold the next free record number.
bool NameFileUnreadable(const std::string& path, bool& unreadable) {
  unreadable = false;
  store::RecordReader reader;
  if (!reader.Open(path, store::kNameSize)) return false;
  // Without one whole record there is nothing to judge, so the file is not called unreadable.
  if (reader.Count() == 0) return true;
  uint8_t first[store::kNameSize];
  if (!reader.Read(1, first)) return false;
  const std::string next = ui::Trim(std::string(first, first + store::kNameSize));
  // After trimming, record 1 must be digits alone: "12" is accepted, while a blank record or one
  // with letters is not.
  unreadable = next.empty() ||
               !std::all_of(next.begin(), next.end(), [](char c) { return c >= '0' && c <= '9'; });
  return true;
}

// This version's name files.
std::vector<std::string> NameFiles() {
  std::vector<std::string> names;
  for (int account = 1; account <= store::kAccounts; ++account) {
    names.push_back(store::GroupNamesFileName(account));
    names.push_back(store::SubAccountNamesFileName(account));
  }
  names.push_back(store::kInvestAccountNamesFileName);
  return names;
}

std::string NotRecordsReason(int64_t length, int64_t size) {
  return std::to_string(length) + " bytes that are not this version's " + std::to_string(size) +
         "-byte records";
}

// This version's files whose bytes are another layout's.
bool FindForeignLayouts(const std::string& dataPath, std::vector<ForeignFile>& found) {
  for (const DataFile& file : DataFiles()) {
    const std::string name = FoundName(dataPath, file.name);
    int64_t length = 0;
    if (!platform::FileExists(dataPath + name)) continue;
    if (!LengthOf(dataPath + name, length)) return false;
    // The length is the first test: whole records count as this version's without a look at the
    // content. An odd length alone is not enough either, since it may be just a half record at the
    // end, which CheckData reports and the repair can cut off.
    if (length % store::kEntrySize == 0) continue;
    bool unreadable = false;
    if (!MostRecordsUnreadable(dataPath + name, file, unreadable)) return false;
    if (unreadable) found.push_back({name, NotRecordsReason(length, store::kEntrySize)});
  }
  for (const std::string& wanted : NameFiles()) {
    const std::string name = FoundName(dataPath, wanted);
    int64_t length = 0;
    if (!platform::FileExists(dataPath + name)) continue;
    if (!LengthOf(dataPath + name, length)) return false;
    if (length % store::kNameSize == 0) continue;
    bool unreadable = false;
    if (!NameFileUnreadable(dataPath + name, unreadable)) return false;
    if (unreadable) found.push_back({name, NotRecordsReason(length, store::kNameSize)});
  }
  return true;
}

// snprintf cuts the text to the buffer, so an extremely large amount is shortened and cannot
// overrun it.
std::string Money(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

}  // namespace

bool CheckData(const std::string& dataPath, std::vector<DataFault>& faults) {
  faults.clear();
  std::map<int, double> sums;
  for (const DataFile& file : DataFiles()) {
    const std::string found = FoundName(dataPath, file.name);
    const bool exists = platform::FileExists(dataPath + found);
    if (exists) {
      int64_t length = 0;
      if (!LengthOf(dataPath + found, length)) return false;
      if (length % store::kEntrySize != 0) {
        DataFault f;
        f.kind = FaultKind::kPartRecord;
        f.file = found;
        // Numbers the half record as the one after the last whole record: 10 whole records and 7
        // more bytes give record 11 with 7 extra bytes.
        f.record = length / store::kEntrySize + 1;
        f.extraBytes = length % store::kEntrySize;
        faults.push_back(f);
      }
    }
    if (file.kind == FileKind::kState) {
      // The state file follows the account's checking file in DataFiles.
      if (!CheckBalances(dataPath, file.name, sums, faults)) return false;
      // Without this the next account's sums would start from this account's totals.
      sums.clear();
      continue;
    }
    if (exists && !CheckRecords(dataPath, file, found, faults, sums)) return false;
  }
  return true;
}

std::string DescribeFault(const DataFault& f) {
  // Users see data records counted from 1, so the two reserved records are taken off: file record
  // 3 is shown as record 1. The half record and balance messages leave the number out.
  const std::string where = f.file + (f.record > 0 && f.kind != FaultKind::kPartRecord &&
                                              f.kind != FaultKind::kWrongBalance
                                          ? " record " + std::to_string(f.record - 2)
                                          : std::string());
  switch (f.kind) {
    case FaultKind::kPartRecord:
      return f.file + ": " + std::to_string(f.extraBytes) + " bytes of a half record at the end";
    case FaultKind::kUnknownKind: {
      // The cast keeps bytes above 127 from turning negative. Printable characters are shown in
      // quotes and others by number, so a zero byte reads "code 0".
      const unsigned code = static_cast<unsigned char>(f.letter);
      std::string shown = code >= 32 && code < 127 ? std::string("\"") + f.letter + "\""
                                                   : "code " + std::to_string(code);
      return where + ": unknown record kind " + shown;
    }
    case FaultKind::kOrphanSplit: return where + ": split line without its main record";
    case FaultKind::kStrayMemo: return where + ": memo record out of place";
    case FaultKind::kWrongBalance:
      return f.file + " sub-account " + std::to_string(f.subAccount) + ": balance " +
             Money(f.stored) + ", records add up to " + Money(f.computed);
  }
  return where;
}

bool FindForeignFiles(const std::string& dataPath, std::vector<ForeignFile>& found) {
  found.clear();
  std::vector<std::string> names;
  if (!ui::Guarded(ui::Recovery::Routine, [&] { return platform::ListDirectory(dataPath, names); }))
    return false;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string ours;
    if (AnotherVersionsName(name, ours) && platform::FileExists(dataPath + name))
      found.push_back({name, "another version's name; this version reads " + ours});
  }
  // The two searches cannot report the same file: the first rejects names whose version digit is
  // 7, and the second looks only at names that begin with 7. The sort below merges both results
  // into name order.
  if (!FindForeignLayouts(dataPath, found)) return false;
  std::sort(found.begin(), found.end(),
            [](const ForeignFile& a, const ForeignFile& b) { return a.file < b.file; });
  return true;
}

std::string DescribeForeign(const ForeignFile& file) { return file.file + ": " + file.reason; }

std::vector<DataFault> WithoutForeignFiles(const std::vector<DataFault>& faults,
                                           const std::vector<ForeignFile>& foreign) {
  std::set<std::string> skipped;
  for (const ForeignFile& f : foreign) {
    const std::string upper = Upper(f.file);
    skipped.insert(upper);
    // The balances of a checking file's account come from its records.
    for (int account = 1; account <= store::kAccounts; ++account)
      if (upper == store::CheckingFileName(account)) skipped.insert(store::StateFileName(account));
  }
  std::vector<DataFault> kept;
  for (const DataFault& fault : faults) {
    const std::string upper = Upper(fault.file);
    const bool balance = fault.kind == FaultKind::kWrongBalance;
    const bool foreignFile =
        std::any_of(foreign.begin(), foreign.end(),
                    [&](const ForeignFile& f) { return Upper(f.file) == upper; });
    if (foreignFile || (balance && skipped.count(upper) != 0)) continue;
    kept.push_back(fault);
  }
  return kept;
}

bool Repairable(FaultKind kind) { return kind != FaultKind::kUnknownKind; }

bool RepairData(const std::string& dataPath, FaultKind kind, const std::vector<DataFault>& faults,
                const std::string& stamp, std::string& backupDir) {
  // A second repair within the same second gets a folder of its own.
  backupDir = dataPath + "REPAIR/" + stamp + "/";
  for (int n = 2;
       platform::DirectoryExists(backupDir) || platform::DirectoryExists(PartFolder(backupDir));
       ++n)
    backupDir = dataPath + "REPAIR/" + stamp + "-" + std::to_string(n) + "/";
  if (!Repairable(kind)) return false;
  // A change cut short is finished by the rewrite's start: the faults were
  // found in files about to change, and their figures would be written
  // over what the change brings.
  if (store::RewritePending(dataPath)) {
    ui::ShowNotice("The data files changed since", "they were checked: not repaired.");
    return false;
  }
  const std::vector<std::string> files = FilesOf(faults, kind);
  if (files.empty()) return true;
  if (!BackUp(dataPath, files, backupDir)) return false;
  store::CloseAllFiles();
  store::Rewrite change(dataPath);
  for (const std::string& name : files)
    if (!RewriteFile(dataPath, kind, name, faults, change)) return false;
  return change.Commit();
}

}  // namespace setup
