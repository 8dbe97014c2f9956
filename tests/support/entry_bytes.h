#pragma once
// Transaction records laid out byte by byte for the sort and bill tests, by
// offset and without the code under test, and read back the same way.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/record_bytes.h"

namespace testdata {

// The fields a test sets; the rest of the 64 bytes are zero.
struct EntryDraft {
  char kind = 'C';
  int month = 1, day = 5, year = 3;
  char tax = 'N', clear = 'N';
  float checkNo = 0;
  int group = 1;
  double amount = 10;
  std::string remark;
  char link = '*';
  double seq = 0;
  int sub = 1;
};

// 0 kind, 1..3 date, 4 tax, 5 clear, 6 check number (single), 10 group,
// 11 amount (double), 19 remark (25), 44 link, 45 SeqNo (double),
// 61 write-check, 62 sub-account.
inline std::string EntryBytes(const EntryDraft& s) {
  std::string r(64, '\0');
  r[0] = s.kind;
  r[1] = static_cast<char>(s.month);
  r[2] = static_cast<char>(s.day);
  r[3] = static_cast<char>(s.year);
  r[4] = s.tax;
  r[5] = s.clear;
  PutLittleEndian(r, 6, std::bit_cast<uint32_t>(s.checkNo), 4);
  r[10] = static_cast<char>(s.group);
  PutLittleEndian(r, 11, std::bit_cast<uint64_t>(s.amount), 8);
  std::string remark = s.remark.substr(0, 25);
  remark.resize(25, ' ');
  r.replace(19, 25, remark);
  r[44] = s.link;
  PutLittleEndian(r, 45, std::bit_cast<uint64_t>(s.seq), 8);
  r[61] = 'N';
  r[62] = static_cast<char>(s.sub);
  return r;
}

// A transaction file: records 1 and 2 reserved (record 1 marked so that
// its copy can be seen), then the records.
inline std::string EntryFile(const std::vector<EntryDraft>& records) {
  std::string bytes = std::string(64, '\x11') + std::string(64, '\0');
  for (const EntryDraft& draft : records) bytes += EntryBytes(draft);
  return bytes;
}

// Record n (1 = first) of file bytes; empty when the file is shorter.
inline std::string RecordAt(const std::string& file, int n) {
  size_t at = static_cast<size_t>(n - 1) * 64;
  return file.size() >= at + 64 ? file.substr(at, 64) : std::string();
}

inline std::string RemarkOf(const std::string& record) {
  std::string remark = record.substr(19, 25);
  return remark.substr(0, remark.find_last_not_of(' ') + 1);
}
inline double SeqOf(const std::string& record) {
  return std::bit_cast<double>(GetLittleEndian(record, 45, 8));
}

// The remarks of records 3.. of a file, in file order.
inline std::vector<std::string> Remarks(const std::string& file) {
  std::vector<std::string> remarks;
  for (size_t at = 128; at + 64 <= file.size(); at += 64)
    remarks.push_back(RemarkOf(file.substr(at, 64)));
  return remarks;
}

}  // namespace testdata
