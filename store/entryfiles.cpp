#include "store/entryfiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "state/runstate.h"
#include "store/channels.h"
#include "store/kinds.h"
#include "ui/basic.h"
#include "ui/errors.h"

namespace store {
namespace {

using state::G;

constexpr char kStateMark = 26;

bool OpenStateFile() {
  return OpenChannel(kStateChannel,
                     G.DataPath + StateFileName(ui::CInt(ui::Val(G.Names.FileNumberText))),
                     platform::OpenMode::Records);
}

// Reads a whole record of the open transaction file; false past its end.
bool ReadEntryAt(int32_t fileRecord, EntryRecord& record) {
  RecordBytes bytes{};
  size_t got = 0;
  if (!ReadRecord(kEntryChannel, fileRecord, bytes.data(), bytes.size(), got)) return false;
  if (got < bytes.size()) return false;
  record = DecodeEntry(bytes);
  return true;
}

bool WriteEntryAt(int32_t fileRecord, const EntryRecord& record) {
  RecordBytes bytes = EncodeEntry(record);
  return WriteRecord(kEntryChannel, fileRecord, bytes.data(), bytes.size());
}

void MoveNextRecordPast(int32_t fileRecord) {
  if (fileRecord >= G.EntryFile.NextRecord) G.EntryFile.NextRecord = fileRecord + 1;
}

// The open file's length in records, for an append; false (error shown)
// when it cannot be read, or is too long for another record.
bool RecordsNow(int64_t& records) {
  if (!RecordCount(kEntryChannel, kEntrySize, records)) {
    // A length that cannot be read is a fault of the device, and never
    // passed over silently: the append it is for does not happen.
    if (G.ErrorState == state::kErrorSkipped) ui::ErrorHandler(platform::err::kDeviceIo);
    return false;
  }
  if (records < kMaxRecordNumber) return true;
  ui::ErrorHandler(platform::err::kBadRecordNumber);
  return false;
}

// Stored values out of range are repaired as they are read; the repaired
// values go back with the next write.
double RepairedBalance(double balance) {
  if (std::isnan(balance)) return 0;
  // Keeps the sign, so that a large overdraft stays one when written back.
  if (std::fabs(balance) > 100000000.0) return std::copysign(99999999.99, balance);
  if (std::fabs(balance) < 0.01) return 0;
  return balance;
}

float RepairedCheckNo(float checkNo) {
  return checkNo >= 0 && checkNo <= 999999 ? checkNo : 0;
}

// The date of the last balancing, "MM-DD-YY"; blank unless its first two
// characters give a month.
std::string RepairedBalanceDate(const std::string& stored) {
  std::string date = stored.substr(0, 8);
  double month = ui::Val(date.substr(0, 2));
  bool isMonth = month >= 1 && month <= 12 && month == std::floor(month);
  return isMonth ? date : std::string(8, ' ');
}

void TakeState(const SubAccountState& state) {
  G.SubState.Balance = RepairedBalance(state.Balance);
  G.SubState.LastCheckNo = RepairedCheckNo(state.LastCheckNo);
  G.SubState.WarnLevel = state.WarnLevel;
  G.SubState.BalanceDate = RepairedBalanceDate(state.BalanceDate);
}

}  // namespace

std::array<EntryRecord, 2> MemoRecordsOf(const EntryRecord& main, int32_t position,
                                       const std::string& text) {
  std::string memo = ui::LSet(text, kMemoLength);
  std::array<EntryRecord, 2> records{main, main};
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].Kind = kMemo;
    records[i].LinkMark = main.Kind;
    records[i].SeqNo = position + static_cast<int32_t>(i);
  }
  records[0].SetRemark(memo.substr(0, 25));
  records[0].SetAmountBytes(memo.substr(25, 8));
  records[1].SetRemark(memo.substr(33, 25));
  records[1].SetAmountBytes(memo.substr(58, 7) + " ");
  return records;
}

std::string AccountSuffix(int code) {
  G.Names.FileNumberText = std::to_string(code > kAccounts ? code - kAccounts : code);
  return G.Names.FileNumberText;
}

bool OpenEntryFile(int code, int subAccount) {
  if (code < 0) {
    AccountSuffix(-code);
    G.BillCheckDue = 1;
  } else if (code > 0) {
    AccountSuffix(code);
    ReadSubState(subAccount);
  }
  if (!OpenChannel(kEntryChannel, G.DataPath + EntryFileName(code), platform::OpenMode::Records))
    return false;
  int64_t records = 0;
  if (!RecordCount(kEntryChannel, kEntrySize, records)) {
    // Without its length there is no safe place to append: the file is not
    // open, and the next write fails instead of landing on an old record.
    // The length failing on a file just opened is a fault of the device,
    // whatever the system called it, so it is never passed over silently.
    CloseChannel(kEntryChannel);
    if (G.ErrorState == 1) ui::ErrorHandler(platform::err::kDeviceIo);
    return false;
  }
  if (records >= kMaxRecordNumber) {
    CloseChannel(kEntryChannel);
    ui::ErrorHandler(platform::err::kBadRecordNumber);
    return false;
  }
  // Records 1 and 2 are reserved: data starts at record 3.
  G.EntryFile.NextRecord = static_cast<int32_t>(std::max<int64_t>(records + 1, 3));
  return true;
}

