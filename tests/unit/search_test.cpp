// The record search engine over hand-made checking files: the criteria,
// the direction of travel across block boundaries, Esc during a long search
// and ranges that reach past the end of the file.
#include "checking/search.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "platform/console.h"
#include "store/entryfiles.h"
#include "tests/support/store_fixture.h"
#include "ui/basic.h"
#include "ui/dates.h"

namespace {

using checking::BackwardRange;
using checking::ForwardRange;
using checking::Matches;
using checking::SearchCriteria;
using checking::SearchFile;
using state::G;
using testdata::Bytes;
using testdata::Put;
using testdata::PutRecord;

// Stores the low bytes of value into b starting at offset at, least significant byte first,
// whatever the byte order of the host. It overwrites in place and checks no bounds, so b must
// already reach at + width. The float 1041 has the bits 0x44822000 and is laid down as 00 20 82
// 44.
void PutLittle(Bytes& b, size_t at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A checking record laid out by hand.
Bytes Record(char kind, int month, int day, int year, float checkNo, int group, double amount,
             const std::string& remark, int sub) {
  // Offsets count from 0 in a record of 64 bytes; those not set below stay zero.
  Bytes b(64, 0);
  b[0] = static_cast<uint8_t>(kind);
  // The date takes one byte a part, so the year must be passed as the byte stored: 3, where 2003
  // would be cut to 211.
  Put(b, 1, {static_cast<uint8_t>(month), static_cast<uint8_t>(day), static_cast<uint8_t>(year)});
  Put(b, 4, "NN");
  PutLittle(b, 6, std::bit_cast<uint32_t>(checkNo), 4);
  b[10] = static_cast<uint8_t>(group);
  PutLittle(b, 11, std::bit_cast<uint64_t>(amount), 8);
  // The remark field fills bytes 19 to 43, ending just before the mark at 44.
  Put(b, 19, ui::LSet(remark, 25));
  Put(b, 44, "*");
  Put(b, 61, "N");
  b[62] = static_cast<uint8_t>(sub);
  return b;
}

class SearchTest : public testdata::StoreTest {
 protected:
  // Writes the file (records 1 and 2 zero) and opens it on channel 2.
  void OpenFile(const Bytes& file) {
    testdata::WriteFileBytes(Path("7CHECK1.DAT"), file);
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_TRUE(store::OpenEntryFile(1, 1));
  }
  // The copy is unchecked, so bytes must not be longer than RecordBytes.
  static store::EntryRecord Decoded(const Bytes& bytes) {
    store::RecordBytes raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    return store::DecodeEntry(raw);
  }
};

TEST_F(SearchTest, EachCriterionAcceptsItsValueAndRefusesOthers) {
  const auto check = Decoded(Record('C', 1, 15, 0, 1041, 4, 25.50, "Corner Grocery", 2));
  // With only the kind set the record must match, so a refusal below can come only from the one
  // field its case changes.
  SearchCriteria any;
  any.Kind = 'C';
  ASSERT_TRUE(Matches(check, any));

  struct Case {
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    const char* what;
    void (*set)(SearchCriteria&);
    bool expected;
  };
  // SubAccounts holds one byte for each wanted number, and a single zero byte stands for all of
  // them; it is built with std::string(1, '\0') because the literal "\0" would convert to an empty
  // string. For the amounts, 25.505 is 0.005 away from 25.50 and passes, while 25.51 is 0.01 away
  // and fails. "ROC" must get past the R of "COR" and the R ending "CORNER" before it matches
  // inside "GROCERY".
  const Case cases[] = {
      {"other kind", [](SearchCriteria& c) { c.Kind = 'D'; }, false},
      {"sub-account listed", [](SearchCriteria& c) { c.SubAccounts = "\x03\x02"; }, true},
      {"sub-account not listed", [](SearchCriteria& c) { c.SubAccounts = "\x01"; }, false},
      {"all sub-accounts", [](SearchCriteria& c) { c.SubAccounts = std::string(1, '\0'); }, true},
      {"check number", [](SearchCriteria& c) { c.CheckNo = 1041; }, true},
      {"other check number", [](SearchCriteria& c) { c.CheckNo = 1042; }, false},
      {"group", [](SearchCriteria& c) { c.GroupNo = 4; }, true},
      {"other group", [](SearchCriteria& c) { c.GroupNo = 5; }, false},
      {"amount within 0.006", [](SearchCriteria& c) { c.Amount = 25.505; }, true},
      {"amount 0.01 off", [](SearchCriteria& c) { c.Amount = 25.51; }, false},
      {"remark inside, capitals", [](SearchCriteria& c) { c.Remark = "NER GRO"; }, true},
      {"remark not there", [](SearchCriteria& c) { c.Remark = "BAKERY"; }, false},
      {"remark at its start", [](SearchCriteria& c) { c.Remark = "CORNER"; }, true},
      {"remark after a false start", [](SearchCriteria& c) { c.Remark = "ROC"; }, true},
      {"remark in small letters", [](SearchCriteria& c) { c.Remark = "corner"; }, false},
      {"remark longer than the field", [](SearchCriteria& c) { c.Remark = "CORNER GROCERY            X"; }, false},
      // Year byte 0 is 2000: the day is a real date, not "any".
      {"day of 01/15/00", [](SearchCriteria& c) { c.Day = ui::DayNumberOf(1, 15, 0); }, true},
      {"day of 01/15/99", [](SearchCriteria& c) { c.Day = ui::DayNumberOf(1, 15, 99); }, false},
      {"shares", [](SearchCriteria& c) { c.Shares = 7; }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's field from leaking into the next.
    SearchCriteria wanted = any;
    c.set(wanted);
    EXPECT_EQ(Matches(check, wanted), c.expected) << c.what;
  }
}

TEST_F(SearchTest, MemoBytesInTheAmountNeverMatchAnAmount) {
  Bytes memo = Record('C', 1, 5, 3, 7, 1, 0, "memo text", 1);
  // Comparisons with a NaN are false, so a test that only refused differences above the tolerance
  // would let this record through.
  Put(memo, 11, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");  // a NaN
  SearchCriteria wanted;
  wanted.Kind = 'C';
  wanted.Amount = 10;
  EXPECT_FALSE(Matches(Decoded(memo), wanted));
}

// 1300 records: checks numbered 1..1300 where check 1041 appears at file
// records 100, 700 and 1200 (the others carry their own number + 5000), so
// the matches lie in different blocks of the search.
class LongFileTest : public SearchTest {
 protected:
  static constexpr int kRecords = 1300;
  void SetUp() override {
    SearchTest::SetUp();
    // The two zero records at the front put entry i at file record i + 2, so record 100 holds
    // entry 98.
    Bytes file(2 * 64, 0);
    for (int i = 1; i <= kRecords; ++i) {
      int32_t fileRecord = i + 2;
      float number = (fileRecord == 100 || fileRecord == 700 || fileRecord == 1200)
                         ? 1041.0f
                         : static_cast<float>(5000 + i);
      PutRecord(file, static_cast<size_t>(fileRecord),
                Record('C', 1, 5, 3, number, 1, 10.0 + i, "Payee " + std::to_string(i), 1));
    }
    OpenFile(file);
    // NextRecord is one past the last record: 2 + 1300 + 1 = 1303.
    ASSERT_EQ(G.EntryFile.NextRecord, kRecords + 3);
  }
  // Exact comparison works because a float holds 1041 without rounding; the other numbers run from
  // 5001 to 6300 and cannot collide with it.
  static bool Is1041(const store::EntryRecord& r) { return r.CheckNo == 1041.0f; }
  // Enough empty polls for a search through the whole file.
  static void AllowPolls() {
    // The division rounds down; the added 2 more than covers the part interval it drops.
    platform::AddKeys(ui::Repeat("{Idle}", kRecords / checking::kSearchPollInterval + 2));
  }
};

TEST_F(LongFileTest, ForwardsFindsTheFirstAndBackwardsTheLast) {
  AllowPolls();
  EXPECT_EQ(SearchFile(ForwardRange(3, G.EntryFile.NextRecord - 1), Is1041), 100);
  EXPECT_EQ(SearchFile(BackwardRange(G.EntryFile.NextRecord - 1, 3), Is1041), 1200);
  // Going on from a match, each way, across block boundaries.
  EXPECT_EQ(SearchFile(ForwardRange(101, G.EntryFile.NextRecord - 1), Is1041), 700);
  // The start is itself tested, so going on from a match at 1200 begins at 1199.
  EXPECT_EQ(SearchFile(BackwardRange(1199, 3), Is1041), 700);
  EXPECT_EQ(SearchFile(BackwardRange(699, 3), Is1041), 100);
  EXPECT_EQ(SearchFile(ForwardRange(1201, G.EntryFile.NextRecord - 1), Is1041), 0);
}

TEST_F(LongFileTest, EveryRecordIsTestedOnceInOrder) {
  AllowPolls();
  std::string seen;
  int32_t count = 0;
  int32_t last = 0;
  bool inOrder = true;
  SearchFile(BackwardRange(G.EntryFile.NextRecord - 1, 3), [&](const store::EntryRecord& r) {
    // "Payee " is six characters, so the entry number starts at position 7.
    int32_t i = static_cast<int32_t>(ui::Val(ui::Mid(r.Remark, 7)));
    if (last != 0 && i != last - 1) inOrder = false;
    last = i;
    ++count;
    // Refusing each record keeps the search going to the end of its range.
    return false;
  });
  EXPECT_EQ(count, kRecords);
  EXPECT_TRUE(inOrder);
  // Falling by one each time, 1300 records that end at 1 must have begun at 1300, so none was
  // skipped or repeated.
  EXPECT_EQ(last, 1);
}

TEST_F(LongFileTest, EscDuringTheSearchStopsIt) {
  platform::AddKeys("x{Esc}");  // the first poll drops "x" and takes Esc
  int32_t tested = 0;
  int32_t found =
      SearchFile(ForwardRange(3, G.EntryFile.NextRecord - 1), [&](const store::EntryRecord&) {
        ++tested;
        return false;
      });
  EXPECT_EQ(found, 0);
  // Fewer records than one poll interval shows that the first poll ended the search.
  EXPECT_LT(tested, checking::kSearchPollInterval);
}

TEST_F(SearchTest, RangesBeyondTheFileOrEmptyFindNothing) {
  Bytes file(2 * 64, 0);
  PutRecord(file, 3, Record('D', 1, 5, 3, 0, 1, 5, "Pay", 1));
  OpenFile(file);
  auto any = [](const store::EntryRecord&) { return true; };
  EXPECT_EQ(SearchFile(ForwardRange(3, 3), any), 3);
  EXPECT_EQ(SearchFile(ForwardRange(4, 3), any), 0);   // empty
  EXPECT_EQ(SearchFile(BackwardRange(2, 3), any), 0);  // empty
  EXPECT_EQ(SearchFile(ForwardRange(4, 40), any), 0);  // past the end
  // Record 3 lies in this range and would match, yet the result is 0: a start past the end is not
  // moved back to the last record.
  EXPECT_EQ(SearchFile(BackwardRange(40, 3), any), 0); // starts past the end
}

}  // namespace

namespace {

TEST_F(SearchTest, NotFoundBoxWaitsForAKey) {
  platform::AddKeys("x");
  checking::ShowRecordNotFound();
  EXPECT_NE(testing_support::ScreenText(6, 29, 50).find("Record Not Found"), std::string::npos);
  // The key is used up only if the box really waited for it.
  EXPECT_EQ(platform::KeysLeft(), 0u);
}

}  // namespace
