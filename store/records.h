#pragma once
// The byte layouts of every record the program stores. Nothing else in the
// program knows an offset: records are read into these structs and written
// from them by Encode/Decode, little-endian whatever the host.
#include <array>
#include <cstdint>
#include <string>

namespace store {

// Records 1 and 2 of a transaction file are reserved; data starts at record 3.
constexpr int32_t kFirstDataRecord = 3;

constexpr int kEntrySize = 64;
constexpr int kNameSize = 20;

// The program keeps 16 checking accounts, each with its own files.
constexpr int kAccounts = 16;

// Record 1 of a name file holds its next free record as text, record 2 a
// spare name (the owner's, in the group file of account 1); name k is record
// k + 2. A file holds at most 255 names.
constexpr int kFirstNameRecord = 3;
constexpr int kMaxNames = 255;
constexpr int NameRecord(int name) { return name + kFirstNameRecord - 1; }
// The names in a file whose next free record is `next`.
constexpr int NamesBefore(int next) { return next - kFirstNameRecord; }
using RecordBytes = std::array<uint8_t, kEntrySize>;

// One transaction of the checking, unpaid-bills or investment file.
//   0 Kind  1 Month  2 Day  3 Year  4 TaxFlag  5 ClearFlag  6..9 CheckNo (single)
//  10 GroupNo  11..18 Amount (double)  19..43 Remark (25)  44 LinkMark
//  45..52 SeqNo (double)  53..60 reserved  61 WriteCheck  62 SubAcct  63 reserved
struct EntryRecord {
  char Kind = ' ';
  uint8_t Month = 0;
  uint8_t Day = 0;
  uint8_t Year = 0;
  char TaxFlag = ' ';
  char ClearFlag = ' ';
  float CheckNo = 0;
  uint8_t GroupNo = 0;
  double Amount = 0;
  std::string Remark = std::string(25, ' ');  // always 25 CP437 characters
  char LinkMark = ' ';
  double SeqNo = 0;
  std::array<uint8_t, 8> Reserved53{};
  char WriteCheck = ' ';
  uint8_t SubAcct = 0;
  uint8_t Reserved63 = 0;

  // Sets Remark, padded with blanks or cut to 25 characters.
  void SetRemark(const std::string& text);
  // The 8 bytes of Amount as raw text (memo records keep text there).
  std::string AmountBytes() const;
  void SetAmountBytes(const std::string& eight);
};

// A main record whose amount is divided over the split lines before it
// (LinkMark "S", or "B" when it has a memo as well).
inline bool HasSplitLines(const EntryRecord& r) { return r.LinkMark == 'S' || r.LinkMark == 'B'; }

RecordBytes EncodeEntry(const EntryRecord& record);
EntryRecord DecodeEntry(const RecordBytes& bytes);
// The same into an existing record, whose text buffer is reused (a loop
// over a whole file decodes without allocating).
void DecodeEntry(const RecordBytes& bytes, EntryRecord& into);

// One sub-account's state in 7INITCn.DAT (record number = sub-account).
//   0 StateMark (26)  2..3 WarnLevel (int16)  6..9 LastCheckNo (single)
//  11..18 Balance (double)  19..43 BalanceDate (8 characters + 17 blanks)
// The other bytes carry no meaning. `Filler` keeps the record as it was
// read; EncodeState lays the fields above over it, so those other bytes go
// back unchanged.
struct SubAccountState {
  char StateMark = 26;
  int16_t WarnLevel = 0;
  float LastCheckNo = 0;
  double Balance = 0;
  std::string BalanceDate = std::string(25, ' ');
  RecordBytes Filler{};
};

RecordBytes EncodeState(const SubAccountState& state);
SubAccountState DecodeState(const RecordBytes& bytes);

// One record of a name file: 20 characters, blank padded.
std::array<uint8_t, kNameSize> EncodeName(const std::string& name);
std::string DecodeName(const std::array<uint8_t, kNameSize>& bytes);

}  // namespace store