void CloseEntryFile() { CloseChannel(kEntryChannel); }

bool OpenEntryFileToRead(int code, int64_t& records) {
  records = 0;
  CloseEntryFile();
  std::string path = G.DataPath + EntryFileName(code);
  if (!platform::FileExists(path)) return false;
  if (!OpenChannel(kEntryChannel, path, platform::OpenMode::Read)) return false;
  return RecordCount(kEntryChannel, kEntrySize, records);
}

bool ReadSubState(int subAccount) {
  RecordBytes bytes{};
  bool ok = OpenStateFile();
  if (ok) {
    size_t got = 0;
    ok = ReadRecord(kStateChannel, subAccount, bytes.data(), bytes.size(), got);
  }
  CloseChannel(kStateChannel);
  SubAccountState state = DecodeState(bytes);
  // A state that could not be read keeps the last check number in use:
  // zero would propose check 1 next and, carried into the next posting,
  // be written over the stored number.
  if (!ok) state.LastCheckNo = G.SubState.LastCheckNo;
  TakeState(state);
  return ok;
}

bool WriteSubState(int subAccount, const EntryRecord& filler) {
  SubAccountState state = DecodeState(EncodeEntry(filler));
  state.StateMark = kStateMark;
  state.WarnLevel = G.SubState.WarnLevel;
  state.LastCheckNo = G.SubState.LastCheckNo;
  state.Balance = G.SubState.Balance;
  state.BalanceDate = ui::LSet(G.SubState.BalanceDate, 25);
  RecordBytes bytes = EncodeState(state);

  bool opened = OpenStateFile();
  // After an open that failed silently the write is still tried, so the
  // user hears that the balance could not be stored.
  bool ok = false;
  if (opened || G.ErrorState == state::kErrorSkipped)
    ok = WriteRecord(kStateChannel, subAccount, bytes.data(), bytes.size());
  CloseChannel(kStateChannel);
  return ok;
}

bool MoveNextRecordToTheEnd() {
  int64_t records = 0;
  if (!RecordsNow(records)) return false;
  MoveNextRecordPast(static_cast<int32_t>(records));
  return true;
}

bool WriteEntry(const EntryRecord& record) {
  if (!MoveNextRecordToTheEnd()) return false;
  if (!WriteEntryAt(G.EntryFile.NextRecord, record)) return false;
  ++G.EntryFile.NextRecord;
  return true;
}

bool WriteEntries(const std::vector<EntryRecord>& records) {
  if (records.empty()) return true;
  if (!MoveNextRecordToTheEnd()) return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(records.size() * kEntrySize);
  for (const EntryRecord& record : records) {
    const RecordBytes one = EncodeEntry(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  const auto count = static_cast<int32_t>(records.size());
  if (!WriteRecords(kEntryChannel, G.EntryFile.NextRecord, count, kEntrySize, bytes.data()))
    return false;
  G.EntryFile.NextRecord += count;
  return true;
}

std::optional<EntryRecord> ReadEntry(int32_t fileRecord) {
  EntryRecord record;
  if (!ReadEntryAt(fileRecord, record)) return std::nullopt;
  return record;
}

bool ReadEntryBlock(int32_t first, int32_t count, std::vector<EntryRecord>& records) {
  if (count <= 0) {
    records.clear();
    return true;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * kEntrySize);
  size_t got = 0;
  if (!ReadRecords(kEntryChannel, first, count, kEntrySize, bytes.data(), got)) {
    records.clear();
    return false;
  }
  // The records of the last block are decoded over, keeping their buffers.
  records.resize(got / kEntrySize);
  RecordBytes one{};
  for (size_t i = 0; i < records.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kEntrySize), kEntrySize, one.begin());
    DecodeEntry(one, records[i]);
  }
  return true;
}

bool RewriteEntry(int32_t fileRecord, const EntryRecord& record) {
  if (!WriteEntryAt(fileRecord, record)) return false;
  MoveNextRecordPast(fileRecord);
  return true;
}

double BalanceChange(char kind, double amount) {
  const int sign = BalanceSign(kind);
  if (sign == 0) return 0;
  return sign < 0 ? -amount : amount;
}

void PostAmount(const EntryRecord& entry, const std::string& subAcctText, int subOnShow) {
  int target = subAcctText.empty() ? 0 : static_cast<uint8_t>(subAcctText[0]);
  if (target == 0) target = 1;  // an entry for all sub-accounts starts with 1

  float keptCheckNo = G.SubState.LastCheckNo;
  const bool read = ReadSubState(target);
  G.SubState.LastCheckNo = keptCheckNo;

  if (!Posts(entry.Kind)) return;
  // A balance that could not be read would be written back as 0 plus the
  // amount. The posting is left out instead; the change it belongs to is
  // then incomplete, and the next start corrects the balance from the
  // records.
  if (read) {
    G.SubState.Balance += BalanceChange(entry.Kind, entry.Amount);
    WriteSubState(target, entry);
  }
  ReadSubState(subOnShow);
}

