#include "names/sort.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/channels.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/kinds.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace names {
namespace {

using state::FieldText;
using state::G;

enum class FileKind { Checking, Unpaid, Investments };

constexpr std::string_view kKindOrder = "BOPRDIWCU";  // order of the kinds within one day
constexpr int kBlockRecords = 1024;                   // records read or written at a time
constexpr int kFirstData = 3;
constexpr int32_t kSortSpaceEnd = 32700;    // "FILE RECORDS" counts the record numbers up to it
constexpr ui::SlotPair kSortColours{6, 7};  // the progress window
constexpr ui::SlotPair kRuleColours{2, 7};  // its rule below the heading
constexpr const char* kSortHelp = "39";     // the help page of the sort screens

// Records 3.. of the open transaction file.
int32_t DataRecords() { return std::max(G.EntryFile.NextRecord - kFirstData, 0); }

// ---- the progress window ------------------------------------------------------

void ShowProgressText(const std::string& text, int row, int col) {
  ui::PrintAt(text, row, col, kSortColours);
}

// A count that moves while a long step runs; the terminal is brought up to
// date at once, since no key is read meanwhile.
void ShowCount(int64_t count, int row, int col) {
  ShowProgressText(ui::Using("#####", static_cast<double>(count)), row, col);
  platform::Present();
}

// The figures are shown for information; they are capped at the width of
// their fields, which a machine of today exceeds many times over.
void DrawProgressWindow(const std::string& fileName) {
  ui::DrawWindow(2, 9, 10, 70, kSortColours);
  ShowProgressText("SORT SPACE REMAINING", 3, 12);
  ShowProgressText("│ READING FILE "_cp + fileName, 3, 39);
  ui::PrintAt(ui::Repeat("─"_cp, 21), 4, 12, kRuleColours);
  // The record numbers left below 32,700 (none for the largest files a
  // sort still takes).
  const int32_t free = std::max(kSortSpaceEnd - G.EntryFile.NextRecord, 0);
  ShowProgressText(ui::Using("FILE RECORDS:   ##### ", free), 5, 12);
  double memory =
      std::min<double>(static_cast<double>(platform::ReadMemoryFigures().freeMemory), 9999999);
  ShowProgressText(ui::Using("BYTES RAM:    #######", memory), 6, 12);
  double disk =
      std::min<double>(static_cast<double>(platform::FreeDiskBytes(G.DataPath)), 99999999);
  ShowProgressText(ui::Using("DISK SPACE:  ########", disk), 7, 12);
  platform::Present();
}

void EndOfFileSignal() {
  platform::Tone(1000, 1);
  platform::Tone(2000, 1);
  ui::PauseMessage("PRESS SOMETHING", 25);
}

// ---- files too short or too long to sort ---------------------------------------

// A state record that holds nothing: no balance, check number, warning
// level or balancing date.
bool StateRecordIsEmpty(const store::SubAccountState& state) {
  bool blankDate = std::all_of(state.BalanceDate.begin(), state.BalanceDate.end(),
                               [](char c) { return c == ' ' || c == '\0'; });
  return state.Balance == 0 && state.LastCheckNo == 0 && state.WarnLevel == 0 && blankDate;
}

// The sub-account state file of an account whose checking file is empty
// goes with it, unless it still holds a setting (a warning level is set
// before any entry is made).
void DeleteUnusedStateFile(int account) {
  std::string path = platform::ResolveCase(G.DataPath + store::StateFileName(account));
  if (!platform::FileExists(path)) return;
  std::string bytes;
  if (!ui::Guarded(ui::Recovery::Routine, [&] { return platform::ReadTextFile(path, bytes); }))
    return;
  for (size_t at = 0; at + store::kEntrySize <= bytes.size(); at += store::kEntrySize) {
    store::RecordBytes record{};
    std::copy_n(bytes.begin() + static_cast<long>(at), store::kEntrySize, record.begin());
    if (!StateRecordIsEmpty(store::DecodeState(record))) return;
  }
  ui::Guarded(ui::Recovery::Routine, [&] { return platform::DeleteFile(path); });
}

// A file with fewer than two data records is left as it is; an empty one
// is removed (a length that cannot be told keeps it).
void HandleShortFile(FileKind kind, int code, int account) {
  int64_t length = 0;
  bool measured = platform::FileLength(store::Channel(store::kEntryChannel), length) == 0;
  store::CloseEntryFile();
  if (!measured || length != 0) return;
  std::string path = platform::ResolveCase(G.DataPath + store::EntryFileName(code));
  ui::Guarded(ui::Recovery::Routine, [&] { return platform::DeleteFile(path); });
  if (kind == FileKind::Checking) DeleteUnusedStateFile(account);
}

void RefuseLargeFile(const std::string& fileName) {
  ui::SaveScreen(2);
  ui::DrawWindow(2, 9, 10, 70, kSortColours);
  ShowProgressText(fileName + " HAS TOO MANY RECORDS TO SORT:", 4, 12);
  ShowProgressText(ui::Using("AT MOST ##,### RECORDS CAN BE SORTED.", kMostRecordsToSort), 5, 12);
  ShowProgressText("ARCHIVE SOME DATA. NOTHING WAS CHANGED.", 6, 12);
  platform::Tone(2000, 1);
  platform::Tone(1000, 1);
  ui::PauseMessage("PRESS SOMETHING", 25);
  ui::RestoreScreen(2);
}

// ---- reading -------------------------------------------------------------------

struct ReadResult {
  std::vector<SortEntry> entries;
  bool deletedSeen = false;
};

// Reads the data records in blocks, repairs the damaged ones where they lie
// and collects the keys of all but the deleted ones.
ReadResult ReadKeys(bool investment) {
  ReadResult result;
  result.entries.reserve(static_cast<size_t>(DataRecords()));
  std::vector<store::EntryRecord> block;
  const int32_t end = G.EntryFile.NextRecord;
  for (int32_t first = kFirstData; first < end; first += kBlockRecords) {
    int count = std::min(kBlockRecords, end - first);
    ui::AbandonUnless(store::ReadEntryBlock(first, count, block));
    for (size_t i = 0; i < block.size(); ++i) {
      store::EntryRecord& record = block[i];
      const int32_t recordNo = first + static_cast<int32_t>(i);
      if (record.Kind == store::kDeleted) {
        result.deletedSeen = true;
        continue;
      }
      if (RepairRecord(record)) {
        G.Record = record;
        ui::AbandonUnless(store::RewriteEntry(recordNo, G.Record));
      }
      result.entries.push_back({SortKey(record, investment), recordNo});
    }
    ShowCount(first + count - kFirstData, 4, 49);
    if (static_cast<int>(block.size()) < count) break;  // the file ended early
  }
  return result;
}

// ---- writing -------------------------------------------------------------------

// Fills `out` with the records of sorted entries [from, from + out.size()).
// The old records are read in the order of their record numbers, so that
// the reader's block serves every record of the chunk that lies in it. False
// when a read failed (the error has been shown).
bool ReadChunk(store::RecordReader& old, const std::vector<SortEntry>& entries, size_t from,
               std::vector<store::EntryRecord>& out) {
  std::vector<std::pair<int32_t, size_t>> wanted;  // old record number, place in `out`
  wanted.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) wanted.emplace_back(entries[from + i].record, i);
  std::sort(wanted.begin(), wanted.end());
  for (const auto& [record, place] : wanted)
    if (!old.Read(record, out[place])) return false;
  return true;
}

