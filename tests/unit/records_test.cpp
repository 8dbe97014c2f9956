/*
 * Pins down the byte layout of the store's records: 64-byte entries and sub-account states, and
 * 20-byte names. Hand-laid bytes are decoded and compared field by field, and filled records are
 * encoded and compared byte by byte, so a field that moves or changes width shows up on either
 * path. Bytes without a meaning here must come through a decode and encode unchanged. Each test
 * calls ResetProgram before it touches a record.
 */
#include "store/records.h"

#include <gtest/gtest.h>

#include "frame/wiring.h"

#include "ui/basic.h"

#include <bit>
#include <cmath>

#include "tests/support/store_fixture.h"

namespace {

using testdata::Bytes;
using testdata::Put;

// The hand-laid IEEE patterns of the fixtures.
static_assert(std::bit_cast<uint32_t>(101.0f) == 0x42CA0000);
static_assert(std::bit_cast<uint64_t>(25.0) == 0x4039000000000000);
static_assert(std::bit_cast<uint64_t>(3.0) == 0x4008000000000000);
// The fixtures lay these patterns low byte first, so 1041.0f stands in StateBytes as 00 20 82 44.
static_assert(std::bit_cast<uint32_t>(1041.0f) == 0x44822000);
static_assert(std::bit_cast<uint64_t>(100.0) == 0x4059000000000000);

// The copy is not bounded by r, so b must not be longer than a record; a shorter b leaves zeros at
// the end.
store::RecordBytes ToRecord(const Bytes& b) {
  store::RecordBytes r{};
  std::copy(b.begin(), b.end(), r.begin());
  return r;
}

Bytes ToBytes(const store::RecordBytes& r) { return Bytes(r.begin(), r.end()); }

TEST(EntryRecordLayout, DecodesTheHandMadeCheck) {
  frame::ResetProgram();
  store::EntryRecord r = store::DecodeEntry(ToRecord(testdata::CheckRecordBytes()));
  EXPECT_EQ(r.Kind, 'C');
  EXPECT_EQ(r.Month, 1);
  EXPECT_EQ(r.Day, 5);
  EXPECT_EQ(r.Year, 3);
  EXPECT_EQ(r.TaxFlag, 'N');
  EXPECT_EQ(r.ClearFlag, 'N');
  EXPECT_EQ(r.CheckNo, 101.0f);
  EXPECT_EQ(r.GroupNo, 2);
  EXPECT_EQ(r.Amount, 25.0);
  EXPECT_EQ(r.Remark, "Grocer                   ");
  EXPECT_EQ(r.LinkMark, '*');
  EXPECT_EQ(r.SeqNo, 3.0);
  // The reserved bytes differ from one another, so a shifted or reversed copy would be noticed.
  EXPECT_EQ(r.Reserved53[0], 0xA1);
  EXPECT_EQ(r.Reserved53[7], 0xA8);
  EXPECT_EQ(r.WriteCheck, 'N');
  EXPECT_EQ(r.SubAcct, 1);
  EXPECT_EQ(r.Reserved63, 0x7F);
}

TEST(EntryRecordLayout, EncodesFieldsAtTheirOffsets) {
  frame::ResetProgram();
  store::EntryRecord r;
  r.Kind = 'C';
  r.Month = 1;
  r.Day = 5;
  r.Year = 3;
  r.TaxFlag = 'N';
  r.ClearFlag = 'N';
  r.CheckNo = 101;
  r.GroupNo = 2;
  r.Amount = 25;
  r.SetRemark("Grocer");
  r.LinkMark = '*';
  r.SeqNo = 3;
  r.Reserved53 = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
  r.WriteCheck = 'N';
  r.SubAcct = 1;
  r.Reserved63 = 0x7F;
  EXPECT_EQ(ToBytes(store::EncodeEntry(r)), testdata::CheckRecordBytes());
}

TEST(EntryRecordLayout, ReencodingGivesIdenticalBytes) {
  frame::ResetProgram();
  // Every byte value somewhere, including NaN patterns in the numbers.
  Bytes any(64);
  // Falls by 7 a step and wraps at zero: i = 36 gives 3, i = 37 gives 252. Neighbouring bytes
  // always differ.
  for (size_t i = 0; i < any.size(); ++i) any[i] = static_cast<uint8_t>(255 - i * 7);
  // Offset 11 is Amount and offset 6 is CheckNo. Passing a signalling NaN through floating-point
  // arithmetic or a conversion can turn it into a quiet one and change its bits, so the codec has
  // to carry the raw bytes.
  Put(any, 11, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0x7F});  // a signalling NaN
  Put(any, 6, {0x01, 0x00, 0x80, 0x7F});                            // a float NaN
  for (const Bytes& b : {testdata::CheckRecordBytes(), any, Bytes(64, 0)})
    EXPECT_EQ(ToBytes(store::EncodeEntry(store::DecodeEntry(ToRecord(b)))), b);
  // Decoding over a record that held another leaves nothing of the old one
  // (the block reads of reports decode into the same records again).
  store::EntryRecord reused;
  for (const Bytes& b : {any, testdata::CheckRecordBytes(), Bytes(64, 0), any}) {
    store::DecodeEntry(ToRecord(b), reused);
    EXPECT_EQ(ToBytes(store::EncodeEntry(reused)), b);
  }
}

