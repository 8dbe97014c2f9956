#pragma once
// The operating system's files, as the program needs them: fixed-length
// record files read and written by position, small text files, deleting,
// renaming and looking names up without regard to letter case (data from a
// DOS disk comes in any case). Every function returns 0 on success or the
// program's error number for the failure (ErrorNumberFor below); callers hand
// that number to the error handler.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Error numbers the OS failures map to.
namespace err {
constexpr int kDeviceIo = 57, kDiskFull = 61, kPastEnd = 62, kBadFileName = 64,
              kTooManyFiles = 67, kPermission = 70, kFileNotFound = 53, kPathNotFound = 76,
              kBadFileMode = 54, kDiskNotReady = 71, kPrinterNotReady = 25,
              kBadRecordNumber = 63, kPathFileAccess = 75;
}
// True for the numbers that say a file is not there (file or path not
// found), as against one that is there but could not be read.
constexpr bool IsMissingFileNumber(int number) {
  return number == err::kFileNotFound || number == err::kPathNotFound;
}
// Maps an errno value to the error number shown to the user.
int ErrorNumberFor(int errnoValue);
// The same for a failure on `path`: a missing file is "file not found" (53)
// when its directory exists and "path not found" (76) when it does not.
int ErrorNumberForPath(int errnoValue, const std::string& path);

using FileHandle = int;  // -1 = not open

enum class OpenMode {
  // Read and write. Where writing is refused (a read-only directory or
  // medium) the file is opened for reading, and its writes fail with the
  // write-protected error. A missing file in an existing directory opens as
  // empty and is made by its first write, so looking at a directory leaves
  // no files in it.
  Records,
  Read,     // read only; missing is file-not-found
  Replace,  // write, starting empty (a new file in place of an old one)
};

// `path` is looked up case-insensitively within its directory first; a new
// file gets the name as given. Opening never waits, and what is not a
// regular file (a FIFO, a device, a socket) is refused as a bad file name
// (a directory as kBadFileMode). So are the text reads below.
int OpenFile(const std::string& path, OpenMode mode, FileHandle& handle);
void CloseFile(FileHandle& handle);  // sets handle to -1; closing -1 does nothing
// Reading, writing or measuring a handle that is not open (or writing one
// opened for reading) fails with kBadFileMode.
// Reads up to `size` bytes at `offset`; `got` receives how many were there
// (fewer at the end of the file, which is not an error).
int ReadAt(FileHandle handle, int64_t offset, void* buffer, size_t size, size_t& got);
// Writes all `size` bytes at `offset` or fails (a short write is disk full,
// and the file is cut back to its old length so no half record remains). A
// write the file system refuses is the write-protected error (kBadFileMode).
int WriteAt(FileHandle handle, int64_t offset, const void* buffer, size_t size);
// The length now (a file opened before it existed counts as empty until
// it is made, by this program or another).
int FileLength(FileHandle handle, int64_t& length);
// Flushes to the disk.
int SyncFile(FileHandle handle);

// Small text files (configuration, account names, report macros). Their
// layouts hold a few lines, so at most `limit` bytes are read: a file longer
// than that is taken up to its last whole line within the limit, and the
// rest counts as absent.
constexpr size_t kTextFileLimit = 8192;
int ReadTextFile(const std::string& path, std::string& contents, size_t limit = kTextFileLimit);
// The whole of a file that may be long (a bank's download), when it holds
// at most `limit` bytes; for a longer one `tooLong` is set and `contents`
// left empty, so that nothing is taken from a file read only in part.
int ReadWholeFile(const std::string& path, std::string& contents, size_t limit, bool& tooLong);
// Writes a new file beside the old one, flushes it and renames it over the
// old one, so a failure never leaves a half-written file. The file keeps
// its permissions; a new one gets those the umask allows.
int WriteTextFileAtomic(const std::string& path, const std::string& contents);
// Removes from `dir` ("" the current directory) the temporary files of
// WriteTextFileAtomic that a process killed while writing left behind (the
// temporary name carries the writer's process id; files of a process still
// running are kept). Errors are ignored: what cannot go now goes next time.
void RemoveTextFileLeftovers(const std::string& dir);

