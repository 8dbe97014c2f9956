/*
 * Moves the entries dated before a cut-off out of an account's checking file into an archive
 * folder, leaving one opening-balance entry per affected sub-account in their place.
 * ReadCheckingFile loads the records, PlanBlockDelete decides which go and adds up their balances
 * without touching a file, and CarryOutBlockDelete writes the result. The plan marks records by
 * their index, so the list handed to the last step must be the one that was planned, unchanged and
 * in the same order. BlockDeleteRefusal has to be asked before carrying out. The archive and the
 * shortened file are written through one store::Rewrite and committed together.
 */
#include "checking/blockdelete.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/kinds.h"
#include "store/rewrite.h"
#include "ui/dates.h"
#include "ui/errors.h"

namespace checking {

using state::G;
using store::EntryRecord;

namespace {

constexpr int kFirstEntry = 3;  // records 1 and 2 of a transaction file are reserved

// Builds a number that sorts by date: 1 July 2003 becomes 20030701. The full year is needed
// because two-digit years would put 99 after 03.
int DateKey(int month, int day, int year) { return ui::FullYear(year) * 10000 + month * 100 + day; }
int DateKey(const EntryRecord& r) { return DateKey(r.Month, r.Day, r.Year); }

bool IsSplitLine(const EntryRecord& r) { return r.Kind == store::kSplitLine; }
bool IsMemo(const EntryRecord& r) { return r.Kind == store::kMemo; }

// The records of each entry: the split lines before a main record, the
// main record, the memo records after it. Indexes into the record list; the
// first index of a group that has a main record is `main`.
struct EntryGroup {
  std::vector<size_t> members;
  size_t main = 0;
};

// Split lines wait in `splits` until the next main record takes them; memos join the group before
// them. Split, split, check, memo, check gives {0,1,2,3} with main 2 and {4} with main 4. Each
// record ends up in exactly one group.
std::vector<EntryGroup> GroupEntries(const std::vector<EntryRecord>& records) {
  std::vector<EntryGroup> groups;
  std::vector<size_t> splits;
  bool lastIsMain = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const EntryRecord& r = records[i];
    if (IsSplitLine(r)) {
      splits.push_back(i);
      // A split line opens the next entry, so a memo after it no longer belongs to the previous
      // one; that memo takes the waiting splits and becomes the main of its own group.
      lastIsMain = false;
    } else if (IsMemo(r) && lastIsMain && splits.empty()) {
      groups.back().members.push_back(i);
    } else {
      EntryGroup group;
      group.members = std::move(splits);
      // A moved-from vector has no guaranteed content, so it is emptied before it collects the
      // next splits.
      splits.clear();
      group.members.push_back(i);
      group.main = i;
      groups.push_back(std::move(group));
      // A stray memo cannot take further memos: each one after it forms its own group and goes by
      // its own date.
      lastIsMain = !IsMemo(r);
    }
  }
  // Split lines whose main record is missing go by their own date.
  for (size_t i : splits) groups.push_back({{i}, i});
  return groups;
}

// The budget records in force at the cut-off: per group and frequency the
// last one in file order dated on or before it.
std::vector<bool> BudgetsInForce(const std::vector<EntryRecord>& records, int cutKey) {
  // Keyed by group number and the frequency held in TaxFlag. Later records overwrite earlier ones,
  // so file order decides, not the date: with a March budget at index 4 and a February one at
  // index 9, index 9 is kept.
  std::map<std::pair<int, char>, size_t> last;
  for (size_t i = 0; i < records.size(); ++i) {
    const EntryRecord& r = records[i];
    // A budget dated on the cut-off counts too, and so releases an older one of the same key for
    // deletion.
    if (r.Kind == store::kBudget && DateKey(r) <= cutKey) last[{r.GroupNo, r.TaxFlag}] = i;
  }
  std::vector<bool> inForce(records.size(), false);
  for (const auto& [key, i] : last) inForce[i] = true;
  return inForce;
}

// Keeps both vectors the same length, so one sub-account number indexes either. Sub-account 3
// grows them to four elements, with index 0 included.
void Grow(BlockDeletePlan& plan, size_t sub) {
  if (plan.entriesGoing.size() <= sub) {
    plan.entriesGoing.resize(sub + 1, 0);
    plan.openingBalance.resize(sub + 1, 0.0);
  }
}

}  // namespace

// A sub-account that loses entries is carried even when they cancel out: a deposit and a check of
// 100.00 leave a balance entry of 0.00. The half-cent limit ignores rounding residue where no
// entry was counted.
std::vector<int> BlockDeletePlan::SubAccountsCarried() const {
  std::vector<int> subs;
  for (size_t s = 0; s < entriesGoing.size(); ++s)
    if (entriesGoing[s] > 0 || std::fabs(openingBalance[s]) >= 0.005) subs.push_back(static_cast<int>(s));
  return subs;
}

