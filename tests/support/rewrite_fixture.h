#pragma once
// Hand-made files for the tests of the crash-safe rewrite: three data files
// (one found in another letter case, one of 20-byte name records), the new
// content a change gives them, the change itself, and a change cut short
// after its journal was written.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/rewrite.h"
#include "tests/support/store_fixture.h"

namespace testdata::rewrite {

// `count` records of `size` bytes; byte b of record r (from 0) holds
// seed + 7r + b, so every record differs from its neighbours.
inline Bytes PatternFile(size_t size, int count, int seed) {
  Bytes bytes;
  for (int r = 0; r < count; ++r)
    for (size_t b = 0; b < size; ++b)
      bytes.push_back(static_cast<uint8_t>(seed + 7 * r + static_cast<int>(b)));
  return bytes;
}

struct FixtureFile {
  const char* onDisk;   // the name the file has in the directory
  const char* asNamed;  // the name the change uses
  size_t recordSize;
  int records;
  int seed;
};

// The checking file spans several read and write blocks.
const FixtureFile kFixtureFiles[] = {
    {"7CHECK1.DAT", "7CHECK1.DAT", 64, 1200, 1},
    {"7unpdb1.dat", "7UNPDB1.DAT", 64, 30, 50},
    {"7GROUP1.DAT", "7GROUP1.DAT", 20, 40, 90},
};

inline Bytes OldContent(const FixtureFile& f) { return PatternFile(f.recordSize, f.records, f.seed); }

// The change: the records in reverse order and one more record of 0xEE.
inline Bytes NewContent(const FixtureFile& f) {
  Bytes old = OldContent(f), bytes;
  for (size_t r = static_cast<size_t>(f.records); r >= 1; --r) {
    Bytes record = RecordOf(old, r, f.recordSize);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.insert(bytes.end(), f.recordSize, 0xEE);
  return bytes;
}

// Empties `dir` and writes the old files into it.
inline void WriteFixtures(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  for (const FixtureFile& f : kFixtureFiles) WriteFileBytes(dir + f.onDisk, OldContent(f));
}

// One letter per fixture file: o wholly old, n wholly new, - missing,
// ? anything else.
inline std::string ClassifyFiles(const std::string& dir) {
  std::string kinds;
  for (const FixtureFile& f : kFixtureFiles) {
    std::string path = dir + f.onDisk;
    if (!std::filesystem::exists(path)) {
      kinds += '-';
      continue;
    }
    Bytes bytes = ReadFileBytes(path);
    kinds += bytes == OldContent(f) ? 'o' : bytes == NewContent(f) ? 'n' : '?';
  }
  return kinds;
}

// Makes the change of all three files through the rewrite, reading each old
// file backwards.
inline bool RunChange(const std::string& dir) {
  store::Rewrite change(dir);
  for (const FixtureFile& f : kFixtureFiles) {
    store::RecordReader old;
    if (!old.Open(dir + f.asNamed, f.recordSize)) return false;
    store::RecordWriter* out = change.Add(f.asNamed, f.recordSize);
    if (out == nullptr) return false;
    Bytes record(f.recordSize);
    for (int64_t r = old.Count(); r >= 1; --r)
      if (!old.Read(r, record.data()) || !out->Put(record.data())) return false;
    if (!out->Put(Bytes(f.recordSize, 0xEE).data())) return false;
  }
  return change.Commit();
}

// The journal of the change, written by hand: header, one line per rename
// and the FNV-1a checksum of the text before the end line.
inline std::string JournalOfFixtures() {
  return "PENNWISE REWRITE JOURNAL 1\n"
         "7RW00A01.TMP\t7CHECK1.DAT\n"
         "7RW00A02.TMP\t7unpdb1.dat\n"
         "7RW00A03.TMP\t7GROUP1.DAT\n"
         "END 186899E6\n";
}

// The journal of any change: `renames` are (temporary file, target) pairs;
// the checksum is FNV-1a, worked here apart from the rewrite's own.
inline std::string JournalOf(const std::vector<std::pair<std::string, std::string>>& renames) {
  std::string text = "PENNWISE REWRITE JOURNAL 1\n";
  for (const auto& [temp, target] : renames) text += temp + "\t" + target + "\n";
  uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  char end[16];
  std::snprintf(end, sizeof end, "END %08X\n", static_cast<unsigned>(hash));
  return text + end;
}

// The change cut short after its journal was written: the new files under
// their temporary names beside the old ones, and the journal.
inline void WriteInterruptedChange(const std::string& dir) {
  const char* temps[] = {"7RW00A01.TMP", "7RW00A02.TMP", "7RW00A03.TMP"};
  for (size_t i = 0; i < std::size(kFixtureFiles); ++i)
    WriteFileBytes(dir + temps[i], NewContent(kFixtureFiles[i]));
  testing_support::WriteFileBytes(dir + store::kRewriteJournal, JournalOfFixtures());
}

}  // namespace testdata::rewrite
