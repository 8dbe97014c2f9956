#pragma once
// A stand-in print spooler for the printer tests: a shell script named lp
// (or lpr) in a test's own directory, put first on PATH while a PathSetTo
// lives.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/data_dir.h"

namespace testdata {

inline void WriteScript(const std::string& path, const std::string& body) {
  WriteFileText(path, "#!/bin/sh\n" + body + "\n");
  chmod(path.c_str(), 0755);
}

// PATH is the test's own directory while the object lives.
struct PathSetTo {
  std::string saved;
  explicit PathSetTo(const std::string& directory) {
    const char* old = std::getenv("PATH");
    saved = old != nullptr ? old : "";
    setenv("PATH", directory.c_str(), 1);
  }
  ~PathSetTo() { setenv("PATH", saved.c_str(), 1); }
  PathSetTo(const PathSetTo&) = delete;
  PathSetTo& operator=(const PathSetTo&) = delete;
};

}  // namespace testdata
