/*
 * Turns transactions, sub-account states and names into the fixed-size byte records kept on disk,
 * and back again. The encoders place each field at a named offset through the Put helpers, and the
 * decoders read from the same offsets through the Get helpers, so moving an offset changes both
 * directions and the file format with them. The helpers do no range check: offset plus width must
 * stay within the 64 bytes. Nothing here opens a file or keeps state between calls.
 */
#include "store/records.h"

#include "ui/basic.h"

#include <bit>
#include <cstring>

namespace store {
namespace {

// Little-endian fields assembled byte by byte, so the files are the same
// whatever the byte order of the host.
void PutU16(RecordBytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The low byte comes first: bytes 2C 01 give 0x2C + 0x01 * 256 = 300.
uint16_t GetU16(const RecordBytes& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// On a little-endian host the bytes are the value as it lies in memory:
// one copy instead of a byte at a time (every record read or written).
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

template <typename Unsigned>
void PutUnsigned(RecordBytes& b, size_t at, Unsigned v) {
  if constexpr (kLittleEndianHost) {
    // A copy rather than a pointer cast, because fields start at odd offsets such as 11 and 45,
    // where a direct 8-byte access would be misaligned.
    std::memcpy(b.data() + at, &v, sizeof v);
  } else {
    for (size_t i = 0; i < sizeof v; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

template <typename Unsigned>
Unsigned GetUnsigned(const RecordBytes& b, size_t at) {
  Unsigned v = 0;
  if constexpr (kLittleEndianHost) {
    std::memcpy(&v, b.data() + at, sizeof v);
  } else {
    // The byte is widened before the shift: as a plain int it could not be shifted by the 32 to 56
    // bits that the upper half of a 64-bit value needs.
    for (size_t i = 0; i < sizeof v; ++i)
      v |= static_cast<Unsigned>(static_cast<Unsigned>(b[at + i]) << (8 * i));
  }
  return v;
}

void PutU32(RecordBytes& b, size_t at, uint32_t v) { PutUnsigned(b, at, v); }
uint32_t GetU32(const RecordBytes& b, size_t at) { return GetUnsigned<uint32_t>(b, at); }
void PutU64(RecordBytes& b, size_t at, uint64_t v) { PutUnsigned(b, at, v); }
uint64_t GetU64(const RecordBytes& b, size_t at) { return GetUnsigned<uint64_t>(b, at); }

// Floating-point fields travel as their bit patterns, not converted to integers: 1.0f is
// 0x3F800000 and is stored as 00 00 80 3F.
void PutSingle(RecordBytes& b, size_t at, float v) { PutU32(b, at, std::bit_cast<uint32_t>(v)); }
float GetSingle(const RecordBytes& b, size_t at) { return std::bit_cast<float>(GetU32(b, at)); }
void PutDouble(RecordBytes& b, size_t at, double v) { PutU64(b, at, std::bit_cast<uint64_t>(v)); }
double GetDouble(const RecordBytes& b, size_t at) { return std::bit_cast<double>(GetU64(b, at)); }

void PutChar(RecordBytes& b, size_t at, char c) { b[at] = static_cast<uint8_t>(c); }
char GetChar(const RecordBytes& b, size_t at) { return static_cast<char>(b[at]); }

// The text as LSet puts it into the field (cut, or padded with blanks),
// without making that copy: every record written passes through here.
void PutText(RecordBytes& b, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i)
    b[at + i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
}

// The result always has `width` characters; trailing blanks and zero bytes are kept, so callers
// must not expect trimmed text.
std::string GetText(const RecordBytes& b, size_t at, size_t width) {
  std::string text(width, ' ');
  for (size_t i = 0; i < width; ++i) text[i] = static_cast<char>(b[at + i]);
  return text;
}

// Offsets shared by both 64-byte layouts.
constexpr size_t kKindAt = 0, kMonthAt = 1, kDayAt = 2, kYearAt = 3, kTaxAt = 4, kClearAt = 5,
                 kCheckNoAt = 6, kGroupAt = 10, kAmountAt = 11, kRemarkAt = 19, kLinkAt = 44,
                 kSeqNoAt = 45, kReserved53At = 53, kWriteCheckAt = 61, kSubAcctAt = 62,
                 kReserved63At = 63;
// Offset 19 plus 25 ends exactly at the link mark, 44; a wider remark would run into it.
constexpr size_t kRemarkWidth = 25;
// Used by the state layout only, where the two bytes 2..3 take the place of an entry's day and
// year.
constexpr size_t kWarnAt = 2;

}  // namespace


void EntryRecord::SetRemark(const std::string& text) { Remark = ui::LSet(text, kRemarkWidth); }

std::string EntryRecord::AmountBytes() const {
  RecordBytes b{};
  PutDouble(b, 0, Amount);
  return GetText(b, 0, 8);
}

// Text shorter than 8 characters is filled up with blanks, not zeros. Amount then merely carries
// the text's bits, so it must not be used in sums.
void EntryRecord::SetAmountBytes(const std::string& eight) {
  RecordBytes b{};
  PutText(b, 0, 8, eight);
  Amount = GetDouble(b, 0);
}

// The fields cover bytes 0..63 without a gap, so whatever DecodeEntry reads has a place to go back
// to, the reserved bytes included.
RecordBytes EncodeEntry(const EntryRecord& r) {
  RecordBytes b{};
  PutChar(b, kKindAt, r.Kind);
  b[kMonthAt] = r.Month;
  b[kDayAt] = r.Day;
  b[kYearAt] = r.Year;
  PutChar(b, kTaxAt, r.TaxFlag);
  PutChar(b, kClearAt, r.ClearFlag);
  PutSingle(b, kCheckNoAt, r.CheckNo);
  b[kGroupAt] = r.GroupNo;
  PutDouble(b, kAmountAt, r.Amount);
  PutText(b, kRemarkAt, kRemarkWidth, r.Remark);
  PutChar(b, kLinkAt, r.LinkMark);
  PutDouble(b, kSeqNoAt, r.SeqNo);
  for (size_t i = 0; i < r.Reserved53.size(); ++i) b[kReserved53At + i] = r.Reserved53[i];
  PutChar(b, kWriteCheckAt, r.WriteCheck);
  b[kSubAcctAt] = r.SubAcct;
  b[kReserved63At] = r.Reserved63;
  return b;
}

EntryRecord DecodeEntry(const RecordBytes& bytes) {
  EntryRecord r;
  DecodeEntry(bytes, r);
  return r;
}

// Every field is overwritten, so nothing of the record decoded before remains in a reused `r`.
void DecodeEntry(const RecordBytes& b, EntryRecord& r) {
  r.Kind = GetChar(b, kKindAt);
  r.Month = b[kMonthAt];
  r.Day = b[kDayAt];
  r.Year = b[kYearAt];
  r.TaxFlag = GetChar(b, kTaxAt);
  r.ClearFlag = GetChar(b, kClearAt);
  r.CheckNo = GetSingle(b, kCheckNoAt);
  r.GroupNo = b[kGroupAt];
  r.Amount = GetDouble(b, kAmountAt);
  r.Remark.assign(reinterpret_cast<const char*>(b.data() + kRemarkAt), kRemarkWidth);
  r.LinkMark = GetChar(b, kLinkAt);
  r.SeqNo = GetDouble(b, kSeqNoAt);
  for (size_t i = 0; i < r.Reserved53.size(); ++i) r.Reserved53[i] = b[kReserved53At + i];
  r.WriteCheck = GetChar(b, kWriteCheckAt);
  r.SubAcct = b[kSubAcctAt];
  r.Reserved63 = b[kReserved63At];
}

// Starts from the bytes kept in Filler, so the named fields must be written after that copy; a
// state that was never read starts from zeros.
RecordBytes EncodeState(const SubAccountState& s) {
  RecordBytes b = s.Filler;
  PutChar(b, kKindAt, s.StateMark);
  // The cast keeps the bits of a negative level: -1 is stored as FF FF, and DecodeState's cast
  // back to int16_t gives -1 again.
  PutU16(b, kWarnAt, static_cast<uint16_t>(s.WarnLevel));
  PutSingle(b, kCheckNoAt, s.LastCheckNo);
  PutDouble(b, kAmountAt, s.Balance);
  PutText(b, kRemarkAt, kRemarkWidth, s.BalanceDate);
  return b;
}

SubAccountState DecodeState(const RecordBytes& b) {
  SubAccountState s;
  s.Filler = b;  // EncodeState lays the named fields over it again
  s.StateMark = GetChar(b, kKindAt);
  s.WarnLevel = static_cast<int16_t>(GetU16(b, kWarnAt));
  s.LastCheckNo = GetSingle(b, kCheckNoAt);
  s.Balance = GetDouble(b, kAmountAt);
  s.BalanceDate = GetText(b, kRemarkAt, kRemarkWidth);
  return s;
}

// LSet first brings the name to exactly 20 characters, which keeps the index in the loop within
// `fixed` even for an empty name.
std::array<uint8_t, kNameSize> EncodeName(const std::string& name) {
  std::array<uint8_t, kNameSize> b{};
  std::string fixed = ui::LSet(name, kNameSize);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(fixed[i]);
  return b;
}

std::string DecodeName(const std::array<uint8_t, kNameSize>& b) {
  std::string name(kNameSize, ' ');
  for (size_t i = 0; i < b.size(); ++i) name[i] = static_cast<char>(b[i]);
  return name;
}

}  // namespace store
