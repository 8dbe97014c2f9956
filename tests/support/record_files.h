#pragma once
// Data files built by hand, byte by byte, for the tests of the commands that
// read and rewrite them, and the few decoders the tests check them with.
// Nothing here goes through the program's own record layouts.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/record_bytes.h"

namespace recordfiles {

// The byte builders shared by every test (tests/support/record_bytes.h).
using testdata::DoubleAt;
using testdata::GetLittleEndian;
using testdata::NameFile;
using testdata::Pad;
using testdata::PutLittleEndian;
using testdata::SingleAt;
using testdata::StateRecord;

inline int16_t Int16At(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(GetLittleEndian(bytes, at, 2));
}

// The fields of an entry record the name-list tests care about.
struct Entry {
  char kind = 'C';
  int group = 0;
  double amount = 0;
  char link = '*';
  int sub = 1;
  std::string remark;
};

// A 64-byte entry dated 1/5/03; the other bytes hold a fixed pattern, so a
// rewrite that loses them shows.
inline std::string EntryBytes(const Entry& e) {
  std::string r(64, '\0');
  r[0] = e.kind;
  r[1] = 1;
  r[2] = 5;
  r[3] = 3;
  r[4] = 'N';
  r[5] = 'N';
  PutLittleEndian(r, 6, std::bit_cast<uint32_t>(101.0f), 4);
  r[10] = static_cast<char>(e.group);
  PutLittleEndian(r, 11, std::bit_cast<uint64_t>(e.amount), 8);
  r.replace(19, 25, Pad(e.remark, 25));
  r[44] = e.link;
  PutLittleEndian(r, 45, std::bit_cast<uint64_t>(7.0), 8);
  for (size_t i = 53; i < 61; ++i) r[i] = static_cast<char>(0xA0 + i);
  r[61] = 'N';
  r[62] = static_cast<char>(e.sub);
  r[63] = 0x7F;
  return r;
}

// A transaction file: two reserved records (a pattern of their own), then
// the entries from record 3 on.
inline std::string EntryFile(const std::vector<Entry>& entries) {
  std::string bytes(128, '\x11');
  for (const Entry& e : entries) bytes += EntryBytes(e);
  return bytes;
}

// Record n (1 = the first) of `size` bytes; "" when the file is shorter.
inline std::string RecordOf(const std::string& file, int n, size_t size = 64) {
  size_t at = static_cast<size_t>(n - 1) * size;
  return file.size() >= at + size ? file.substr(at, size) : std::string();
}

}  // namespace recordfiles
