#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/writeall.h"

namespace platform {
namespace {

// Open descriptors by handle; a closed slot holds -1 and is reused. A
// record file opened while it does not exist yet holds kNotCreated, and its
// path waits in `notCreated` until the first write makes the file.
constexpr int kNotCreated = -2;
std::vector<int> descriptors;
std::vector<std::string> notCreated;

// Set when a record file had to be opened for reading only.
bool openedReadOnly = false;

// An injected fault: after `skip` operations of its kind that go through,
// the next `count` fail with `number`.
struct Fault {
  int number = 0;
  int skip = 0;
  int count = 0;
  FaultOn on = FaultOn::AnyOperation;
};
Fault fault;
const char* lastFaulted = "";
// Operations still to go before an injected crash; -1 for none.
int crashSkip = -1;

// Whether an operation changes what is on the disk.
enum class Op { Reads, Changes };

// Counts one step towards an injected crash and kills the process when it
// is reached.
void CrashPoint() {
  if (crashSkip >= 0 && crashSkip-- == 0) ::raise(SIGKILL);
}

// The error number of an injected fault for this operation, or 0. `what`
// names the operation for LastFaultedOperation.
int TakeFault(Op op, const char* what) {
  CrashPoint();
  if (fault.count <= 0) return 0;
  if ((fault.on == FaultOn::Changes && op != Op::Changes) ||
      (fault.on == FaultOn::Others && op != Op::Reads))
    return 0;
  if (fault.skip > 0) {
    --fault.skip;
    return 0;
  }
  --fault.count;
  lastFaulted = what;
  return fault.number;
}

int DescriptorOf(FileHandle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= descriptors.size()) return -1;
  return descriptors[static_cast<size_t>(handle)];
}

FileHandle AddDescriptor(int fd) {
  for (size_t i = 0; i < descriptors.size(); ++i) {
    if (descriptors[i] == -1) {
      descriptors[i] = fd;
      return static_cast<FileHandle>(i);
    }
  }
  descriptors.push_back(fd);
  notCreated.resize(descriptors.size());
  return static_cast<FileHandle>(descriptors.size() - 1);
}

// "dir/name" split at the last slash; the directory part keeps its slash
// ("" when the path has none).
std::string DirectoryPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A missing file is "file not found" when its directory is there and "path
// not found" when the directory itself is missing.
int NotFoundNumber(const std::string& path) {
  std::string dir = DirectoryPart(path);
  return DirectoryExists(dir.empty() ? "." : dir) ? err::kFileNotFound : err::kPathNotFound;
}


FileHandle AddNotCreated(const std::string& path) {
  FileHandle handle = AddDescriptor(kNotCreated);
  notCreated[static_cast<size_t>(handle)] = path;
  return handle;
}

// Opens `path` with `flags` without ever waiting: a FIFO or a device
// opened for reading would block until someone writes to it, and reading it
// would block again. Anything that is not a regular file is refused (a
// directory with EISDIR, the rest with ENXIO). Returns the descriptor, or -1
// with errno set.
int OpenRegular(const std::string& path, int flags, mode_t mode = 0666) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat info {};
  int e = ::fstat(fd, &info) != 0  ? errno
          : S_ISDIR(info.st_mode)  ? EISDIR
          : !S_ISREG(info.st_mode) ? ENXIO
                                   : 0;
  if (e == 0) return fd;
  ::close(fd);
  errno = e;
  return -1;
}

// Gives the file `fd` the permission bits of `like`.
int GiveModeOf(int fd, const struct stat& like) {
  return ::fchmod(fd, like.st_mode & 0777) == 0 ? 0 : errno;
}

// A file to be written anew, empty; -1 with errno set when it cannot be.
// A regular file (not a link) is removed and a new one made in its place
// with its permission bits: cutting a file back to nothing makes the file
// system deal with its pages first, which for a report of a few megabytes
// written again soon after took several milliseconds, and a new file costs
// none of that. Where that cannot be done (a directory that takes no
// removals, a name taken again meanwhile) the file is opened and cut back,
// once it is known to be a regular file.
int OpenToReplace(const std::string& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::unlink(path.c_str()) == 0) {
    int fd = OpenRegular(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd >= 0) {
      GiveModeOf(fd, old);  // the mode is kept where it can be; the text matters
      return fd;
    }
  }
  int fd = OpenRegular(path, O_WRONLY | O_CREAT);
  if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// A write that the file system refuses (read-only medium, no permission) is
