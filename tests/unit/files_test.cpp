#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "tests/support/no_file_growth.h"
#include "tests/support/store_fixture.h"

namespace {

using testdata::Bytes;
using testdata::FileNames;
using testdata::ReadFileBytes;
namespace err = platform::err;

class FilesTest : public testdata::StoreTest {};

TEST_F(FilesTest, ErrnoValuesMapToErrorNumbers) {
  const std::pair<int, int> cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},        {EROFS, 70},
      {ENOSPC, 61}, {EDQUOT, 61},  {EFBIG, 61},  {ENAMETOOLONG, 64}, {EINVAL, 57},
      {EILSEQ, 64}, {EIO, 57},     {EMFILE, 67}, {ENFILE, 67},       {EISDIR, 54},
      {EBADF, 54},  {EXDEV, 57},   {0, 0},       {ENXIO, 64},        {ENODEV, 64},
  };
  for (auto [errnoValue, number] : cases)
    EXPECT_EQ(platform::ErrorNumberFor(errnoValue), number) << errnoValue;
}

TEST_F(FilesTest, LocalPathTurnsDosSeparatorsIntoSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"C:\\PW7\\DATA\\", "C:/PW7/DATA/"},
      {"data\\", "data/"},
      {"/home/ann/money/", "/home/ann/money/"},
      {"mixed\\dir/sub\\", "mixed/dir/sub/"},
  };
  for (auto [dos, local] : cases) EXPECT_EQ(platform::LocalPath(dos), local) << dos;
}

TEST_F(FilesTest, OpenTellsMissingFileFromMissingDirectory) {
  platform::FileHandle h = -1;
  EXPECT_EQ(platform::OpenFile(Path("NONE.DAT"), platform::OpenMode::Read, h), err::kFileNotFound);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(platform::OpenFile(Path("NODIR/X.DAT"), platform::OpenMode::Read, h),
            err::kPathNotFound);
  EXPECT_EQ(platform::OpenFile(Path("NODIR/X.DAT"), platform::OpenMode::Records, h),
            err::kPathNotFound);
  ::mkdir((Path("SUB")).c_str(), 0755);
  EXPECT_EQ(platform::OpenFile(Path("SUB"), platform::OpenMode::Read, h), err::kBadFileMode);
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

TEST_F(FilesTest, RecordsModeCreatesAndReadsBackByPosition) {
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(Path("R.DAT"), platform::OpenMode::Records, h), 0);
  EXPECT_EQ(platform::OpenFileCount(), 1);
  const char data[] = "0123456789";
  ASSERT_EQ(platform::WriteAt(h, 4, data, 10), 0);
  int64_t length = 0;
  ASSERT_EQ(platform::FileLength(h, length), 0);
  EXPECT_EQ(length, 14);

  char back[8] = {};
  size_t got = 0;
  ASSERT_EQ(platform::ReadAt(h, 10, back, sizeof back, got), 0);
  EXPECT_EQ(got, 4u);  // the end of the file is no error
  EXPECT_EQ(std::string(back, got), "6789");
  ASSERT_EQ(platform::SyncFile(h), 0);
  platform::CloseFile(h);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(platform::OpenFileCount(), 0);
  platform::CloseFile(h);  // closing a closed handle does nothing
}

TEST_F(FilesTest, ClosedOrReadOnlyHandlesFailAsBadFileMode) {
  char byte = 0;
  size_t got = 0;
  int64_t length = 0;
  EXPECT_EQ(platform::ReadAt(-1, 0, &byte, 1, got), err::kBadFileMode);
  EXPECT_EQ(platform::WriteAt(7, 0, &byte, 1), err::kBadFileMode);
  EXPECT_EQ(platform::FileLength(-1, length), err::kBadFileMode);

  testing_support::WriteFileBytes(Path("RO.DAT"), "abc");
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(Path("RO.DAT"), platform::OpenMode::Read, h), 0);
  EXPECT_EQ(platform::WriteAt(h, 0, &byte, 1), err::kBadFileMode);
  platform::CloseFile(h);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("RO.DAT")), "abc");
}

TEST_F(FilesTest, DiskFullCutsTheFileBackToItsOldLength) {
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(Path("F.DAT"), platform::OpenMode::Records, h), 0);
  Bytes record(64, 'r');
  ASSERT_EQ(platform::WriteAt(h, 0, record.data(), record.size()), 0);
  platform::InjectFileFault(err::kDiskFull);
  EXPECT_EQ(platform::WriteAt(h, 64, record.data(), record.size()), err::kDiskFull);
  platform::CloseFile(h);
  EXPECT_EQ(ReadFileBytes(Path("F.DAT")), record);
}