// Writes the new file: record 1 of the old file, an empty record 2, then
// the records in sorted order, SeqNo renumbered to their new places when
// asked, and puts it in the old file's place in one step. A failure leaves
// the old file as it was and abandons the command after the error message
// (the Rewrite removes its work file as it goes).
void WriteSortedFile(const std::string& fileName, const std::vector<SortEntry>& entries,
                     bool renumber) {
  store::RecordReader old;
  ui::AbandonUnless(old.Open(G.DataPath + fileName, store::kEntrySize));
  store::Rewrite change(G.DataPath);
  store::RecordWriter* out = change.Add(fileName, store::kEntrySize);
  ui::AbandonUnless(out != nullptr);
  store::RecordBytes header{};
  ui::AbandonUnless(old.Read(1, header) && out->Put(header) && out->Put(store::RecordBytes{}));

  std::vector<store::EntryRecord> chunk;
  for (size_t from = 0; from < entries.size(); from += kBlockRecords) {
    // Every record of the chunk is read over; its buffers stay from the last chunk.
    chunk.resize(std::min<size_t>(kBlockRecords, entries.size() - from));
    ui::AbandonUnless(ReadChunk(old, entries, from, chunk));
    for (size_t i = 0; i < chunk.size(); ++i) {
      if (renumber) chunk[i].SeqNo = static_cast<double>(kFirstData + from + i);
      ui::AbandonUnless(out->Put(chunk[i]));
    }
    ShowCount(static_cast<int64_t>(from + chunk.size()), 5, 63);
  }
  old.Close();
  store::CloseEntryFile();
  ui::AbandonUnless(change.Commit());
}