// reported as the write-protected error, never passed over silently.
int WriteRefusedNumber(int errnoValue, const std::string& path) {
  switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS: return err::kBadFileMode;
    default: return ErrorNumberForPath(errnoValue, path);
  }
}

// Makes the file of a handle opened before it existed; 0 or the error number.
int CreateOnFirstWrite(FileHandle handle) {
  const std::string& path = notCreated[static_cast<size_t>(handle)];
  int fd = OpenRegular(path, O_RDWR | O_CREAT);
  if (fd < 0) return WriteRefusedNumber(errno, path);
  descriptors[static_cast<size_t>(handle)] = fd;
  notCreated[static_cast<size_t>(handle)].clear();
  return 0;
}

// A record file: read and write; for reading only where writing is refused
// (noted for TakeReadOnlyNotice); a missing one in an existing directory
// is opened as empty and made by its first write.
int OpenRecordFile(const std::string& actual, FileHandle& handle) {
  int fd = OpenRegular(actual, O_RDWR);
  struct stat link {};
  // (A link that leads nowhere is not a missing file: it fails as before.)
  if (fd < 0 && errno == ENOENT && ::lstat(actual.c_str(), &link) != 0) {
    std::string dir = DirectoryPart(actual);
    if (!DirectoryExists(dir)) return err::kPathNotFound;
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) openedReadOnly = true;
    handle = AddNotCreated(actual);
    return 0;
  }
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = OpenRegular(actual, O_RDONLY);
    if (fd >= 0) openedReadOnly = true;
    else errno = EACCES;
  }
  if (fd < 0) return ErrorNumberForPath(errno, actual);
  handle = AddDescriptor(fd);
  return 0;
}

// True when the file holds `bytes` at `offset`.
bool HoldsBytes(int fd, int64_t offset, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> there(bytes.size());
  return ::pread(fd, there.data(), there.size(), static_cast<off_t>(offset)) ==
             static_cast<ssize_t>(there.size()) &&
         there == bytes;
}

// Creates a temporary file beside `target` under a name nobody uses yet.
// O_EXCL with O_NOFOLLOW means a file or link planted under that name is
// never opened, truncated or written through. Returns the descriptor, or -1
// with errno set.
// The temporary file of WriteTextFileAtomic: the target's name + "." +
// process id + "-" + a counter + ".new".
constexpr std::string_view kTextTemporarySuffix = ".new";

int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                std::string(kTextTemporarySuffix);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string DirectoryName(const std::string& dir) { return dir.empty() ? "." : dir; }

std::string WithoutTrailingSlashes(std::string name) {
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

// The process id in a temporary name of CreateTemporaryBeside, or 0 when
// `name` is not one.
pid_t WriterOfTemporary(std::string_view name) {
  if (name.size() <= kTextTemporarySuffix.size() ||
      name.substr(name.size() - kTextTemporarySuffix.size()) != kTextTemporarySuffix)
    return 0;
  name.remove_suffix(kTextTemporarySuffix.size());
  const size_t dash = name.rfind('-');
  const size_t dot = name.rfind('.', dash);
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot + 1 >= dash ||
      dash + 1 >= name.size())
    return 0;
  auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::string_view pid = name.substr(dot + 1, dash - dot - 1);
  if (pid.size() > 9 || !digits(pid) || !digits(name.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// A starting point for temporary names that differs between processes and
// runs, so that two programs rarely try the same names.
uint32_t NameSeed() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks) ^ (static_cast<uint32_t>(::getpid()) << 12);
}

}  // namespace

int ErrorNumberFor(int errnoValue) {
  switch (errnoValue) {
    case 0: return 0;
    case ENOENT: return err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::kPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::kDiskFull;
    case ENAMETOOLONG:
    case EILSEQ:
    // No regular file: a FIFO, a device or a socket where a file should be.
    case ENXIO:
    case ENODEV:
      return err::kBadFileName;
    // An invalid argument is no bad name on this system (any byte but '/'
    // and NUL may be in one): it is an unexpected failure of the device.
    case EINVAL: return err::kDeviceIo;
    // A directory where a file should be, or a loop of links: the name does
    // not lead to a file. That is a file error, not a bad path (which would
    // empty the data path, and the files written next would land where the
    // program started).
    case EISDIR:
    case ELOOP:
      return err::kBadFileMode;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case EBADF: return err::kBadFileMode;
    case EIO: return err::kDeviceIo;
    default: return err::kDeviceIo;
  }
}