// A write that fails half way over old records puts the old bytes back:
// over one record, and over the last record and past the end at once.
TEST_F(FilesTest, AFailedWriteOverOldRecordsLeavesThemAsTheyWere) {
  const std::string old = std::string(64, 'a') + std::string(64, 'b');
  for (int64_t offset : {0, 64, 96}) {
    testing_support::WriteFileBytes(Path("F.DAT"), old);
    platform::FileHandle h = -1;
    ASSERT_EQ(platform::OpenFile(Path("F.DAT"), platform::OpenMode::Records, h), 0);
    Bytes record(64, 'n');
    platform::InjectFileFault(err::kDeviceIo);
    EXPECT_EQ(platform::WriteAt(h, offset, record.data(), record.size()), err::kDeviceIo);
    platform::CloseFile(h);
    EXPECT_EQ(testing_support::ReadFileBytes(Path("F.DAT")), old) << "write at " << offset;
  }
}

TEST_F(FilesTest, InjectedFaultsStrikeOnlyTheOperationsOfTheirKind) {
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(Path("K.DAT"), platform::OpenMode::Records, h), 0);
  char byte = 'x';
  size_t got = 0;
  int64_t length = 0;
  // Changes only: the read and the length go through, the second write fails.
  platform::InjectFileFault(err::kDiskFull, 1, 1, platform::FaultOn::Changes);
  EXPECT_EQ(platform::WriteAt(h, 0, &byte, 1), 0);
  EXPECT_EQ(platform::ReadAt(h, 0, &byte, 1, got), 0);
  EXPECT_EQ(platform::FileLength(h, length), 0);
  EXPECT_EQ(platform::WriteAt(h, 1, &byte, 1), err::kDiskFull);
  EXPECT_EQ(platform::LastFaultedOperation(), "write");
  EXPECT_EQ(platform::PendingFileFaults(), 0);
  // The others only: writes and flushes go through, the read fails.
  platform::InjectFileFault(err::kDeviceIo, 0, 1, platform::FaultOn::Others);
  EXPECT_EQ(platform::WriteAt(h, 1, &byte, 1), 0);
  EXPECT_EQ(platform::SyncFile(h), 0);
  EXPECT_EQ(platform::ReadAt(h, 0, &byte, 1, got), err::kDeviceIo);
  EXPECT_EQ(platform::LastFaultedOperation(), "read");
  platform::CloseFile(h);
}

// A file open for writing whose directory is removed under it: its writes
// would go nowhere, so they fail as a path not found.
TEST_F(FilesTest, WritingToAFileRemovedFromItsDirectoryIsPathNotFound) {
  const std::string dir = Path("DATA/");
  std::filesystem::create_directory(dir);
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(dir + "F.DAT", platform::OpenMode::Records, h), 0);
  char byte = 'x';
  ASSERT_EQ(platform::WriteAt(h, 0, &byte, 1), 0);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(platform::WriteAt(h, 1, &byte, 1), err::kPathNotFound);
  platform::CloseFile(h);
}

TEST_F(FilesTest, WritingPastTheFileSizeLimitReportsDiskFull) {
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(Path("R.DAT"), platform::OpenMode::Records, h), 0);
  char byte = 'x';
  int written = 0;
  {
    testing_support::NoFileGrowth full;
    written = platform::WriteAt(h, 0, &byte, 1);
  }
  EXPECT_EQ(written, err::kDiskFull);
  platform::CloseFile(h);
}

// Runs `check` in a child process; true when it ended by itself within ten
// seconds and returned true. A child still waiting then is killed.
bool EndsInTime(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(check() ? 0 : 1);
  for (int waited = 0; waited < 1000; ++waited) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return false;
}

