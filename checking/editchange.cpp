#include "checking/editchange.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "checking/fieldchecks.h"
#include "forms/checks.h"
#include "forms/fields.h"
#include "state/runstate.h"
#include "store/changes.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/kinds.h"
#include "store/records.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/datecheck.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"

namespace checking {
namespace {

using state::FieldText;
using state::G;

using store::HasSplitLines;
using store::kFirstDataRecord;
using ui::kMainAmountWarning;
using ui::kSplitAmountSlack;

// Edit layout of a record that is not a split line.
constexpr int kKindField = 2, kDateField = 3, kAmountField = 6, kRemarkField = 7,
              kMemoField = 8, kCheckField = 9, kSubField = 10, kTaxField = 11,
              kGroupField = 12, kClearField = 13;
// Edit layout of a split line.
constexpr int kLineAmountField = 2, kLineRemarkField = 3, kLineTaxField = 4,
              kLineGroupField = 5;

std::string Answer(int field) { return ui::Upper(ui::Trim(FieldText(field))); }

bool LeftWithEsc() { return FieldText(1) == ui::kEscResult; }

std::string SubText(uint8_t subAcct) { return std::string(1, static_cast<char>(subAcct)); }

// A change that cannot be written ends the command: the user has seen why
// (a failure the handler passes over silently gets the general message, or
// the path-not-found box when the data directory has gone), and nothing
// that depends on the failed write follows it.
void Fail() {
  ui::TellFailurePassedOver();
  ui::AbandonUnless(false);
}

void WriteAt(int32_t position, const store::EntryRecord& record) {
  G.Record = record;
  if (!store::RewriteEntry(position, G.Record)) Fail();
}

void ReopenFile(int fileCode) {
  if (!store::OpenEntryFile(fileCode, G.ActiveSubAccount)) Fail();
}

// False for a position outside the file. A read that fails ends the
// command: the scans for split lines and memos would otherwise take the
// failure for the end of the entry and change only part of it.
bool ReadAt(int32_t position, store::EntryRecord& record) {
  if (position < kFirstDataRecord || position >= G.EntryFile.NextRecord) return false;
  const std::optional<store::EntryRecord> read = store::ReadEntry(position);
  if (!read) {
    if (G.ErrorState != state::kNoError) Fail();
    return false;
  }
  G.Record = *read;
  record = *read;
  return true;
}

void Post(double amount, char kind, uint8_t subAcct) {
  if (!store::PostCorrection(amount, kind, SubText(subAcct), G.ActiveSubAccount, G.Record)) Fail();
}

store::EntryRecord Deleted(store::EntryRecord record) {
  G.Record = record;
  G.Record.Kind = store::kDeleted;
  BlankDeletedRecord();
  return G.Record;
}

// The split lines (and deleted records among them) directly before `main`,
// nearest first, never below the first data record.
std::vector<int32_t> LinesBefore(int32_t main, bool withDeleted) {
  std::vector<int32_t> lines;
  store::EntryRecord r;
  for (int32_t q = main - 1; ReadAt(q, r); --q) {
    if (r.Kind == store::kSplitLine || (withDeleted && r.Kind == store::kDeleted))
      lines.push_back(q);
    else if (r.Kind != store::kDeleted)
      break;
  }
  return lines;
}

// The memo records directly after `main`.
std::vector<int32_t> MemoRecordsAfter(int32_t main) {
  std::vector<int32_t> memos;
  store::EntryRecord r;
  for (int32_t q = main + 1; ReadAt(q, r) && r.Kind == store::kMemo; ++q) memos.push_back(q);
  return memos;
}

// The main record a split line at `line` belongs to: the first record after
// it that is neither a line nor deleted, when it has split lines. 0 when
// there is none in the file.
int32_t MainRecordOf(int32_t line, store::EntryRecord& main) {
  for (int32_t q = line + 1; ReadAt(q, main); ++q) {
    if (main.Kind == store::kSplitLine || main.Kind == store::kDeleted) continue;
    return HasSplitLines(main) ? q : 0;
  }
  return 0;
}

void DeleteAt(int32_t position) {
  store::EntryRecord r;
  if (!ReadAt(position, r)) Fail();
  WriteAt(position, Deleted(r));
}

void MarkKindZ(int32_t position) {
  store::EntryRecord r;
  if (!ReadAt(position, r)) Fail();
  r.Kind = store::kDeleted;
  WriteAt(position, r);
}

// Each split line before the main record at `main` takes the main record's
// fields, keeping its own remark, amount, tax flag and group.
void RebuildSplitLines(int32_t main, const store::EntryRecord& record) {
  for (int32_t q : LinesBefore(main, true)) {
    store::EntryRecord line;
    if (!ReadAt(q, line)) Fail();
    if (line.Kind != store::kSplitLine) continue;
    store::EntryRecord rebuilt = record;
    rebuilt.Kind = store::kSplitLine;
    rebuilt.LinkMark = record.Kind;
    rebuilt.SeqNo = q;
    rebuilt.TaxFlag = line.TaxFlag;
    rebuilt.Remark = line.Remark;
    rebuilt.Amount = line.Amount;
    rebuilt.GroupNo = line.GroupNo;
    WriteAt(q, rebuilt);
  }
}

std::string FileNameOf(int fileCode) {
  return fileCode < 0 ? store::BillsFileName(-fileCode) : store::CheckingFileName(fileCode);
}

// Moves the entry on show (its split lines, the changed main record and a
// new memo) to the end of its file, so that the memo records can follow it;
// the old slots read as deleted (kind Z, other fields kept). The file is
// rewritten as a whole through the crash-safe rewrite: after an
// interruption it is either as it was or completely changed. Returns the
// main record's new position.
int32_t MoveEntryToEnd(const RecordOnShow& shown, const store::EntryRecord& record,
                       const std::string& memo, bool withLines) {
  const int32_t main = shown.position;
  std::vector<int32_t> lines;
  if (withLines) lines = LinesBefore(main, false);
  std::reverse(lines.begin(), lines.end());  // the lines keep their order
  std::vector<int32_t> oldSlots = lines;
  oldSlots.push_back(main);
  for (int32_t q : MemoRecordsAfter(main)) oldSlots.push_back(q);  // a memo cut short

  const std::string name = FileNameOf(shown.fileCode);
  store::RecordReader old;
  if (!old.Open(G.DataPath + name, store::kEntrySize)) Fail();
  store::Rewrite change(G.DataPath);
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  if (out == nullptr) Fail();
  store::RecordBytes bytes{};
  for (int64_t r = 1; r <= old.Count(); ++r) {
    if (!old.Read(r, bytes)) Fail();
    bool vacated = std::find(oldSlots.begin(), oldSlots.end(), r) != oldSlots.end();
    if (!vacated) {
      if (!out->Put(bytes)) Fail();
      continue;
    }
    store::EntryRecord slot = store::DecodeEntry(bytes);
    slot.Kind = store::kDeleted;
    if (!out->Put(slot)) Fail();
  }
  for (int32_t q : lines) {
    store::EntryRecord line;
    if (!old.Read(q, line)) Fail();
    line.SeqNo = static_cast<double>(out->Count() + 1);
    if (!out->Put(line)) Fail();
  }
  store::EntryRecord moved = record;
  const auto newPosition = static_cast<int32_t>(out->Count() + 1);
  moved.SeqNo = newPosition;
  if (!out->Put(moved)) Fail();
  for (const store::EntryRecord& piece : store::MemoRecordsOf(moved, newPosition + 1, memo))
    if (!out->Put(piece)) Fail();
  old.Close();
  store::CloseEntryFile();
  if (!change.Commit()) Fail();
  ReopenFile(shown.fileCode);
  return newPosition;
}

// ---- checking the edit form -----------------------------------------------------

// The amount field into Amount. The amount is shown rounded to cents, so a
// field left as it was shown keeps the amount shown exactly (the stored
// one; a deleted record shows, and keeps, none).
int AmountInto(int field, bool split, const RecordOnShow& shown) {
  int resume = split ? SplitAmountField(G.Record, field) : AmountField(G.Record, field);
  if (resume != 0) return resume;
  if (ui::Trim(FieldText(field)) == ui::Trim(shown.amountText)) G.Record.Amount = shown.amountShown;
  return 0;
}

// The fields of a record that is not a split line into G.Record (a copy of
// the stored record); `subAcct` gets the sub-account typed. Returns 0 when
// all passed, else the field the user was sent back to.
int CheckMainFields(const RecordOnShow& shown, std::string& subAcct) {
  auto& r = G.Record;
  r = shown.stored;
  std::string kind = Answer(kKindField);
  bool known = kind.size() == 1 && store::HasForm(kind[0]);
  if (!known || (kind[0] == store::kUnpaidBill) != (shown.stored.Kind == store::kUnpaidBill))
    return forms::Refuse("USE F1 FOR HELP", kKindField);
  r.Kind = kind[0];

  int result = G.Layout.CurrentField;
  ui::CheckDate(result, kDateField, kDateField + 1, kDateField + 2);
  if (result != 0) return result;
  SetClearFlag(G.Record, kClearField, kClearField);
  std::string list;
  if (int resume = forms::SubAccountFields(kSubField, kSubField, list)) return resume;
  auto first = static_cast<uint8_t>(list.at(0));
  r.SubAcct = first == 0 ? 1 : first;  // "ALL" here means sub-account 1
  subAcct = SubText(r.SubAcct);

  if (r.Kind == store::kCheck) {
    if (int resume = forms::CheckNumberField(G.Record, kCheckField)) return resume;
  } else if (r.Kind == store::kUnpaidBill) {
    r.WriteCheck = Answer(kCheckField) == "Y" ? 'Y' : 'N';
  } else {
    r.CheckNo = 0;
  }

  r.SetRemark(FieldText(kRemarkField));
  const bool split = HasSplitLines(shown.stored);
  if (int resume = AmountInto(kAmountField, split, shown)) return resume;
  if (split && std::fabs(r.Amount - shown.stored.Amount) > kSplitAmountSlack) {
    ui::RaiseError(kMainAmountWarning);
    r.Amount = shown.stored.Amount;
  }
  if (int resume = forms::GroupField(G.Record, kGroupField, 'C')) return resume;
  TaxFlagField(G.Record, kTaxField);
  return 0;
}

int CheckLineFields(const RecordOnShow& shown) {
  auto& r = G.Record;
  r = shown.stored;
  r.SetRemark(FieldText(kLineRemarkField));
  if (int resume = AmountInto(kLineAmountField, true, shown)) return resume;
  TaxFlagField(G.Record, kLineTaxField);
  return forms::GroupField(G.Record, kLineGroupField, 'C');
}

// ---- writing the change ---------------------------------------------------------

void WriteMainChange(RecordOnShow& shown, const std::string& subAcct) {
  const store::EntryRecord& old = shown.stored;
  store::EntryRecord record = G.Record;
  const std::string memo = FieldText(kMemoField);
  const bool memoWanted = !ui::Trim(memo).empty();
  const bool split = HasSplitLines(old);
  // A memo overwrites one of two records in place; a memo of one record, or
  // none, has no room and the entry moves.
  store::EntryRecord second;
  const bool roomForMemo =
      shown.memoExists && ReadAt(shown.position + 2, second) && second.Kind == store::kMemo;
  if (memoWanted) record.LinkMark = split ? 'B' : 'M';

  int32_t position = shown.position;
  if (memoWanted && !roomForMemo) {
    position = MoveEntryToEnd(shown, record, memo, split);
  } else {
    WriteAt(position, record);
    if (memoWanted) {
      G.Record = record;
      if (!store::WriteMemo(position + 1, G.Record, memo)) Fail();
    } else if (shown.memoExists) {
      for (int32_t q : MemoRecordsAfter(position)) MarkKindZ(q);
    }
  }
  Post(-old.Amount, old.Kind, old.SubAcct);
  Post(record.Amount, record.Kind, static_cast<uint8_t>(subAcct.at(0)));
  if (split) RebuildSplitLines(position, record);
  shown.position = position;
  shown.memoExists = memoWanted;
}

// A split line's change of amount is carried to its main record and to the
// balance of the line's sub-account.
void WriteLineChange(const RecordOnShow& shown) {
  store::EntryRecord line = G.Record;
  WriteAt(shown.position, line);
  store::EntryRecord main;
  int32_t at = MainRecordOf(shown.position, main);
  if (at == 0) return;
  const double oldMain = main.Amount;
  main.Amount += line.Amount - shown.stored.Amount;
  WriteAt(at, main);
  Post(-oldMain, main.Kind, line.SubAcct);
  Post(main.Amount, main.Kind, line.SubAcct);
}

}  // namespace

void DeleteRecord(const RecordOnShow& shown) {
  // Records and balances change one after the other: a crash in between is
  // repaired from the records at the next start.
  store::ChangeScope change(G.ActiveAccount);
  const store::EntryRecord& old = shown.stored;
  const int32_t p = shown.position;
  if (old.Kind == store::kSplitLine) {
    WriteAt(p, Deleted(old));
    store::EntryRecord main;
    if (int32_t at = MainRecordOf(p, main)) {
      main.Amount -= old.Amount;
      WriteAt(at, main);
      Post(-old.Amount, main.Kind, old.SubAcct);
    }
  } else {
    WriteAt(p, Deleted(old));
    Post(-old.Amount, old.Kind, old.SubAcct);
    for (int32_t q : MemoRecordsAfter(p)) DeleteAt(q);
    if (HasSplitLines(old))
      for (int32_t q : LinesBefore(p, true)) DeleteAt(q);
  }
  ReopenFile(shown.fileCode);
}

void KeepMemoInStep(int32_t main, const store::EntryRecord& record) {
  const std::vector<int32_t> memos = MemoRecordsAfter(main);
  if (memos.empty()) return;
  store::EntryRecord first, second;
  if (!ReadAt(memos[0], first)) Fail();
  const bool both = memos.size() >= 2;
  if (both && !ReadAt(memos[1], second)) Fail();
  const std::string text = store::MemoText(first, both ? &second : nullptr);
  if (both) {
    G.Record = record;
    if (!store::WriteMemo(main + 1, G.Record, text)) Fail();
    return;
  }
  // A memo cut short to one record: the record after it is not its second.
  WriteAt(main + 1, store::MemoRecordsOf(record, main + 1, text)[0]);
}

bool ChangeRecord(RecordOnShow& shown) {
  const bool line = shown.stored.Kind == store::kSplitLine;
  std::string subAcct;
  for (;;) {
    int resume = line ? CheckLineFields(shown) : CheckMainFields(shown, subAcct);
    if (resume == 0) break;
    if (LeftWithEsc()) return false;
  }
  store::ChangeScope change(G.ActiveAccount);
  if (line)
    WriteLineChange(shown);
  else
    WriteMainChange(shown, subAcct);
  ReopenFile(shown.fileCode);
  return true;
}

}  // namespace checking
