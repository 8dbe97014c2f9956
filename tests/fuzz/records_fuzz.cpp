// Entry records and sub-account state records from outside bytes: the
// input is a checking file and, the same bytes, its state file. Every whole
// record decodes and encodes back to the same bytes; the file reads back as
// the decoded records, a partial record at the end is left out; the numbers
// in them format without harm (a memo keeps text in its amount); and
// reading writes nothing.
#include <algorithm>
#include <cstring>

#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/records.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/basic.h"

namespace {

store::RecordBytes RecordAt(const uint8_t* data, size_t index) {
  store::RecordBytes bytes;
  std::memcpy(bytes.data(), data + index * store::kEntrySize, bytes.size());
  return bytes;
}

void CheckRoundTrips(const store::RecordBytes& bytes) {
  store::EntryRecord entry = store::DecodeEntry(bytes);
  fuzz::Require(store::EncodeEntry(entry) == bytes, "an entry record does not encode back to its bytes");
  fuzz::Require(entry.Remark.size() == 25, "a remark is not 25 characters");
  store::SubAccountState state = store::DecodeState(bytes);
  fuzz::Require(store::EncodeState(state) == bytes, "a state record does not encode back to its bytes");
}

void FormatNumbers(const store::EntryRecord& entry) {
  // The masks of the register and the entry screen; any double at all.
  (void)ui::Using("$$###,###.##", entry.Amount);
  (void)ui::Using("##,###,###.##", entry.Amount);
  (void)ui::Using("######", static_cast<double>(entry.CheckNo));
  (void)ui::Str(entry.Amount);
  (void)ui::StrSingle(entry.CheckNo);
  (void)ui::CInt(entry.Amount);
  (void)ui::CInt16(entry.SeqNo);
  (void)store::BalanceChange(entry.Kind, entry.Amount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t whole = size / store::kEntrySize;
  for (size_t i = 0; i < whole; ++i) CheckRoundTrips(RecordAt(data, i));

  std::string dir = fuzz::StartInFreshDirectory();
  fuzz::WriteBytes(dir + "7CHECK1.DAT", data, size);
  fuzz::WriteBytes(dir + "7INITC1.DAT", data, size);
  auto before = fuzz::Snapshot(dir);

  fuzz::RunReader([&] {
    int64_t records = -1;
    bool open = store::OpenEntryFileToRead(1, records);
    fuzz::Require(open, "an existing checking file did not open to read");
    fuzz::Require(records == static_cast<int64_t>(whole), "the record count is not the whole records");
    std::vector<store::EntryRecord> read;
    fuzz::Require(store::ReadEntryBlock(1, static_cast<int32_t>(whole) + 2, read), "a block read failed");
    fuzz::Require(read.size() == whole, "a block read did not give the whole records");
    for (size_t i = 0; i < whole; ++i) {
      fuzz::Require(store::EncodeEntry(read[i]) == RecordAt(data, i), "a record read differs from its bytes");
      FormatNumbers(read[i]);
    }
    store::CloseEntryFile();

    store::AccountSuffix(1);
    for (int sub = 1; sub <= static_cast<int>(std::min<size_t>(whole + 1, 10)); ++sub) {
      fuzz::Require(store::ReadSubState(sub), "a state record did not read");
      (void)ui::Using("$$###,###.##", state::G.SubState.Balance);
    }
  });
  fuzz::RequireUnchanged(dir, before);
  fuzz::RequireNoLeakedFiles();
  return 0;
}
