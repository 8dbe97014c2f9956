#pragma once
// Permissions do not hold for root: a test of a directory the program may
// not change looks at it as the unprivileged user "nobody" for as long as
// an AsUnprivilegedUser lives.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class AsUnprivilegedUser {
 public:
  AsUnprivilegedUser() {
    if (geteuid() != 0) return;
    switched_ = setegid(65534) == 0 && seteuid(65534) == 0;
  }
  ~AsUnprivilegedUser() {
    if (!switched_) return;
    if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

 private:
  bool switched_ = false;
};

// Makes `dir` (ending in "/") and its files readable but not writable by
// anyone, and lets the other user through the directories above it (up to
// the temporary directory).
inline void MakeReadOnlyForEveryone(const std::string& dir) {
  namespace fs = std::filesystem;
  for (fs::path p = fs::path(dir).parent_path(); p != p.root_path() && p.has_parent_path();
       p = p.parent_path()) {
    if (p == fs::temp_directory_path()) break;
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                           fs::perms::group_read | fs::perms::others_read);
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      fs::permissions(entry.path(),
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace testing_support