// A FIFO nobody writes to would keep a reader waiting forever, and a device
// is no data file: what is not a regular file is refused at once, as a bad
// file name, by every way of opening and reading a file.
TEST_F(FilesTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(Path("CONFIG.PW7").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", Path("7CHECK1.DAT"));
  const std::vector<std::string> paths = {Path("config.pw7"), Path("7CHECK1.DAT"), "/dev/zero"};
  EXPECT_TRUE(EndsInTime([&] {
    bool all = true;
    auto expect = [&](int got, const std::string& what) {
      if (got == err::kBadFileName) return;
      std::fprintf(stderr, "%s: %d, not %d\n", what.c_str(), got, err::kBadFileName);
      all = false;
    };
    for (const std::string& path : paths) {
      for (auto mode :
           {platform::OpenMode::Read, platform::OpenMode::Records, platform::OpenMode::Replace}) {
        platform::FileHandle h = -1;
        expect(platform::OpenFile(path, mode, h), path + " open");
        all = all && h == -1;
      }
      std::string text;
      bool tooLong = false;
      expect(platform::ReadTextFile(path, text), path + " text read");
      expect(platform::ReadWholeFile(path, text, 100, tooLong), path + " whole read");
      // (A link is not copied through at all: see below.)
      if (!std::filesystem::is_symlink(path))
        expect(platform::CopyFile(path, Path("COPY")), path + " copy");
    }
    return all && platform::OpenFileCount() == 0 && !platform::FileExists(Path("COPY"));
  }));
  EXPECT_EQ(FileNames(DataPath()), (std::vector<std::string>{"7CHECK1.DAT", "CONFIG.PW7"}));
}

// Permissions: a replaced file keeps its own, a copy gets those of the file
// copied, a folder of copies is no wider than the folder named, and what
// is made new follows the umask.
TEST_F(FilesTest, FilesKeepTheirPermissionsAndNewOnesFollowTheUmask) {
  auto modeOf = [](const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  };
  const mode_t umask = ::umask(022);
  testing_support::WriteFileBytes(Path("CONFIG.PW7"), "old");
  ::chmod(Path("CONFIG.PW7").c_str(), 0600);
  ASSERT_EQ(platform::WriteTextFileAtomic(Path("CONFIG.PW7"), "new"), 0);
  ASSERT_EQ(platform::WriteTextFileAtomic(Path("MACRO.CRM"), "made"), 0);
  ASSERT_EQ(platform::CopyFile(Path("CONFIG.PW7"), Path("COPY")), 0);
  const std::string closed = Path("CLOSED/"), open = Path("OPEN/");
  ASSERT_EQ(::mkdir(closed.c_str(), 0700), 0);
  ASSERT_EQ(platform::MakeDirectory(closed + "BACKUP/", closed), 0);
  ASSERT_EQ(platform::MakeDirectory(open), 0);
  ::umask(077);
  ASSERT_EQ(platform::WriteTextFileAtomic(Path("IMPORT1.PW7"), "made"), 0);
  ::umask(umask);

  EXPECT_EQ(modeOf(Path("CONFIG.PW7")), 0600u);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("CONFIG.PW7")), "new");
  EXPECT_EQ(modeOf(Path("MACRO.CRM")), 0644u);
  EXPECT_EQ(modeOf(Path("IMPORT1.PW7")), 0600u);
  EXPECT_EQ(modeOf(Path("COPY")), 0600u);
  EXPECT_EQ(modeOf(closed + "BACKUP"), 0700u);
  EXPECT_EQ(modeOf(open), 0755u);
}

