#pragma once
// A fresh data directory for a test, and whole-file text helpers.
#include <string>

#include "state/runstate.h"
#include "tests/support/headless.h"

namespace testdata {

// A fresh directory that becomes state::G.DataPath (ending in "/"); it is
// removed with the test process.
class DataDir {
 public:
  DataDir() : path_(testing_support::TempDirectory()) { state::G.DataPath = path_; }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

inline void WriteFileText(const std::string& path, const std::string& text) {
  testing_support::WriteFileBytes(path, text);
}

inline std::string ReadFileText(const std::string& path) {
  return testing_support::ReadFileBytes(path);
}

}  // namespace testdata
