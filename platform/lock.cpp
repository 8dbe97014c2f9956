#include "platform/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

int lockFd = -1;              // the held lock's descriptor
bool readOnlyChoice = false;  // running read-only by the user's choice
std::optional<std::string> keptConfig;  // the CONFIG.PW7 text of a read-only run

// Opened without following a link and without waiting (a FIFO in its
// place), for reading and writing where the directory allows it.
int OpenLockFile(const std::string& path, bool& writable) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | kFlags);
  }
  return fd;
}

bool SameFile(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// "<pid> <program>" on the file's first line.
LockHolder ReadHolder(int fd) {
  char text[256];
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  LockHolder holder;
  if (got <= 0) return holder;
  text[got] = '\0';
  char* rest = nullptr;
  holder.pid = std::strtol(text, &rest, 10);
  if (holder.pid < 0) holder.pid = 0;
  std::string program = rest;
  program = program.substr(0, program.find_first_of("\r\n"));
  const size_t start = program.find_first_not_of(' ');
  holder.program = start == std::string::npos ? "" : program.substr(start);
  return holder;
}

void WriteHolder(int fd, const std::string& program) {
  const std::string text = std::to_string(static_cast<long>(::getpid())) + " " + program + "\n";
  // Best effort: the lock holds without its note.
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    (void)written;
  }
}

void Release() {
  if (lockFd >= 0) ::close(lockFd);
  lockFd = -1;
}

}  // namespace

LockOutcome LockDirectory(const std::string& dir, const std::string& program, LockHolder& holder) {
  holder = LockHolder{};
  const std::string path = dir + kLockFileName;
  if (lockFd >= 0 && SameFile(lockFd, path)) {
    WriteHolder(lockFd, program);
    return LockOutcome::Taken;
  }
  Release();
  bool writable = true;
  const int fd = OpenLockFile(path, writable);
  if (fd < 0) {
    // A link or other file in the lock file's place is never followed:
    // nobody can be told apart from a holder then.
    if (errno == ELOOP) return LockOutcome::HeldElsewhere;
    return LockOutcome::NoLockFile;
  }
  if (!IsRegularFile(fd)) {
    ::close(fd);
    return LockOutcome::HeldElsewhere;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) holder = ReadHolder(fd);
    ::close(fd);
    // A file system without locks (ENOLCK) cannot be locked by anyone.
    return error == EWOULDBLOCK ? LockOutcome::HeldElsewhere : LockOutcome::NoLockFile;
  }
  lockFd = fd;
  if (writable) WriteHolder(fd, program);
  return LockOutcome::Taken;
}

void UnlockDirectory() {
  Release();
  readOnlyChoice = false;
}

bool HoldsDirectoryLock() { return lockFd >= 0; }

void MarkReadOnlyChoice() {
  Release();
  readOnlyChoice = true;
}

HandedOn TakeHandedOnLock() {
  const char* value = std::getenv(kHandedOnLockVariable);
  const std::string text = value == nullptr ? "" : value;
  ::unsetenv(kHandedOnLockVariable);
  if (text == "-") {
    MarkReadOnlyChoice();
    return HandedOn::ReadOnly;
  }
  char* end = nullptr;
  const long fd = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || fd <= STDERR_FILENO || fd > 1 << 20) return HandedOn::Nothing;
  const int handed = static_cast<int>(fd);
  // Only an open regular file that this process can lock at once is taken:
  // the descriptor handed on holds its lock already.
  if (::fcntl(handed, F_GETFD) < 0 || !IsRegularFile(handed) ||
      ::flock(handed, LOCK_EX | LOCK_NB) != 0)
    return HandedOn::Nothing;
  ::fcntl(handed, F_SETFD, FD_CLOEXEC);
  Release();
  lockFd = handed;
  readOnlyChoice = false;
  return HandedOn::Lock;
}

void KeepConfigText(const std::string& text) { keptConfig = text; }

void ForgetConfigText() { keptConfig.reset(); }

bool KeptConfigText(std::string& text) {
  if (const char* handed = std::getenv(kHandedOnConfigVariable)) {
    keptConfig = handed;
    ::unsetenv(kHandedOnConfigVariable);
  }
  if (!keptConfig) return false;
  text = *keptConfig;
  return true;
}

void PrepareHandOver() {
  ::unsetenv(kHandedOnConfigVariable);
  if (lockFd >= 0) {
    ::fcntl(lockFd, F_SETFD, 0);
    ::setenv(kHandedOnLockVariable, std::to_string(lockFd).c_str(), 1);
  } else if (readOnlyChoice) {
    ::setenv(kHandedOnLockVariable, "-", 1);
    if (keptConfig) ::setenv(kHandedOnConfigVariable, keptConfig->c_str(), 1);
  } else {
    ::unsetenv(kHandedOnLockVariable);
  }
}

void UndoHandOver() {
  if (lockFd >= 0) ::fcntl(lockFd, F_SETFD, FD_CLOEXEC);
  ::unsetenv(kHandedOnLockVariable);
  ::unsetenv(kHandedOnConfigVariable);
}

}  // namespace platform
