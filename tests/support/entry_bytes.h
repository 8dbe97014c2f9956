#pragma once
// Transaction files of entry records (EntryBytes, entry_layout.h) for the
// sort and bill tests, and their records read back by offset.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/record_bytes.h"

namespace testdata {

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