TEST(EntryRecordLayout, AmountBytesCarryText) {
  frame::ResetProgram();
  store::EntryRecord r;
  // The eight bytes of Amount can hold text instead of a number, and encoding must put them at
  // offset 11 unaltered.
  r.SetAmountBytes("ABCDEFGH");
  EXPECT_EQ(r.AmountBytes(), "ABCDEFGH");
  Bytes b = ToBytes(store::EncodeEntry(r));
  EXPECT_EQ(std::string(b.begin() + 11, b.begin() + 19), "ABCDEFGH");
  r.SetAmountBytes("xyz");  // short text is blank padded
  EXPECT_EQ(r.AmountBytes(), "xyz     ");
}

TEST(EntryRecordLayout, RemarkIsPaddedOrCut) {
  frame::ResetProgram();
  store::EntryRecord r;
  r.SetRemark("abc");
  EXPECT_EQ(r.Remark, "abc" + std::string(22, ' '));
  r.SetRemark(std::string(30, 'x') + "!");
  EXPECT_EQ(r.Remark, std::string(25, 'x'));
  r.Remark = "too short";  // even if set directly, the record holds 25
  Bytes b = ToBytes(store::EncodeEntry(r));
  EXPECT_EQ(std::string(b.begin() + 19, b.begin() + 44), "too short" + std::string(16, ' '));
  // Offset 44 is LinkMark, right behind the 25 characters of the remark; it is blank in a new
  // record.
  EXPECT_EQ(b[44], ' ');
}

// A state record whose bytes outside the named fields carry marker values, so that losing one of
// them shows in a comparison.
Bytes StateBytes() {
  Bytes b(64, 0);
  Put(b, 0, {26});
  Put(b, 1, {0x11});
  Put(b, 2, {0xFE, 0xFF});  // warning level -2
  Put(b, 4, {0x44, 0x55});
  Put(b, 6, {0x00, 0x20, 0x82, 0x44});  // 1041.0f
  Put(b, 10, {0x66});
  Put(b, 11, {0, 0, 0, 0, 0, 0, 0x59, 0x40});  // 100.0
  Put(b, 19, "01-05-03                 ");
  // These bytes hold their own offset, so a shifted block is easy to recognise.
  for (size_t i = 44; i < 64; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

TEST(SubAccountStateLayout, DecodesAndKeepsTheOtherBytes) {
  frame::ResetProgram();
  store::SubAccountState s = store::DecodeState(ToRecord(StateBytes()));
  EXPECT_EQ(s.StateMark, 26);
  EXPECT_EQ(s.WarnLevel, -2);
  EXPECT_EQ(s.LastCheckNo, 1041.0f);
  EXPECT_EQ(s.Balance, 100.0);
  EXPECT_EQ(s.BalanceDate, "01-05-03" + std::string(17, ' '));
  EXPECT_EQ(ToBytes(store::EncodeState(s)), StateBytes());

  s.WarnLevel = 300;  // 0x012C
  s.Balance = 3.0;
  s.BalanceDate = "12-31-02";
  // Starts from the original bytes and patches just the three changed fields; the markers around
  // them must survive the encode.
  Bytes expected = StateBytes();
  Put(expected, 2, {0x2C, 0x01});
  Put(expected, 11, {0, 0, 0, 0, 0, 0, 0x08, 0x40});
  Put(expected, 19, "12-31-02                 ");
  EXPECT_EQ(ToBytes(store::EncodeState(s)), expected);
}

TEST(SubAccountStateLayout, FreshStateHasOnlyItsFields) {
  frame::ResetProgram();
  store::SubAccountState s;
  s.LastCheckNo = 101;
  // A new state is zero except for the mark 26, the check number set above (101.0f, low byte
  // first) and a date field of 25 blanks.
  Bytes expected(64, 0);
  Put(expected, 0, {26});
  Put(expected, 6, {0x00, 0x00, 0xCA, 0x42});
  Put(expected, 19, std::string(25, ' '));
  EXPECT_EQ(ToBytes(store::EncodeState(s)), expected);
}

TEST(NameRecordLayout, TwentyBlankPaddedCharacters) {
  frame::ResetProgram();
  auto bytes = store::EncodeName("Groceries");
  std::string raw(bytes.begin(), bytes.end());
  EXPECT_EQ(raw, "Groceries           ");
  EXPECT_EQ(store::DecodeName(bytes), "Groceries           ");
  // A name over 20 characters loses its end: 25 go in, 20 come back.
  auto cut = store::EncodeName(std::string(25, 'n'));
  EXPECT_EQ(store::DecodeName(cut), std::string(20, 'n'));
  // LSet pads or cuts on the right to the exact width asked for.
  EXPECT_EQ(ui::LSet("ab", 4), "ab  ");
  EXPECT_EQ(ui::LSet("abcdef", 4), "abcd");
}

}  // namespace