// Removing a folder of files and making one never go through a link: a
// folder that is a link, or a link in the folder, stays as it is, and so
// does everything it leads to.
TEST_F(FilesTest, FoldersAreRemovedAndMadeWithoutFollowingALink) {
  const std::string outside = testing_support::TempDirectory();
  testing_support::WriteFileBytes(outside + "precious", "keep");
  std::filesystem::create_symlink(outside, Path("LINKED"));
  ASSERT_EQ(::mkdir(Path("OLD").c_str(), 0755), 0);
  testing_support::WriteFileBytes(Path("OLD/7CHECK1.DAT"), "copy");
  std::filesystem::create_symlink(outside + "precious", Path("OLD/inner"));
  ASSERT_EQ(::mkdir(Path("GONE").c_str(), 0755), 0);
  testing_support::WriteFileBytes(Path("GONE/7CHECK1.DAT"), "copy");

  std::vector<std::string> links;
  EXPECT_NE(platform::RemoveFolderOfFiles(Path("LINKED/"), links), 0);
  EXPECT_NE(platform::RemoveFolderOfFiles(Path("OLD"), links), 0);
  EXPECT_EQ(platform::RemoveFolderOfFiles(Path("GONE"), links), 0);
  EXPECT_EQ(links, (std::vector<std::string>{Path("LINKED"), Path("OLD/inner")}));
  EXPECT_EQ(FileNames(DataPath()), (std::vector<std::string>{"LINKED", "OLD"}));
  EXPECT_EQ(FileNames(Path("OLD")), std::vector<std::string>{"inner"});
  EXPECT_EQ(testing_support::ReadFileBytes(outside + "precious"), "keep");

  EXPECT_EQ(platform::MakeDirectory(Path("LINKED")), err::kBadFileMode);
  EXPECT_EQ(platform::MakeDirectory(Path("OLD/")), 0);  // a folder of its own is there already
  EXPECT_TRUE(platform::IsSymbolicLink(Path("LINKED/")));
  EXPECT_FALSE(platform::IsSymbolicLink(Path("OLD")));
  EXPECT_TRUE(platform::IsRealSubfolder(DataPath(), "OLD/"));
  EXPECT_FALSE(platform::IsRealSubfolder(DataPath(), "LINKED/"));
  EXPECT_FALSE(platform::IsRealSubfolder(DataPath(), "NONE"));
  // A data file that is a link is not copied through.
  std::filesystem::create_symlink(outside + "precious", Path("7GROUP1.DAT"));
  EXPECT_EQ(platform::CopyFile(Path("7GROUP1.DAT"), Path("COPY")), err::kBadFileMode);
  EXPECT_FALSE(std::filesystem::exists(Path("COPY")));
  EXPECT_EQ(platform::OpenFileCount(), 0);
}

TEST_F(FilesTest, InjectedFaultsSkipThenFailThenClear) {
  platform::InjectFileFault(err::kDeviceIo, 1, 2);
  platform::FileHandle h = -1;
  EXPECT_EQ(platform::OpenFile(Path("A.DAT"), platform::OpenMode::Records, h), 0);  // skipped
  int64_t length = 0;
  EXPECT_EQ(platform::FileLength(h, length), err::kDeviceIo);
  EXPECT_EQ(platform::SyncFile(h), err::kDeviceIo);
  EXPECT_EQ(platform::FileLength(h, length), 0);  // used up
  platform::InjectFileFault(err::kDeviceIo, 0, 5);
  platform::InjectFileFault(0, 0, 0);
  EXPECT_EQ(platform::SyncFile(h), 0);
  platform::CloseFile(h);
}

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCase) {
  testing_support::WriteFileBytes(Path("7check1.dat"), "lower");
  EXPECT_EQ(platform::ResolveCase(Path("7CHECK1.DAT")), Path("7check1.dat"));
  EXPECT_TRUE(platform::FileExists(Path("7Check1.Dat")));
  std::string text;
  ASSERT_EQ(platform::ReadTextFile(Path("7CHECK1.DAT"), text), 0);
  EXPECT_EQ(text, "lower");

  // The exact name wins over another case; nothing found leaves the path.
  testing_support::WriteFileBytes(Path("7CHECK1.DAT"), "upper");
  EXPECT_EQ(platform::ResolveCase(Path("7CHECK1.DAT")), Path("7CHECK1.DAT"));
  EXPECT_EQ(platform::ResolveCase(Path("7check1.dat")), Path("7check1.dat"));
  EXPECT_EQ(platform::ResolveCase(Path("OTHER.DAT")), Path("OTHER.DAT"));
  EXPECT_FALSE(platform::FileExists(Path("OTHER.DAT")));

  // Opening for records finds the existing file instead of making a new one.
  platform::FileHandle h = -1;
  testing_support::WriteFileBytes(Path("account.pw7"), "x");
  ASSERT_EQ(platform::OpenFile(Path("ACCOUNT.PW7"), platform::OpenMode::Records, h), 0);
  platform::CloseFile(h);
  EXPECT_EQ(FileNames(DataPath()),
            (std::vector<std::string>{"7CHECK1.DAT", "7check1.dat", "account.pw7"}));
}