BlockDeletePlan PlanBlockDelete(const std::vector<EntryRecord>& records, int account, int month,
                                int day, int year) {
  BlockDeletePlan plan;
  plan.account = account;
  plan.month = month;
  plan.day = day;
  plan.year = year;
  plan.goes.assign(records.size(), false);
  const int cutKey = DateKey(month, day, year);
  const std::vector<bool> inForce = BudgetsInForce(records, cutKey);
  for (const EntryGroup& group : GroupEntries(records)) {
    const EntryRecord& main = records[group.main];
    // The main record's date decides for the whole group, so a memo or split is not parted from
    // its entry. With a cut-off of 1 July, an entry of 30 June goes and one of 1 July stays.
    if (DateKey(main) >= cutKey || inForce[group.main]) continue;
    for (size_t i : group.members) {
      plan.goes[i] = true;
      ++plan.recordsGoing;
      const EntryRecord& r = records[i];
      // Each record is booked to its own sub-account, which for a split line may differ from that
      // of its main record.
      Grow(plan, r.SubAcct);
      const double change = store::BalanceChange(r.Kind, r.Amount);
      // One infinite or NaN amount would spoil the whole sum, so it is left out of the balance;
      // the record itself still goes.
      if (std::isfinite(change)) plan.openingBalance[r.SubAcct] += change;
      // Counts entries, not records: deleted records and stray splits or memos move to the archive
      // without being counted here.
      if (i == group.main && r.Kind != store::kDeleted && !IsSplitLine(r) && !IsMemo(r))
        ++plan.entriesGoing[r.SubAcct];
    }
  }
  return plan;
}

// Dated on the cut-off itself, so planning again with the same date leaves this entry in the file.
EntryRecord OpeningBalanceEntry(const BlockDeletePlan& plan, int sub, double balance,
                                int64_t recordNo) {
  EntryRecord r;
  r.Kind = store::kOpeningBalance;
  r.Month = static_cast<uint8_t>(plan.month);
  r.Day = static_cast<uint8_t>(plan.day);
  r.Year = static_cast<uint8_t>(plan.year);
  r.TaxFlag = 'N';
  // Cleared: the entries it stands for are closed and out of the file.
  r.ClearFlag = 'Y';
  r.GroupNo = 0;
  r.Amount = balance;
  r.SetRemark("Balance forward");
  r.LinkMark = '*';
  r.SeqNo = static_cast<double>(recordNo);
  r.WriteCheck = 'N';
  r.SubAcct = static_cast<uint8_t>(sub);
  return r;
}

// A missing file is an empty account, not a failure: true with both lists empty. File record r
// lands at records[r - 3]. After false the lists may be partly filled and must not be used.
bool ReadCheckingFile(int account, std::vector<EntryRecord>& records,
                      std::vector<store::RecordBytes>& reserved) {
  records.clear();
  reserved.clear();
  const std::string path = G.DataPath + store::EntryFileName(account);
  if (!platform::FileExists(path)) return true;
  store::RecordReader reader;
  if (!reader.Open(path, store::kEntrySize)) return false;
  for (int64_t r = 1; r <= reader.Count(); ++r) {
    if (r < kFirstEntry) {
      // Kept as raw bytes, so that the reserved records can be written back without being
      // interpreted.
      store::RecordBytes bytes{};
      if (!reader.Read(r, bytes)) return false;
      reserved.push_back(bytes);
    } else {
      EntryRecord record;
      if (!reader.Read(r, record)) return false;
      records.push_back(std::move(record));
    }
  }
  return true;
}