// ---- one file ------------------------------------------------------------------

int OpenCodeFor(FileKind kind, int account) {
  switch (kind) {
    case FileKind::Checking: return account;
    case FileKind::Unpaid: return -account;
    case FileKind::Investments: return 0;
  }
  return 0;
}

void SortFile(FileKind kind, int account) {
  const int code = OpenCodeFor(kind, account);
  if (!store::OpenEntryFile(code, G.ActiveSubAccount)) {
    ui::TellFailurePassedOver();
    return;
  }
  const std::string fileName = store::EntryFileName(code);
  if (G.EntryFile.NextRecord < kFirstData + 2) {
    HandleShortFile(kind, code, account);
    return;
  }
  if (DataRecords() > kMostRecordsToSort) {
    store::CloseEntryFile();
    RefuseLargeFile(fileName);
    return;
  }
  const bool investment = kind == FileKind::Investments;
  ui::SaveScreen(2);
  DrawProgressWindow(fileName);
  ReadResult read = ReadKeys(investment);

  ShowProgressText("│ SORTING      "_cp, 4, 39);
  platform::Present();
  bool moved = SortEntries(read.entries);
  ShowCount(static_cast<int64_t>(read.entries.size()), 4, 49);

  if (moved || read.deletedSeen) {
    ShowProgressText("│ WRITING NEW DATA FILE"_cp, 5, 39);
    WriteSortedFile(fileName, read.entries, !investment);
  } else {
    ShowProgressText("│ NO SORT NECESSARY"_cp, 5, 39);
  }
  ui::PrintAt("│ FINISHED  "_cp, 6, 39, ui::kMessageColours);
  store::CloseAllFiles();
  EndOfFileSignal();
  ui::RestoreScreen(2);
}

// ---- the commands --------------------------------------------------------------