// A file opened to be replaced starts empty under the name it had (found
// in any case), with its permission bits; a link is written through to its
// file and stays a link, as before a new file is made in place of an old one.
TEST_F(FilesTest, AReplacedFileStartsEmptyWithItsNameAndMode) {
  struct Case {
    const char* existing;  // the file there before, "" none
    mode_t mode;
    const char* opened;
    const char* written;  // the name the text is found under
    mode_t modeAfter;
  };
  const mode_t umask = ::umask(022);
  for (const Case& c : {Case{"report.pwp", 0600, "REPORT.PWP", "report.pwp", 0600},
                        Case{"OUT.PWP", 0640, "OUT.PWP", "OUT.PWP", 0640},
                        Case{"", 0, "NEW.PWP", "NEW.PWP", 0644}}) {
    if (*c.existing != '\0') {
      testing_support::WriteFileBytes(Path(c.existing), std::string(100000, 'o'));
      ::chmod(Path(c.existing).c_str(), c.mode);
    }
    platform::FileHandle h = -1;
    ASSERT_EQ(platform::OpenFile(Path(c.opened), platform::OpenMode::Replace, h), 0) << c.opened;
    ASSERT_EQ(platform::WriteAt(h, 0, "new", 3), 0);
    platform::CloseFile(h);
    EXPECT_EQ(testing_support::ReadFileBytes(Path(c.written)), "new") << c.opened;
    struct stat info {};
    ASSERT_EQ(::stat(Path(c.written).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.modeAfter) << c.opened;
  }
  ::umask(umask);
  EXPECT_EQ(FileNames(DataPath()), (std::vector<std::string>{"NEW.PWP", "OUT.PWP", "report.pwp"}));

  testing_support::WriteFileBytes(Path("target"), "old text");
  std::filesystem::create_symlink(Path("target"), Path("LINKED.PWP"));
  platform::FileHandle h = -1;
  ASSERT_EQ(platform::OpenFile(Path("LINKED.PWP"), platform::OpenMode::Replace, h), 0);
  ASSERT_EQ(platform::WriteAt(h, 0, "new", 3), 0);
  platform::CloseFile(h);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("LINKED.PWP")));
  EXPECT_EQ(testing_support::ReadFileBytes(Path("target")), "new");
}

TEST_F(FilesTest, AtomicTextWriteReplacesTheFileWhole) {
  testing_support::WriteFileBytes(Path("account.pw7"), "old");
  ASSERT_EQ(platform::WriteTextFileAtomic(Path("ACCOUNT.PW7"), "new\r\n"), 0);
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{"account.pw7"});
  EXPECT_EQ(testing_support::ReadFileBytes(Path("account.pw7")), "new\r\n");

  platform::InjectFileFault(err::kDiskFull);
  EXPECT_EQ(platform::WriteTextFileAtomic(Path("ACCOUNT.PW7"), "lost"), err::kDiskFull);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("account.pw7")), "new\r\n");

  EXPECT_EQ(platform::WriteTextFileAtomic(Path("NODIR/A.TXT"), "x"), err::kPathNotFound);
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{"account.pw7"});
}

TEST_F(FilesTest, AtomicTextWriteNeverWritesThroughAPlantedLink) {
  // Links planted where a temporary file might be made, pointing at a file
  // that must stay as it is.
  testing_support::WriteFileBytes(Path("victim"), "precious");
  std::filesystem::create_symlink(Path("victim"), Path("CONFIG.PW7.new"));
  std::filesystem::create_symlink(Path("victim"), Path("CONFIG.PW7.tmp"));

  ASSERT_EQ(platform::WriteTextFileAtomic(Path("CONFIG.PW7"), "settings\r\n"), 0);
  EXPECT_EQ(testing_support::ReadFileBytes(Path("victim")), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(Path("CONFIG.PW7")));
  EXPECT_EQ(testing_support::ReadFileBytes(Path("CONFIG.PW7")), "settings\r\n");
  // The temporary file is gone once it has been renamed.
  EXPECT_EQ(FileNames(DataPath()),
            (std::vector<std::string>{"CONFIG.PW7", "CONFIG.PW7.new", "CONFIG.PW7.tmp", "victim"}));
}

// A text file's writer killed before its rename leaves its temporary file;
// the next start removes those of writers that are gone, and nothing else.
TEST_F(FilesTest, LeftoversOfKilledTextWritersAreRemoved) {
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
  const std::vector<std::string> names = {
      "CONFIG.PW7",
      "CONFIG.PW7." + dead + "-1.new",   // goes
      "ACCOUNT.PW7." + dead + "-12.new", // goes
      "CONFIG.PW7." + alive + "-2.new",  // its writer still runs
      "CONFIG.PW7.new",                  // not a temporary name
      "notes." + dead + "-x.new",
      "notes." + dead + "-1.txt",
      "CONFIG.PW7.-1.new",
  };
  for (const std::string& name : names) testing_support::WriteFileBytes(Path(name), "x");
  platform::RemoveTextFileLeftovers(DataPath());
  std::vector<std::string> kept = {names[0], names[3], names[4], names[5], names[6], names[7]};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FileNames(DataPath()), kept);
}

