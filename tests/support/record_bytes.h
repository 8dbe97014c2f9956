#pragma once
// Record bytes laid out by hand, by offset, for the tests: they build the
// fixtures and read results back without going through store/records, so a
// fault there cannot hide itself. Bytes are held in std::string, as the
// whole-file helpers of tests/support read and write them.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/entry_layout.h"

namespace testdata {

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
  return EntryBytes(
      {.kind = kind, .group = 0, .amount = amount, .link = link, .seq = seqNo, .sub = subAccount});
}

}  // namespace testdata
