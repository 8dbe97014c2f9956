/*
 * Gives tests their view of the outside world: screen cells as text, scratch directories, a
 * temporary change of current directory, and whole files as raw bytes. Scratch directories share
 * one root, created on first request and deleted at process exit. File contents pass through
 * unconverted, so tests can compare records by offset.
 */
#include "tests/support/headless.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "store/backups.h"

namespace testing_support {

// Both ends count: columns 33 to 55 give 23 cells, though possibly more bytes, since a non-ASCII
// character takes several in UTF-8.
std::string ScreenText(int row, int first, int last) {
  std::string text;
  for (int col = first; col <= last; ++col)
    platform::AppendUtf8(text, platform::Cp437ToUnicode(platform::GetCell(row, col).ch));
  return text;
}

namespace {
// The day's backup would add its folder and its file operations to every
// test that writes data; the tests of the backups turn it on themselves.
[[maybe_unused]] const bool kAutomaticBackupsOff = (store::EnableAutomaticBackups(false), true);

struct TempRoot {
  std::filesystem::path root;
  TempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pennwise-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) root = buffer.data();
  }
  ~TempRoot() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
};
}  // namespace

std::string TempDirectory() {
  static TempRoot temp;
  static int counter = 0;
  // The counter keeps directories apart within a process: the first call gets 1/, the second 2/.
  auto dir = temp.root / std::to_string(++counter);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

}  // namespace testing_support

#include <fstream>
#include <iterator>

namespace testing_support {

ScopedDirectory::ScopedDirectory(const std::string& dir)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

ScopedDirectory::~ScopedDirectory() {
  // The error code keeps a failed return from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

// A file that cannot be opened reads as empty; FileExists tells a missing one apart.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace testing_support
