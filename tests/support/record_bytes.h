#pragma once
// Record bytes laid out by hand, by offset, for the tests: they build the
// fixtures and read results back without going through store/records, so a
// fault there cannot hide itself. Bytes are held in std::string, as the
// whole-file helpers of tests/support read and write them.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace testdata {

// `text` cut or blank-padded to `width`.
inline std::string Pad(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

inline void PutLittleEndian(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

inline uint64_t GetLittleEndian(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]))
             << (8 * i);
  return value;
}

inline double DoubleAt(const std::string& bytes, size_t at) {
  return std::bit_cast<double>(GetLittleEndian(bytes, at, 8));
}
inline float SingleAt(const std::string& bytes, size_t at) {
  return std::bit_cast<float>(static_cast<uint32_t>(GetLittleEndian(bytes, at, 4)));
}

// A sub-account state record: mark 26, warning level at 2, last check
// number (single) at 6, balance (double) at 11, balancing date at 19
// (25 characters); every other byte 0.
inline std::string StateRecord(double balance, float lastCheckNo = 0, int16_t warnLevel = 0,
                               const std::string& date = "") {
  std::string bytes(64, '\0');
  bytes[0] = 26;
  PutLittleEndian(bytes, 2, static_cast<uint16_t>(warnLevel), 2);
  PutLittleEndian(bytes, 6, std::bit_cast<uint32_t>(lastCheckNo), 4);
  PutLittleEndian(bytes, 11, std::bit_cast<uint64_t>(balance), 8);
  bytes.replace(19, 25, Pad(date, 25));
  return bytes;
}

inline double BalanceIn(const std::string& state) { return DoubleAt(state, 11); }
inline float LastCheckIn(const std::string& state) { return SingleAt(state, 6); }

// A name file: record 1 the next free record as text (by default the one
// after the names), record 2 as given, then one 20-character name per
// record.
inline std::string NameFile(const std::vector<std::string>& names, const std::string& record2 = "",
                            const std::string& record1 = "") {
  std::string first = record1.empty() ? " " + std::to_string(names.size() + 3) : record1;
  std::string bytes = Pad(first, 20) + Pad(record2, 20);
  for (const auto& name : names) bytes += Pad(name, 20);
  return bytes;
}

// A checking-file record of `kind` with its amount (double at 11), link
// mark (44), entry order (double at 45) and sub-account (byte at 62); date
// 1/5/03, flags "N", blank remark, the other bytes 0.
inline std::string EntryRecordBytes(char kind, double amount, int subAccount, char link = '*',
                                    double seqNo = 0) {
  std::string bytes(64, '\0');
  bytes[0] = kind;
  bytes[1] = 1;
  bytes[2] = 5;
  bytes[3] = 3;
  bytes[4] = 'N';
  bytes[5] = 'N';
  PutLittleEndian(bytes, 11, std::bit_cast<uint64_t>(amount), 8);
  bytes.replace(19, 25, Pad("", 25));
  bytes[44] = link;
  PutLittleEndian(bytes, 45, std::bit_cast<uint64_t>(seqNo), 8);
  bytes[61] = 'N';
  bytes[62] = static_cast<char>(subAccount);
  return bytes;
}

}  // namespace testdata
