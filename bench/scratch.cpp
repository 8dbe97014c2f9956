/*
 * Hands out per-process scratch directories, clearing each on its first request, and keeps their
 * paths in one set that an exit handler walks to delete them.
 */
#include "bench/scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace bench {
namespace {

std::set<std::string>& Made() {
  static std::set<std::string> made;
  return made;
}

void RemoveMade() {
  std::error_code ignored;
  for (const std::string& dir : Made()) std::filesystem::remove_all(dir, ignored);
}

}  // namespace

std::string ScratchDirectory(const std::string& name, bool empty) {
  namespace fs = std::filesystem;
  const std::string dir =
      (fs::temp_directory_path() / ("pennwise_" + name + "_" + std::to_string(::getpid())))
          .string() +
      "/";
  // Calling Made() here builds the set before the handler is registered, so at exit the handler
  // runs before the set is destroyed.
  if (Made().empty()) std::atexit(RemoveMade);
  const bool first = Made().insert(dir).second;
  if (first || empty) fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace bench