// Runs `body` and then makes the account that was current before it current
// again (also when the command is abandoned), with the sub-account state it
// had: opening another account's checking file reads that account's state.
// The state is kept in memory, so a state file the sort deleted is not
// made again.
template <typename Body>
void KeepingCurrentAccount(Body body) {
  const int16_t account = G.ActiveAccount;
  const std::string text = G.Names.FileNumberText;
  const double balance = G.SubState.Balance;
  const float lastCheckNo = G.SubState.LastCheckNo;
  const int16_t warnLevel = G.SubState.WarnLevel;
  const std::string balanceDate = G.SubState.BalanceDate;
  auto restore = [&] {
    store::CloseAllFiles();
    G.ActiveAccount = account;
    G.Names.FileNumberText = text;
    G.SubState.Balance = balance;
    G.SubState.LastCheckNo = lastCheckNo;
    G.SubState.WarnLevel = warnLevel;
    G.SubState.BalanceDate = balanceDate;
  };
  try {
    body();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// The account form: 1..16, or 17 for all; 0 after Esc.
int AskAccount() {
  ui::DrawMainFrame(3);
  ui::DrawWindow(11, 14, 33, 55, ui::kNormalColours);
  ui::PrintAt("Account to sort: " + G.Names.FileNumberText, 12, 35, ui::kNormalColours);
  ui::PrintAt("1-16 or 17 for ALL.", 13, 35, ui::kNormalColours);
  std::string templ = ui::Space(23);
  for (;;) {
    ui::SetSingleField(12, 52, 53);
    int field = 1;
    ui::EditForm(templ, field);
    if (FieldText(1) == ui::kEscResult) return 0;
    int account = ui::CInt(ui::Val(FieldText(1)));
    if (account >= 1 && account <= 17) return account;
    templ = "1 TO 17";
  }
}

void SortAccounts(FileKind kind) {
  G.HelpTopics = kSortHelp;
  KeepingCurrentAccount([kind] {
    int account = AskAccount();
    if (account == 17) {
      for (int each = 1; each <= 16; ++each) SortFile(kind, each);
    } else if (account != 0) {
      SortFile(kind, account);
    }
  });
}

}  // namespace

namespace {

// The check number's part of the key: the value of its last five printed
// characters (the number as STR$ of a single writes it). A whole number
// below ten million prints as its digits after a blank or "-", so those
// five characters are the number itself below 10,000 in size and its last
// five digits from there on (without the sign, which falls off the front).
// Other numbers go through the text.
double CheckNumberKey(float checkNo) {
  const double number = checkNo;
  const double size = std::fabs(number);
  if (size < 1e7 && size == std::floor(size)) {
    if (number < 0 && size < 1e4) return number;
    return std::fmod(size, 1e5);
  }
  return ui::Val(ui::Right(ui::StrSingle(checkNo), 5));
}

}  // namespace

double SortKey(const store::EntryRecord& record, bool investment) {
  const double day = ui::DayNumberOf(record.Month, record.Day, record.Year);
  if (investment) return day;
  const bool attached = record.Kind == store::kMemo || record.Kind == store::kSplitLine;
  const char kind = attached ? record.LinkMark : record.Kind;
  size_t at = kind == '\0' ? std::string_view::npos : kKindOrder.find(kind);
  const double position = at == std::string_view::npos ? 0 : static_cast<double>(at + 1);
  const double checkNo = kind == store::kCheck ? CheckNumberKey(record.CheckNo) : 0;
  double place = 9;  // a main record with nothing attached
  if (record.Kind == store::kSplitLine)
    place = 0;
  else if (record.Kind == store::kMemo)
    place = 2;
  else if (ui::IsOneOf(record.LinkMark, "MSB"))
    place = 1;
  return day + 0.1 * position + 1e-6 * checkNo + 1e-11 * (0.1 * place + record.SeqNo);
}

// A record of a kind no file knows is damaged; deleted records are dropped
// anyway.
bool KnownKind(char kind) {
  return kind != store::kDeleted &&
         (store::FindRecordKind(kind) != nullptr || store::InInvestmentFile(kind));
}

bool RepairRecord(store::EntryRecord& record) {
  bool repaired = false;
  if (!KnownKind(record.Kind)) {
    record.Kind = store::kDeleted;
    record.CheckNo = 0;
    record.SetRemark("");
    record.Amount = 0;
    record.SeqNo = 2;
    repaired = true;
  }
  // A year byte of 0 is the year 2000 and is a date like any other.
  if (record.Day == 0) {
    record.Day = 1;
    repaired = true;
  }
  if (record.Month == 0) {
    record.Month = 1;
    repaired = true;
  }
  return repaired;
}

bool SortEntries(std::vector<SortEntry>& entries) {
  // Entries come in file order, so ties go by record number: the order of
  // a stable sort, without the buffer a stable sort takes.
  std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    const bool aNaN = std::isnan(a.key), bNaN = std::isnan(b.key);
    if (aNaN != bNaN) return bNaN;
    if (!aNaN && a.key != b.key) return a.key < b.key;
    return a.record < b.record;
  });
  for (size_t i = 1; i < entries.size(); ++i)
    if (entries[i].record < entries[i - 1].record) return true;
  return false;
}

void SortChecking() { SortAccounts(FileKind::Checking); }
void SortUnpaid() { SortAccounts(FileKind::Unpaid); }

void SortInvestments() {
  G.HelpTopics = kSortHelp;
  KeepingCurrentAccount([] {
    ui::DrawMainFrame(3);
    SortFile(FileKind::Investments, 0);
  });
}

void SortUnpaidOf(int account) {
  KeepingCurrentAccount([account] { SortFile(FileKind::Unpaid, account); });
}

}  // namespace names
