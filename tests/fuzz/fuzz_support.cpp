/*
 * Gives the fuzz targets a scratch directory and the checks made on it afterwards. A target starts
 * in the emptied directory, writes its input there, takes a snapshot, runs a reader and compares
 * the directory with that snapshot. The snapshot has to come after the input is written, or the
 * input itself would count as a new file. A broken check ends the process through Fail.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/wiring.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/entryfiles.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {
// One directory per process, removed at exit.
struct FuzzRoot {
  std::string path;
  FuzzRoot() {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string and holds
    // the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "pennwise-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a temporary directory");
    path = pattern + "/";
  }
  ~FuzzRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

const std::string& Root() {
  // Made on the first call and reused by later inputs in the same process.
  static FuzzRoot root;
  return root.path;
}
}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  // abort skips static destructors, so the scratch directory stays on disk after a failed check.
  std::abort();
}

std::string StartInFreshDirectory(const std::string& keys) {
  const std::string& dir = Root();
  std::error_code ignored;
  // Only the contents go; the directory itself stays, as it may already be the working directory.
  for (const auto& entry : fs::directory_iterator(dir, ignored)) fs::remove_all(entry.path(), ignored);
  if (chdir(dir.c_str()) != 0) Fail("cannot enter the fuzz directory");
  frame::ResetProgram();
  platform::StartHeadless(keys);
  state::G.DataPath = dir;
  state::G.StartDirectory = dir;
  return dir;
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ignored)) {
    std::string name = fs::relative(entry.path(), dir, ignored).string();
    if (entry.is_directory(ignored)) {
      // The slash keeps a directory distinct from an empty file of the same name.
      files[name + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write " + path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void RequireUnchanged(const std::string& dir, const std::map<std::string, std::string>& before) {
  auto after = Snapshot(dir);
  for (const auto& [name, bytes] : after) {
    auto old = before.find(name);
    // Fail never returns, so `old` is valid on the next line.
    if (old == before.end()) Fail("reading made the file " + name);
    if (old->second != bytes) Fail("reading changed the file " + name);
  }
  // The first pass sees only names that still exist; a deleted file shows up only here.
  for (const auto& [name, bytes] : before)
    if (after.count(name) == 0) Fail("reading removed the file " + name);
}

void RequireNoLeakedFiles() {
  // The channels stay open between operations by design; any handle left
  // once they are closed was opened outside them and lost.
  store::CloseAllFiles();
  Require(platform::OpenFileCount() == 0, "a file handle was left open");
}

}  // namespace fuzz