int ErrorNumberForPath(int errnoValue, const std::string& path) {
  return errnoValue == ENOENT ? NotFoundNumber(path) : ErrorNumberFor(errnoValue);
}

int OpenFile(const std::string& path, OpenMode mode, FileHandle& handle) {
  handle = -1;
  if (int injected = TakeFault(mode == OpenMode::Replace ? Op::Changes : Op::Reads, "open"))
    return injected;
  std::string actual = ResolveCase(path);
  if (mode == OpenMode::Records) {
    if (int failure = OpenRecordFile(actual, handle)) return failure;
  } else {
    int fd = mode == OpenMode::Read ? OpenRegular(actual, O_RDONLY) : OpenToReplace(actual);
    if (fd < 0) return ErrorNumberForPath(errno, actual);
    handle = AddDescriptor(fd);
  }
  return 0;
}

void CloseFile(FileHandle& handle) {
  int fd = DescriptorOf(handle);
  if (fd >= 0) ::close(fd);
  if (fd != -1) {
    descriptors[static_cast<size_t>(handle)] = -1;
    notCreated[static_cast<size_t>(handle)].clear();
  }
  handle = -1;
}

int ReadAt(FileHandle handle, int64_t offset, void* buffer, size_t size, size_t& got) {
  got = 0;
  int fd = DescriptorOf(handle);
  if (fd == -1) return err::kBadFileMode;
  if (int injected = TakeFault(Op::Reads, "read")) return injected;
  if (fd == kNotCreated) return 0;  // empty
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (got < size) {
    ssize_t done = ::pread(fd, bytes + got, size - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (done < 0) {
      if (errno == EINTR) continue;
      return ErrorNumberFor(errno);
    }
    if (done == 0) break;  // end of file
    got += static_cast<size_t>(done);
  }
  return 0;
}

int WriteAt(FileHandle handle, int64_t offset, const void* buffer, size_t size) {
  int fd = DescriptorOf(handle);
  if (fd == -1) return err::kBadFileMode;
  if (fd == kNotCreated) {
    if (int failure = CreateOnFirstWrite(handle)) return failure;
    fd = DescriptorOf(handle);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ErrorNumberFor(errno);
  // A file removed from its directory (the data directory deleted while the
  // program runs) still takes writes, and they would vanish with it.
  if (info.st_nlink == 0) return err::kPathNotFound;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // A record written over an old one can fail half way, too (an I/O error,
  // a disk that allocates anew on every write): keep the old bytes to put
  // back, so the record is the old one or the new one, never half of each.
  std::vector<uint8_t> old;
  if (offset < info.st_size) {
    old.resize(std::min(size, static_cast<size_t>(info.st_size - offset)));
    ssize_t got = ::pread(fd, old.data(), old.size(), static_cast<off_t>(offset));
    old.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }

  int failure = 0;
  if (int injected = TakeFault(Op::Changes, "write")) {
    // An injected failure lands part of the bytes first, as a disk that
    // fails in the middle of a write does.
    WriteAll(fd, bytes, size / 2, offset);
    failure = injected;
  } else if (int e = WriteAll(fd, bytes, size, offset)) {
    failure = e == EBADF ? err::kBadFileMode : WriteRefusedNumber(e, "");
  }
  if (failure == 0) return 0;
  // Cut the file back so that no part of the record stays behind the old
  // end, and put back what it covered before.
  struct stat after {};
  if (::fstat(fd, &after) == 0 && after.st_size > info.st_size &&
      ::ftruncate(fd, info.st_size) != 0)
    return err::kDeviceIo;
  if (!old.empty() && !HoldsBytes(fd, offset, old) &&
      WriteAll(fd, old.data(), old.size(), offset) != 0)
    return err::kDeviceIo;
  return failure;
}

int FileLength(FileHandle handle, int64_t& length) {
  length = 0;
  int fd = DescriptorOf(handle);
  if (fd == -1) return err::kBadFileMode;
  if (int injected = TakeFault(Op::Reads, "length")) return injected;
  if (fd == kNotCreated) {
    // Another program may have made the file since it was opened here: its
    // length is then that file's, and the writes go into it.
    const std::string& path = notCreated[static_cast<size_t>(handle)];
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    descriptors[static_cast<size_t>(handle)] = fd;
    notCreated[static_cast<size_t>(handle)].clear();
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ErrorNumberFor(errno);
  length = static_cast<int64_t>(info.st_size);
  return 0;
}

int SyncFile(FileHandle handle) {
  int fd = DescriptorOf(handle);
  if (fd == -1) return err::kBadFileMode;
  if (int injected = TakeFault(Op::Changes, "sync")) return injected;
  if (fd == kNotCreated) return 0;
  return ::fsync(fd) == 0 ? 0 : ErrorNumberFor(errno);
}

namespace {

// The first `most` bytes of the file `path` (all of a shorter one).
int ReadUpTo(const std::string& path, std::string& contents, size_t most) {
  contents.clear();
  if (int injected = TakeFault(Op::Reads, "text read")) return injected;
  std::string actual = ResolveCase(path);
  int fd = OpenRegular(actual, O_RDONLY);
  if (fd < 0) return ErrorNumberForPath(errno, actual);
  int e = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    e = errno;
  } else {
    contents.reserve(std::min(static_cast<size_t>(std::max<off_t>(info.st_size, 0)), most));
    char block[65536];
    while (contents.size() < most) {
      size_t wanted = std::min(sizeof block, most - contents.size());
      ssize_t done = ::read(fd, block, wanted);
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) e = errno;
      if (done <= 0) break;
      contents.append(block, static_cast<size_t>(done));
    }
  }
  ::close(fd);
  if (e != 0) contents.clear();
  return ErrorNumberFor(e);
}

}  // namespace

int ReadTextFile(const std::string& path, std::string& contents, size_t limit) {
  // One byte beyond the limit tells a file that fills it from a longer one.
  int e = ReadUpTo(path, contents, limit + 1);
  if (contents.size() > limit) {
    contents.resize(limit);
    size_t lastLineEnd = contents.find_last_of('\n');
    if (lastLineEnd != std::string::npos) contents.resize(lastLineEnd + 1);
  }
  return e;
}

int ReadWholeFile(const std::string& path, std::string& contents, size_t limit, bool& tooLong) {
  int e = ReadUpTo(path, contents, limit + 1);
  tooLong = contents.size() > limit;
  if (tooLong) contents.clear();
  return e;
}

int WriteTextFileAtomic(const std::string& path, const std::string& contents) {
  if (int injected = TakeFault(Op::Changes, "text write")) return injected;
  std::string target = ResolveCase(path);
  std::string temporary;
  int fd = CreateTemporaryBeside(target, temporary);
  if (fd < 0) return ErrorNumberForPath(errno, target);
  // Each step below is a point an injected crash can fall on, so that a
  // crash test sees the temporary file written, flushed and renamed.
  CrashPoint();
  // The file replaced keeps its permissions (a new one follows the umask).
  struct stat old {};
  int e = ::stat(target.c_str(), &old) == 0 ? GiveModeOf(fd, old) : 0;
  if (e == 0) e = WriteAll(fd, contents.data(), contents.size(), 0);
  CrashPoint();
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  CrashPoint();
  if (e == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temporary.c_str());
    return ErrorNumberFor(e);
  }
  CrashPoint();
  // Make the rename itself durable.
  std::string dir = DirectoryPart(target);
  int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return 0;
}