int DeleteFile(const std::string& path);  // a missing file is error 53
int RenameFile(const std::string& from, const std::string& to);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// The pieces of a crash-safe rewrite (store/rewrite.h). A directory is given
// as the data path is: "" for the current directory, else ending in "/".
//
// Creates `path` for reading and writing; fails when anything of that name
// exists already, and never follows a symbolic link.
int CreateNewFile(const std::string& path, FileHandle& handle);
// Creates a new file `prefix` + hex digits + `suffix` in `dir` (the digits
// fill the name up to 8 characters) under a name nobody uses yet; `name`
// receives its name without the directory. When the file `modeOf` (found
// in any letter case) exists, the new file gets its permission bits.
int CreateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                     const std::string& modeOf, FileHandle& handle, std::string& name);
// Flushes a directory to the disk: the files created, renamed and removed
// in it so far survive a crash.
int SyncDirectory(const std::string& dir);
// Creates the directory `path` (a trailing "/" is allowed); one that exists
// already is not an error, but a link of that name is. When `noWiderThan`
// names a directory, the new one allows no more than it does (a folder of
// copies is as private as the data directory).
int MakeDirectory(const std::string& path, const std::string& noWiderThan = "");
// The same for every level of `path` that is not there yet ("new/sub"
// makes "new", then "new/sub").
int MakeDirectoryPath(const std::string& path);
// Removes the empty directory `path` (a trailing "/" is allowed).
int RemoveDirectory(const std::string& path);
// Removes the folder `path` with the files in it, never following a link:
// the folder is opened from its parent's descriptor without following one,
// and each file goes by its entry (unlinkat). A link, the folder itself or
// one in it, is left where it is and its path added to `linksLeft`. What is
// not a regular file stays, and so does the folder then.
int RemoveFolderOfFiles(const std::string& path, std::vector<std::string>& linksLeft);
// Whether `path` (a trailing "/" is allowed) is a symbolic link.
bool IsSymbolicLink(const std::string& path);
// Whether `folder` (one name, a trailing "/" allowed) is a directory of its
// own in `dir` (a directory given as the data path), not a link to one:
// looked at from `dir`'s descriptor without following a link.
bool IsRealSubfolder(const std::string& dir, const std::string& folder);
// Copies the file `from` (found in any letter case) to the new file `to`,
// block by block, and flushes it; `to` must not exist yet. A link at
// `from` is not followed (kBadFileMode), and the copy gets the permissions
// of the file copied. A copy that fails part way is removed.
int CopyFile(const std::string& from, const std::string& to);
// The names in `dir` ("." and ".." left out), in no particular order.
int ListDirectory(const std::string& dir, std::vector<std::string>& names);

// A path as a DOS user writes it ("C:\PW7\DATA\") in this system's form:
// every backslash becomes a slash, so that no file is ever created with a
// backslash in its name. A drive letter stays (it names nothing here).
std::string LocalPath(const std::string& dosPath);

// The path of an existing file whose name matches `path`'s last component
// without regard to case, or `path` itself when there is none (or several
// equal candidates and an exact match).
std::string ResolveCase(const std::string& path);

// A write past the process's file-size limit fails with disk full instead
// of the signal that would end the program in the middle of a record.
void IgnoreFileSizeSignal();

// True once after a record file had to be opened for reading only, or
// opened missing in a directory that refuses new files.
bool TakeReadOnlyNotice();

// Which file operations an injected fault counts and strikes: every one,
// those that change the disk (write, flush of a file or a directory,
// create, rename, delete, make a directory, text write, open to replace),
// or the others (open, read, length, listing, text read).
enum class FaultOn { AnyOperation, Changes, Others };
// Test hook: the next `count` file operations of the kind `on` (open,
// create, read, write, length, sync of a file or a directory, listing, text
// read/write, delete, rename) after `skip` successful ones fail with
// `errorNumber`. count 0 clears the fault.
void InjectFileFault(int errorNumber, int skip = 0, int count = 1,
                     FaultOn on = FaultOn::AnyOperation);
// The operation the last injected fault struck ("write", "rename", ...), for
// a test to say where a failure was.
std::string LastFaultedOperation();
// Injected failures not yet delivered (a test that counts the operations of
// a routine injects a fault further and further on until it is not reached).
int PendingFileFaults();
// Test hook for a child process: the file operation after `skip` others
// kills the process (SIGKILL) instead of running, as a crash at that point
// would. -1 clears it.
void CrashAtFileOperation(int skip);
// The same for the crash tests of the real programs: a whole number in the
// environment variable below arms the crash at start. Steps inside one
// operation (an atomic text file's write, flush and rename) count too.
constexpr const char* kCrashAtFileOperationVariable = "PENNWISE_CRASH_AT_FILE_OPERATION";
void CrashAtFileOperationFromEnvironment();
// Before a program replaces itself with another (ReplaceProcess): the
// operations still to go before the armed crash go into the variable, so
// that the count runs on through the companion programs as through one.
void HandCrashPointOn();

// Number of open handles (tests check nothing leaks).
int OpenFileCount();

// Free bytes on the disk that holds `dir` ("" the current directory); 0 when
// it cannot be told.
int64_t FreeDiskBytes(const std::string& dir);

}  // namespace platform