bool PostEntries(const std::vector<EntryRecord>& records, int target, float lastCheckNo,
                 int subOnShow) {
  PostingRun run;
  for (const EntryRecord& record : records) AddToPosting(run, record);
  return PostRun(run, target, lastCheckNo, subOnShow);
}

void AddToPosting(PostingRun& run, const EntryRecord& record) {
  if (!Posts(record.Kind)) return;
  run.changes.push_back(BalanceChange(record.Kind, record.Amount));
  run.last = record;
}

bool PostRun(const PostingRun& run, int target, float lastCheckNo, int subOnShow) {
  if (run.changes.empty()) return true;
  if (target == 0) target = 1;
  if (!ReadSubState(target)) return false;
  // Record by record, each balance would be stored and read back, and the
  // reading repairs what is out of range; the sum goes the same way.
  bool first = true;
  for (double change : run.changes) {
    if (!first) G.SubState.Balance = RepairedBalance(G.SubState.Balance);
    G.SubState.Balance += change;
    first = false;
  }
  G.SubState.LastCheckNo = lastCheckNo;
  G.Record = run.last;
  if (!WriteSubState(target, run.last)) return false;
  ReadSubState(subOnShow);
  return true;
}

bool PostCorrection(double amount, char kind, const std::string& subAcctText, int subOnShow,
                    const EntryRecord& filler) {
  int target = subAcctText.empty() ? 0 : static_cast<uint8_t>(subAcctText[0]);
  if (target == 0) target = 1;
  if (Posts(kind)) {
    if (!ReadSubState(target)) return false;
    G.SubState.Balance += BalanceChange(kind, amount);
    if (!WriteSubState(target, filler)) return false;
  }
  return ReadSubState(subOnShow);
}

bool WriteMemo(int32_t position, const EntryRecord& main, const std::string& text) {
  if (position >= G.EntryFile.NextRecord) {
    // An append: when another program has appended since the main record
    // was written, the memo cannot follow it, and it never goes over what
    // that program wrote; the entry stays, without its memo.
    const int32_t expected = G.EntryFile.NextRecord;
    if (!MoveNextRecordToTheEnd() || G.EntryFile.NextRecord != expected) return false;
  }
  // Both records in one write: a memo that fails is wholly absent (or
  // wholly as it was), never its first half alone.
  std::array<EntryRecord, 2> records = MemoRecordsOf(main, position, text);
  std::array<uint8_t, 2 * kEntrySize> bytes{};
  for (size_t i = 0; i < records.size(); ++i) {
    RecordBytes one = EncodeEntry(records[i]);
    std::copy(one.begin(), one.end(), bytes.begin() + static_cast<long>(i * kEntrySize));
  }
  if (!WriteRecords(kEntryChannel, position, 2, kEntrySize, bytes.data())) return false;
  MoveNextRecordPast(position + 1);
  return true;
}

std::string ReadMemo(int32_t mainRecord) {
  EntryRecord first;
  if (!ReadEntryAt(mainRecord + 1, first) || first.Kind != kMemo) return ui::Space(kMemoLength);
  EntryRecord second;
  bool hasSecond = ReadEntryAt(mainRecord + 2, second);
  return MemoText(first, hasSecond ? &second : nullptr);
}

std::string MemoText(const EntryRecord& first, const EntryRecord* second) {
  std::string memo = first.Remark + first.AmountBytes();
  if (second != nullptr && second->Kind == kMemo) memo += second->Remark + second->AmountBytes();
  return ui::LSet(memo, kMemoLength);
}

void ApplyInvestmentRecord(double& value, double& price, double& shares, const EntryRecord& record) {
  const char kind = record.Kind;
  const double amount = record.Amount;
  const double recordShares = record.SeqNo;
  if (kind == kBrokerFee || kind == kInterestPaid || kind == kDividendPaid || kind == kDeleted)
    return;

  if (recordShares == 0) {
    value += (kind == kPurchase || kind == kDividendReinvested || kind == kInterestReinvested)
                 ? amount
                 : -amount;
    return;
  }
  switch (kind) {
    case kPurchase:
    case kDividendReinvested: {  // shares bought or reinvested: the price becomes the average
      value -= price * shares;
      double total = shares + recordShares;
      if (total < 0.0001) total = 1;
      price = (shares * price + amount * recordShares) / total;
      shares += recordShares;
      value += price * shares;
      break;
    }
    case kSale:
      value -= price * shares;
      shares -= recordShares;
      value += price * shares;
      break;
    case kChangeOfValue:
      value -= price * shares;
      price = amount;
      value += price * shares;
      break;
    case kInterestReinvested:
      value += amount;
      break;
    case kFeeFromAccount:
      value -= amount;
      break;
    default: break;
  }
}

void CloseAllFiles() {
  for (int channel : {kNameChannel, kEntryChannel, kTextChannel, kStateChannel})
    CloseChannel(channel);
}

}  // namespace store