void RemoveTextFileLeftovers(const std::string& dir) {
  DIR* listing = ::opendir(DirectoryName(dir).c_str());
  if (listing == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(listing)) {
    const pid_t writer = WriterOfTemporary(entry->d_name);
    if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH) leftovers.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  for (const std::string& name : leftovers) ::unlink((dir + name).c_str());
}

int DeleteFile(const std::string& path) {
  if (int injected = TakeFault(Op::Changes, "delete")) return injected;
  std::string actual = ResolveCase(path);
  return ::unlink(actual.c_str()) == 0 ? 0 : ErrorNumberForPath(errno, actual);
}

int RenameFile(const std::string& from, const std::string& to) {
  if (int injected = TakeFault(Op::Changes, "rename")) return injected;
  std::string source = ResolveCase(from);
  std::string target = ResolveCase(to);
  return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : ErrorNumberForPath(errno, source);
}

int CreateNewFile(const std::string& path, FileHandle& handle) {
  handle = -1;
  if (int injected = TakeFault(Op::Changes, "create")) return injected;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorNumberForPath(errno, path);
  handle = AddDescriptor(fd);
  return 0;
}

int CreateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                     const std::string& modeOf, FileHandle& handle, std::string& name) {
  handle = -1;
  name.clear();
  if (int injected = TakeFault(Op::Changes, "create")) return injected;
  const int digits = prefix.size() < 8 ? 8 - static_cast<int>(prefix.size()) : 1;
  const uint32_t mask = digits >= 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1;
  static uint32_t next = NameSeed();
  struct stat like {};
  bool copyMode = !modeOf.empty() && ::stat(ResolveCase(modeOf).c_str(), &like) == 0;

  for (int attempt = 0; attempt < 100; ++attempt) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%0*X", digits, static_cast<unsigned>(next++ & mask));
    std::string candidate = prefix + hex + suffix;
    std::string path = dir + candidate;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return ErrorNumberForPath(errno, path);
    if (int e = copyMode ? GiveModeOf(fd, like) : 0) {
      ::close(fd);
      ::unlink(path.c_str());
      return ErrorNumberFor(e);
    }
    handle = AddDescriptor(fd);
    name = candidate;
    return 0;
  }
  return ErrorNumberFor(EEXIST);
}