namespace {

std::string ArchivePath(const std::string& name) { return G.DataPath + kArchiveFolder + name; }

// Copies a file of the data path into the archive as part of `change`,
// unchanged, when it exists.
bool CopyIntoArchive(store::Rewrite& change, const std::string& name, size_t recordSize) {
  const std::string from = G.DataPath + name;
  if (!platform::FileExists(from)) return true;
  store::RecordReader reader;
  if (!reader.Open(from, recordSize)) return false;
  store::RecordWriter* out = change.Add(kArchiveFolder + name, recordSize);
  if (out == nullptr) return false;
  std::vector<uint8_t> bytes(recordSize);
  for (int64_t r = 1; r <= reader.Count(); ++r)
    if (!reader.Read(r, bytes.data()) || !out->Put(bytes.data())) return false;
  return true;
}

// ACCOUNT.PW7 is a text file: copied as one record of its own length.
bool CopyAccountNames(store::Rewrite& change) {
  const std::string name = store::kAccountNamesFileName;
  const std::string from = G.DataPath + name;
  if (!platform::FileExists(from)) return true;
  std::string text;
  if (!ui::Guarded(ui::Recovery::Routine, [&] { return platform::ReadTextFile(from, text); }))
    return false;
  // There is nothing to copy, and the text's length serves as the record size, which would be 0.
  if (text.empty()) return true;
  store::RecordWriter* out = change.Add(kArchiveFolder + name, text.size());
  return out != nullptr && out->Put(reinterpret_cast<const uint8_t*>(text.data()));
}

// The archive's state file: the account's own, with each sub-account's
// balance that of the archived entries.
bool WriteArchiveState(store::Rewrite& change, const BlockDeletePlan& plan) {
  // Record r of the state file belongs to sub-account r, so index 0 of the plan has no record
  // here.
  const std::string name = store::StateFileName(plan.account);
  std::vector<store::RecordBytes> states;
  const std::string from = G.DataPath + name;
  if (platform::FileExists(from)) {
    store::RecordReader reader;
    if (!reader.Open(from, store::kEntrySize)) return false;
    for (int64_t r = 1; r <= reader.Count(); ++r) {
      store::RecordBytes bytes{};
      if (!reader.Read(r, bytes)) return false;
      states.push_back(bytes);
    }
  }
  const size_t subs = std::max(states.size(), plan.openingBalance.size());
  store::RecordWriter* out = change.Add(kArchiveFolder + name, store::kEntrySize);
  if (out == nullptr) return false;
  for (size_t r = 1; r <= subs; ++r) {
    // Sub-accounts beyond the end of the account's state file start from a zeroed record.
    store::SubAccountState state = store::DecodeState(r <= states.size() ? states[r - 1] : store::RecordBytes{});
    state.Balance = r < plan.openingBalance.size() ? plan.openingBalance[r] : 0.0;
    if (!out->Put(store::EncodeState(state))) return false;
  }
  return true;
}

// Writes two records even when `reserved` is empty, so that the first entry always lands on record
// 3.
bool PutReserved(store::RecordWriter& out, const std::vector<store::RecordBytes>& reserved) {
  for (size_t r = 0; r < kFirstEntry - 1; ++r) {
    const store::RecordBytes bytes = r < reserved.size() ? reserved[r] : store::RecordBytes{};
    if (!out.Put(bytes)) return false;
  }
  return true;
}

}  // namespace

// An empty string means go ahead. CarryOutBlockDelete neither repeats this test nor reads an
// existing archive file to add to it.
std::string BlockDeleteRefusal(int account) {
  if (platform::FileExists(ArchivePath(store::EntryFileName(account))))
    return "ARCHIVE already holds entries of this account: move them away first.";
  return "";
}

bool CarryOutBlockDelete(const BlockDeletePlan& plan, const std::vector<EntryRecord>& records,
                         const std::vector<store::RecordBytes>& reserved) {
  // The folder is made outside the change, so it remains even if a later step fails.
  const std::string folder = G.DataPath + kArchiveFolder;
  if (!platform::DirectoryExists(folder) && !ui::Guarded(ui::Recovery::Routine, [&] {
        return ui::WriteFailureNumber(platform::MakeDirectory(folder, G.DataPath));
      }))
    return false;

  store::Rewrite change(G.DataPath);
  const std::string checkName = store::EntryFileName(plan.account);
  store::RecordWriter* archive = change.Add(kArchiveFolder + checkName, store::kEntrySize);
  if (archive == nullptr || !PutReserved(*archive, reserved)) return false;
  for (size_t i = 0; i < records.size(); ++i)
    if (plan.goes[i] && !archive->Put(records[i])) return false;

  // The new file holds the reserved records, then the balance entries, then the remaining entries
  // in their old order.
  store::RecordWriter* kept = change.Add(checkName, store::kEntrySize);
  if (kept == nullptr || !PutReserved(*kept, reserved)) return false;
  for (int sub : plan.SubAccountsCarried()) {
    // The number the entry is about to receive: after the two reserved records the first balance
    // entry is 3.
    const int64_t recordNo = kept->Count() + 1;
    const double balance = plan.openingBalance[static_cast<size_t>(sub)];
    if (!kept->Put(OpeningBalanceEntry(plan, sub, balance, recordNo))) return false;
  }
  for (size_t i = 0; i < records.size(); ++i)
    if (!plan.goes[i] && !kept->Put(records[i])) return false;

  // The archive gets its own copies of the name files; the account's originals stay where they
  // are.
  if (!WriteArchiveState(change, plan) ||
      !CopyIntoArchive(change, store::GroupNamesFileName(plan.account), store::kNameSize) ||
      !CopyIntoArchive(change, store::SubAccountNamesFileName(plan.account), store::kNameSize) ||
      !CopyAccountNames(change))
    return false;
  // Comes before the commit so that the store no longer holds the old checking file open while its
  // replacement is put in place.
  store::CloseAllFiles();
  return change.Commit();
}

}  // namespace checking
