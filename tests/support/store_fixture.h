#pragma once
// Helpers of the file-layer tests: a fresh data directory per test and raw
// record access to file bytes that does not go through the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "state/runstate.h"
#include "platform/files.h"
#include "store/entryfiles.h"
#include "tests/support/headless.h"
#include "tests/support/data_dir.h"

namespace testdata {

using Bytes = std::vector<uint8_t>;

inline Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::string text = testing_support::ReadFileBytes(path);
  return Bytes(text.begin(), text.end());
}

// The bytes of record `recordNo` (1 = first) of `size` bytes; empty when
// the file is shorter.
inline Bytes RecordOf(const Bytes& file, size_t recordNo, size_t size = 64) {
  size_t from = (recordNo - 1) * size;
  if (file.size() < from + size) return {};
  return Bytes(file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(from + size));
}

// Places `record` at record `recordNo` of `file`, growing it with zeros.
inline void PutRecord(Bytes& file, size_t recordNo, const Bytes& record) {
  size_t from = (recordNo - 1) * record.size();
  if (file.size() < from + record.size()) file.resize(from + record.size(), 0);
  std::copy(record.begin(), record.end(), file.begin() + static_cast<long>(from));
}

inline void Put(Bytes& b, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) b[at + i] = static_cast<uint8_t>(text[i]);
}

inline void Put(Bytes& b, size_t at, std::initializer_list<uint8_t> values) {
  for (uint8_t v : values) b[at++] = v;
}

// The names in a directory, sorted.
inline std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A check of 25.00 dated 1/5/03, check number 101, group 2, "Grocer",
// nothing attached, written first at file record 3, sub-account 1; the
// reserved bytes hold a pattern so that keeping them can be seen.
inline Bytes CheckRecordBytes() {
  Bytes b(64, 0);
  Put(b, 0, "C");
  Put(b, 1, {1, 5, 3});
  Put(b, 4, "NN");
  Put(b, 6, {0x00, 0x00, 0xCA, 0x42});  // 101.0f = 0x42CA0000
  Put(b, 10, {2});
  Put(b, 11, {0, 0, 0, 0, 0, 0, 0x39, 0x40});  // 25.0 = 0x4039000000000000
  Put(b, 19, "Grocer                   ");
  Put(b, 44, "*");
  Put(b, 45, {0, 0, 0, 0, 0, 0, 0x08, 0x40});  // 3.0 = 0x4008000000000000
  Put(b, 53, {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8});
  Put(b, 61, "N");
  Put(b, 62, {1});
  Put(b, 63, {0x7F});
  return b;
}

// Base of the file-layer tests: a clean run state, the headless console
// with no keys (a message box waiting for a key ends the test; tests that
// expect one start the console again with a key) and a fresh data
// directory.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::StartWithKeys("");  // also closes files and clears injected faults
    dataPath_ = DataDir().path();
  }
  // The path of `name` in the test's data directory.
  std::string Path(const std::string& name) const { return dataPath_ + name; }
  const std::string& DataPath() const { return dataPath_; }

 private:
  std::string dataPath_;
};

}  // namespace testdata
