#pragma once
// Data files built by hand, byte by byte, for the tests of the commands that
// read and rewrite them, and the few decoders the tests check them with.
// Nothing here goes through the program's own record layouts.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace recordfiles {

inline std::string Pad(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

inline void PutLE(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

inline uint64_t GetLE(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]))
             << (8 * i);
  return value;
}

inline double DoubleAt(const std::string& bytes, size_t at) {
  return std::bit_cast<double>(GetLE(bytes, at, 8));
}
inline float SingleAt(const std::string& bytes, size_t at) {
  return std::bit_cast<float>(static_cast<uint32_t>(GetLE(bytes, at, 4)));
}
inline int16_t Int16At(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(GetLE(bytes, at, 2));
}

// A name file: record 1 the next free record as text (" 5" for two names),
// record 2 `record2` (the owner's name in the group file of account 1),
// then one 20-character name per record.
inline std::string NameFile(const std::vector<std::string>& names, const std::string& record2 = "") {
  std::string bytes = Pad(" " + std::to_string(names.size() + 3), 20) + Pad(record2, 20);
  for (const auto& name : names) bytes += Pad(name, 20);
  return bytes;
}

// A sub-account state record: mark 26, warning level at 2, last check
// number (single) at 6, balance (double) at 11, balancing date at 19.
inline std::string StateRecord(double balance, float lastCheckNo = 0, int16_t warnLevel = 0,
                               const std::string& date = "") {
  std::string bytes(64, '\0');
  bytes[0] = 26;
  PutLE(bytes, 2, static_cast<uint16_t>(warnLevel), 2);
  PutLE(bytes, 6, std::bit_cast<uint32_t>(lastCheckNo), 4);
  PutLE(bytes, 11, std::bit_cast<uint64_t>(balance), 8);
  bytes.replace(19, 25, Pad(date, 25));
  return bytes;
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
  PutLE(r, 6, std::bit_cast<uint32_t>(101.0f), 4);
  r[10] = static_cast<char>(e.group);
  PutLE(r, 11, std::bit_cast<uint64_t>(e.amount), 8);
  r.replace(19, 25, Pad(e.remark, 25));
  r[44] = e.link;
  PutLE(r, 45, std::bit_cast<uint64_t>(7.0), 8);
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