int SyncDirectory(const std::string& dir) {
  if (int injected = TakeFault(Op::Changes, "directory sync")) return injected;
  std::string name = DirectoryName(dir);
  int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? err::kPathNotFound : ErrorNumberFor(errno);
  int e = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Some file systems cannot flush a directory; their renames are then as
  // safe as they can be made.
  if (e == EINVAL) e = 0;
  return ErrorNumberFor(e);
}

int MakeDirectory(const std::string& path, const std::string& noWiderThan) {
  if (int injected = TakeFault(Op::Changes, "make directory")) return injected;
  std::string name = WithoutTrailingSlashes(path);
  mode_t mode = 0777;
  struct stat bound {};
  if (!noWiderThan.empty() && ::stat(DirectoryName(noWiderThan).c_str(), &bound) == 0)
    mode &= bound.st_mode;
  if (::mkdir(name.c_str(), mode) == 0) return 0;
  if (errno != EEXIST) return ErrorNumberForPath(errno, name);
  // Only a real directory counts as there already: a link would lead the
  // files put in it somewhere else.
  struct stat there {};
  if (::lstat(name.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) return 0;
  return ErrorNumberFor(S_ISLNK(there.st_mode) ? ELOOP : EEXIST);
}

int MakeDirectoryPath(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  for (size_t at = name.find('/', 1); at != std::string::npos; at = name.find('/', at + 1)) {
    const std::string level = name.substr(0, at);
    if (DirectoryExists(level)) continue;
    if (int number = MakeDirectory(level)) return number;
  }
  return MakeDirectory(name);
}

int RemoveDirectory(const std::string& path) {
  if (int injected = TakeFault(Op::Changes, "remove directory")) return injected;
  std::string name = WithoutTrailingSlashes(path);
  return ::rmdir(name.c_str()) == 0 ? 0 : ErrorNumberForPath(errno, name);
}

int RemoveFolderOfFiles(const std::string& path, std::vector<std::string>& linksLeft) {
  const std::string name = WithoutTrailingSlashes(path);
  if (int injected = TakeFault(Op::Reads, "list")) return injected;
  const std::string parentName = DirectoryName(DirectoryPart(name));
  const int parent = ::open(parentName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return ErrorNumberForPath(errno, parentName);
  const std::string leaf = NamePart(name);
  const int folder =
      ::openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    const int e = errno;
    struct stat entry {};
    if (::fstatat(parent, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode))
      linksLeft.push_back(name);
    ::close(parent);
    return ErrorNumberForPath(e, name);
  }
  std::vector<std::string> files;
  const int listed = ::dup(folder);
  if (DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed)) {
    while (const dirent* entry = ::readdir(listing)) {
      struct stat info {};
      if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(info.st_mode))
        files.emplace_back(entry->d_name);
      else if (S_ISLNK(info.st_mode))
        linksLeft.push_back(name + "/" + entry->d_name);
    }
    ::closedir(listing);
  } else if (listed >= 0) {
    ::close(listed);
  }
  int number = 0;
  for (const std::string& file : files) {
    if (number == 0) number = TakeFault(Op::Changes, "delete");
    if (number == 0 && ::unlinkat(folder, file.c_str(), 0) != 0) number = ErrorNumberFor(errno);
  }
  ::close(folder);
  if (number == 0) number = TakeFault(Op::Changes, "remove directory");
  if (number == 0 && ::unlinkat(parent, leaf.c_str(), AT_REMOVEDIR) != 0)
    number = ErrorNumberForPath(errno, name);
  ::close(parent);
  return number;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(WithoutTrailingSlashes(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsRealSubfolder(const std::string& dir, const std::string& folder) {
  const std::string name = WithoutTrailingSlashes(folder);
  if (name.empty() || name.find('/') != std::string::npos) return false;
  const int parent = ::open(DirectoryName(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return false;
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(parent);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int CopyFile(const std::string& from, const std::string& to) {
  FileHandle in = -1;
  if (int injected = TakeFault(Op::Reads, "open")) return injected;
  const std::string source = ResolveCase(from);
  const int inFd = OpenRegular(source, O_RDONLY | O_NOFOLLOW);
  if (inFd < 0) return ErrorNumberForPath(errno, source);
  in = AddDescriptor(inFd);
  FileHandle out = -1;
  if (int number = CreateNewFile(to, out)) {
    CloseFile(in);
    return number;
  }
  // The copy is as private as the file copied.
  struct stat like {};
  const int modeFailure = ::fstat(inFd, &like) == 0 ? GiveModeOf(DescriptorOf(out), like) : errno;
  if (modeFailure != 0) {
    const int number = ErrorNumberFor(modeFailure);
    CloseFile(in);
    CloseFile(out);
    ::unlink(to.c_str());
    return number;
  }
  std::vector<uint8_t> block(64 * 1024);
  int64_t offset = 0;
  int number = 0;
  for (;;) {
    size_t got = 0;
    number = ReadAt(in, offset, block.data(), block.size(), got);
    if (number != 0 || got == 0) break;
    number = WriteAt(out, offset, block.data(), got);
    if (number != 0) break;
    offset += static_cast<int64_t>(got);
  }
  if (number == 0) number = SyncFile(out);
  CloseFile(in);
  CloseFile(out);
  if (number != 0) ::unlink(to.c_str());
  return number;
}

int ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  if (int injected = TakeFault(Op::Reads, "list")) return injected;
  DIR* listing = ::opendir(DirectoryName(dir).c_str());
  if (listing == nullptr) return errno == ENOENT ? err::kPathNotFound : ErrorNumberFor(errno);
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(listing);
  return 0;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(ResolveCase(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string LocalPath(const std::string& dosPath) {
  std::string path = dosPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string ResolveCase(const std::string& path) {
  std::string name = NamePart(path);
  if (name.empty()) return path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return path;  // the exact name wins

  std::string dir = DirectoryPart(path);
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return path;
  // Several names may differ only in case; take the first in byte order so
  // the choice does not depend on the order of the directory.
  std::string found;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view candidate(entry->d_name);
    if (candidate.size() == name.size() && ::strcasecmp(entry->d_name, name.c_str()) == 0 &&
        (found.empty() || candidate < found))
      found = candidate;
  }
  ::closedir(listing);
  return found.empty() ? path : dir + found;
}

bool TakeReadOnlyNotice() {
  bool notice = openedReadOnly;
  openedReadOnly = false;
  return notice;
}

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void InjectFileFault(int errorNumber, int skip, int count, FaultOn on) {
  fault = Fault{errorNumber, skip, count, on};
}

std::string LastFaultedOperation() { return lastFaulted; }

int PendingFileFaults() { return fault.count; }

void CrashAtFileOperation(int skip) { crashSkip = skip; }

void CrashAtFileOperationFromEnvironment() {
  const char* value = std::getenv(kCrashAtFileOperationVariable);
  if (value == nullptr || *value == '\0') return;
  char* end = nullptr;
  long skip = std::strtol(value, &end, 10);
  if (*end == '\0' && skip >= 0 && skip <= 1000000000L) CrashAtFileOperation(static_cast<int>(skip));
}

void HandCrashPointOn() {
  if (crashSkip >= 0) ::setenv(kCrashAtFileOperationVariable, std::to_string(crashSkip).c_str(), 1);
}

int OpenFileCount() {
  int count = 0;
  for (int fd : descriptors)
    if (fd != -1) ++count;
  return count;
}

int64_t FreeDiskBytes(const std::string& dir) {
  struct statvfs info {};
  if (::statvfs(dir.empty() ? "." : dir.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

}  // namespace platform
