#include "utilities/transfer.h"

#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/channels.h"
#include "store/entryfiles.h"
#include "store/kinds.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace utilities {

using state::G;

namespace {

std::string SubText(int sub) { return std::string(1, static_cast<char>(sub)); }

store::EntryRecord TransferRecord(char kind, const Date& date, const std::string& remark, double amount, int sub) {
  store::EntryRecord r;
  r.Kind = kind;
  r.Month = static_cast<uint8_t>(date.month);
  r.Day = static_cast<uint8_t>(date.day);
  r.Year = static_cast<uint8_t>(date.year % 100);
  r.TaxFlag = 'N';
  r.ClearFlag = 'N';
  r.Amount = amount;
  r.SetRemark(remark);
  r.LinkMark = '*';
  r.WriteCheck = 'N';
  r.SubAcct = static_cast<uint8_t>(sub);
  return r;
}

// The new content of `account`'s checking file in `change`, begun as a copy
// of the file as it is (a file not made yet starts with its two reserved
// records), for a transfer's records to be appended. Null (error shown) when
// the old file could not be read or the new one not started. A part record
// at the end of a damaged file is left out, as an append would write over it.
store::RecordWriter* CopyOfCheckingFile(store::Rewrite& change, int account) {
  const std::string name = store::EntryFileName(account);
  const std::string path = platform::ResolveCase(G.DataPath + name);
  // Anything of that name is read first: what cannot be read as the file
  // (a directory in its way) stops the change before a file is replaced.
  const bool exists = platform::FileExists(path) || platform::DirectoryExists(path);
  store::RecordReader old;
  if (exists && !old.Open(path, store::kEntrySize)) return nullptr;
  if (old.Count() >= store::kMaxRecordNumber - 2) {
    ui::ErrorHandler(platform::err::kBadRecordNumber);
    return nullptr;
  }
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  if (out == nullptr) return nullptr;
  store::RecordBytes bytes{};
  for (int64_t r = 1; r <= old.Count(); ++r)
    if (!old.Read(r, bytes) || !out->Put(bytes)) return nullptr;
  const store::RecordBytes reserved{};
  while (out->Count() < store::kFirstDataRecord - 1)
    if (!out->Put(reserved)) return nullptr;
  return out;
}

// Appends `record` to the new content of a file as a record of its own.
bool Append(store::RecordWriter& out, store::EntryRecord record) {
  record.SeqNo = static_cast<double>(out.Count() + 1);
  return out.Put(record);
}

// Shows the active account and sub-account again, as the menu expects.
void BackToActiveAccount() { store::OpenEntryFile(G.ActiveAccount, G.ActiveSubAccount); }

// Posts `amount` of `kind` to sub-account `side.sub` of `side.account`,
// keeping its own last check number. A posting that fails ends the command
// inside the change, so that its marker stays and the next start puts the
// balance right from the records.
void Post(const TransferSide& side, double amount, char kind) {
  store::AccountSuffix(side.account);
  ui::AbandonUnless(store::PostCorrection(amount, kind, SubText(side.sub), side.sub, G.Record));
}

}  // namespace

// A transfer is one change: both records go into their checking files
// through one crash-safe rewrite (after a crash both are there or neither),
// and the postings that follow are covered by the change marker of both
// accounts (after a crash in between, the next start posts them from the
// records).
bool MoveMoney(const TransferSide& from, const TransferSide& to, const Date& date, const std::string& remark,
               double amount) {
  store::CloseEntryFile();
  store::ChangeScope fromChange(from.account);
  store::ChangeScope toChange(to.account);
  {
    store::Rewrite change(G.DataPath);
    store::RecordWriter* out = CopyOfCheckingFile(change, from.account);
    store::RecordWriter* in =
        to.account == from.account || out == nullptr ? out : CopyOfCheckingFile(change, to.account);
    const bool written = in != nullptr &&
                         Append(*out, TransferRecord('W', date, remark, amount, from.sub)) &&
                         Append(*in, TransferRecord('D', date, remark, amount, to.sub));
    if (!written) {
      BackToActiveAccount();
      return false;
    }
    // A commit that fails may leave its journal for the next start, which
    // then completes it: the marker must stay for the postings.
    ui::AbandonUnless(change.Commit());
  }
  Post(from, amount, 'W');
  Post(to, amount, 'D');
  BackToActiveAccount();
  return true;
}

// The copied entries are one change as well: all of them are appended in
// one rewrite of the target file, then posted at once.
int CopyEntries(const TransferSide& from, const TransferSide& to, const Date& first, const Date& last,
                bool& complete) {
  complete = true;
  AccountData data;
  if (!OpenAccount(from.account, data)) {
    complete = false;
    return 0;
  }
  // The source is read first: only one transaction file is open at a time.
  std::vector<RegisterEntry> entries;
  complete = ForEachEntry(data, [&](const RegisterEntry& entry) {
    const Date date = DateOf(entry.main);
    if (entry.main.SubAcct == from.sub && !(date < first) && !(last < date) &&
        store::InCheckingFile(entry.main.Kind) && store::HasForm(entry.main.Kind))
      entries.push_back(entry);
  });
  store::CloseEntryFile();
  if (!complete || entries.empty()) {
    BackToActiveAccount();
    return 0;
  }
  store::ChangeScope scope(to.account);
  std::vector<store::EntryRecord> copies;
  {
    store::Rewrite change(G.DataPath);
    store::RecordWriter* out = CopyOfCheckingFile(change, to.account);
    complete = out != nullptr;
    for (size_t e = 0; complete && e < entries.size(); ++e) {
      const RegisterEntry& entry = entries[e];
      for (store::EntryRecord split : entry.splits) {
        split.SubAcct = static_cast<uint8_t>(to.sub);
        complete = complete && Append(*out, split);
      }
      store::EntryRecord main = entry.main;
      main.SubAcct = static_cast<uint8_t>(to.sub);
      complete = complete && Append(*out, main);
      if (complete && !entry.memo.empty()) {
        const auto position = static_cast<int32_t>(out->Count() + 1);
        for (const store::EntryRecord& m :
             store::MemoRecordsOf(main, position, platform::ToCp437(entry.memo)))
          complete = complete && out->Put(m);
      }
      copies.push_back(main);
    }
    if (!complete) {
      BackToActiveAccount();
      return 0;
    }
    ui::AbandonUnless(change.Commit());
  }
  store::AccountSuffix(to.account);
  store::ReadSubState(to.sub);
  ui::AbandonUnless(store::PostEntries(copies, to.sub, G.SubState.LastCheckNo, to.sub));
  BackToActiveAccount();
  return static_cast<int>(copies.size());
}

}  // namespace utilities