TEST_F(FilesTest, TextReadStopsAtTheLimitOnAWholeLine) {
  const std::string lines = "\"\",\"\",\"1:\",1,1\r\n15\r\n";
  struct Case {
    uintmax_t length;  // the file is `lines` grown to this length with zeros
    size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {lines.size(), 64, lines},                     // shorter than the limit: whole
      {uintmax_t{3} << 30, 64, lines},               // 3 GB: the lines, not the zeros
      {lines.size(), lines.size(), lines},           // exactly the limit
      {lines.size(), lines.size() - 1, lines.substr(0, lines.size() - 4)},  // cut to the line
  };
  for (const Case& c : cases) {
    testing_support::WriteFileBytes(Path("CONFIG.PW7"), lines);
    std::filesystem::resize_file(Path("CONFIG.PW7"), c.length);
    std::string text;
    ASSERT_EQ(platform::ReadTextFile(Path("CONFIG.PW7"), text, c.limit), 0);
    EXPECT_EQ(text, c.expected) << c.length << " " << c.limit;
  }
  // The default limit holds what the small files' layouts can hold.
  std::filesystem::resize_file(Path("CONFIG.PW7"), uintmax_t{512} << 20);
  std::string text;
  ASSERT_EQ(platform::ReadTextFile(Path("CONFIG.PW7"), text), 0);
  EXPECT_LE(text.size(), platform::kTextFileLimit);
  EXPECT_EQ(text.substr(0, lines.size()), lines);
}

// A download is read whole or not at all: one byte over the limit and
// nothing of it is taken.
TEST_F(FilesTest, WholeFileReadRefusesAFileOverItsLimit) {
  const std::string bytes = "line 1\r\nline 2\r\n";
  testing_support::WriteFileBytes(Path("BANK.QIF"), bytes);
  const struct {
    size_t limit;
    bool tooLong;
    std::string expected;
  } cases[] = {{bytes.size(), false, bytes}, {bytes.size() + 100, false, bytes}, {bytes.size() - 1, true, ""}};
  for (const auto& c : cases) {
    std::string text = "stale";
    bool tooLong = !c.tooLong;
    ASSERT_EQ(platform::ReadWholeFile(Path("BANK.QIF"), text, c.limit, tooLong), 0) << c.limit;
    EXPECT_EQ(tooLong, c.tooLong) << c.limit;
    EXPECT_EQ(text, c.expected) << c.limit;
  }
  std::string text;
  bool tooLong = false;
  EXPECT_EQ(platform::ReadWholeFile(Path("NONE.QIF"), text, 100, tooLong), err::kFileNotFound);
  EXPECT_FALSE(tooLong);
}

TEST_F(FilesTest, TextReadOfMissingFileIsFileNotFound) {
  std::string text = "stale";
  EXPECT_EQ(platform::ReadTextFile(Path("NONE.TXT"), text), err::kFileNotFound);
  EXPECT_EQ(text, "");
}

TEST_F(FilesTest, DeleteAndRename) {
  testing_support::WriteFileBytes(Path("sort.dat"), "sorted");
  testing_support::WriteFileBytes(Path("7CHECK1.DAT"), "old");
  ASSERT_EQ(platform::DeleteFile(Path("7CHECK1.DAT")), 0);
  ASSERT_EQ(platform::RenameFile(Path("SORT.DAT"), Path("7CHECK1.DAT")), 0);
  EXPECT_EQ(FileNames(DataPath()), std::vector<std::string>{"7CHECK1.DAT"});
  EXPECT_EQ(testing_support::ReadFileBytes(Path("7CHECK1.DAT")), "sorted");
  EXPECT_EQ(platform::DeleteFile(Path("ERASE.ME")), err::kFileNotFound);
  EXPECT_EQ(platform::RenameFile(Path("NONE"), Path("X")), err::kFileNotFound);
  EXPECT_TRUE(platform::DirectoryExists(DataPath()));
  EXPECT_FALSE(platform::DirectoryExists(Path("7CHECK1.DAT")));
}

}  // namespace
