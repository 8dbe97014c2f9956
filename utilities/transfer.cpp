#include "utilities/transfer.h"

#include <vector>

#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "ui/basic.h"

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

// Appends `record` to the open file as a new record of its own.
bool Append(store::EntryRecord record) {
  record.SeqNo = G.NextRecord;
  G.Record = record;
  return store::WriteEntry();
}

// Marks file records first..last of the open file deleted.
void MarkDeleted(int32_t first, int32_t last) {
  for (int32_t at = first; at <= last; ++at) {
    if (!store::ReadEntry(at)) continue;
    G.Record.Kind = 'Z';
    store::RewriteEntry(at);
  }
}

// Shows the active account and sub-account again, as the menu expects.
void BackToActiveAccount() { store::OpenEntryFile(G.ActiveAccount, G.ActiveSubAccount); }

}  // namespace

bool MoveMoney(const TransferSide& from, const TransferSide& to, const Date& date, const std::string& remark,
               double amount) {
  // The error handler clears the paths after some failures; the undo must
  // still find the withdrawal where it was written.
  const std::string dataPath = G.DataPath;
  if (!store::OpenEntryFile(from.account, from.sub)) return false;
  const int32_t withdrawal = G.NextRecord;
  if (!Append(TransferRecord('W', date, remark, amount, from.sub))) {
    BackToActiveAccount();
    return false;
  }
  store::PostAmount(amount, 'W', SubText(from.sub), from.sub);

  bool deposited = store::OpenEntryFile(to.account, to.sub) &&
                   Append(TransferRecord('D', date, remark, amount, to.sub));
  if (deposited) {
    store::PostAmount(amount, 'D', SubText(to.sub), to.sub);
  } else if ((G.DataPath = dataPath, store::OpenEntryFile(from.account, from.sub))) {
    // Undo the withdrawal: the record is deleted and its amount goes back.
    MarkDeleted(withdrawal, withdrawal);
    store::PostAmount(amount, 'D', SubText(from.sub), from.sub);
  }
  BackToActiveAccount();
  return deposited;
}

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
        ui::IsOneOf(entry.main.Kind, "CDWIOPRB"))
      entries.push_back(entry);
  });
  int copied = 0;
  if (!complete || !store::OpenEntryFile(to.account, to.sub)) {
    complete = false;
    BackToActiveAccount();
    return 0;
  }
  for (const RegisterEntry& entry : entries) {
    const int32_t start = G.NextRecord;
    bool whole = true;
    for (store::EntryRecord split : entry.splits) {
      split.SubAcct = static_cast<uint8_t>(to.sub);
      whole = whole && Append(split);
    }
    store::EntryRecord main = entry.main;
    main.SubAcct = static_cast<uint8_t>(to.sub);
    whole = whole && Append(main);
    if (whole && !entry.memo.empty()) {
      G.Record = main;
      whole = store::WriteMemo(G.NextRecord, platform::ToCp437(entry.memo));
    }
    if (!whole) {
      MarkDeleted(start, G.NextRecord - 1);
      complete = false;
      break;
    }
    store::PostAmount(main.Amount, main.Kind, SubText(to.sub), to.sub);
    ++copied;
  }
  BackToActiveAccount();
  return copied;
}

}  // namespace utilities
