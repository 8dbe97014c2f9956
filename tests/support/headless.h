#pragma once
// Helpers for tests that drive screens through the headless backend.
#include <string>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "platform/console.h"

namespace testing_support {

// Resets the run state and starts the headless backend with `keys`.
inline void StartWithKeys(const std::string& keys, const std::string& date = "01-05-2003",
                          const std::string& time = "10:30:00") {
  frame::ResetProgram();
  platform::StartHeadless(keys, date, time);
}

// Runs `body` until it returns or the key script runs out. Returns true when
// the body returned by itself.
template <typename Body>
bool RunUntilKeysEnd(Body&& body) {
  try {
    body();
    return true;
  } catch (const platform::ScriptEnded&) {
    return false;
  }
}

// Columns first..last of a screen row, as UTF-8.
std::string ScreenText(int row, int first, int last);

// A fresh empty temporary directory, ending in "/"; removed with the process.
std::string TempDirectory();

}  // namespace testing_support

namespace testing_support {

// Makes `dir` the current directory for the life of the object (the program
// keeps CONFIG.PW7 and, with an empty data path, its data where it starts).
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::string& dir);
  ~ScopedDirectory();
  ScopedDirectory(const ScopedDirectory&) = delete;
  ScopedDirectory& operator=(const ScopedDirectory&) = delete;

 private:
  std::string previous_;
};

// Whole-file helpers for checking what the program wrote.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace testing_support
