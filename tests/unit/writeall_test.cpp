#include "platform/writeall.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/headless.h"

namespace {

std::string ReadAllFrom(int fd) {
  std::string got;
  char block[256];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
    got.append(block, static_cast<size_t>(n));
  return got;
}

// At an offset the bytes replace those there, whatever the descriptor's
// position; the bytes around them stay.
TEST(WriteAll, AtAnOffsetWritesThereAndNowhereElse) {
  const std::string path = testing_support::TempDirectory() + "F.DAT";
  testing_support::WriteFileBytes(path, "0123456789");
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(platform::WriteAll(fd, "abc", 3, 4), 0);
  EXPECT_EQ(platform::WriteAll(fd, "XY", 2, 9), 0);  // runs on past the end
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0);
  ::close(fd);
  EXPECT_EQ(testing_support::ReadFileBytes(path), "0123abc78XY");
}

// Without an offset the bytes follow each other where the descriptor
// stands, as a pipe or a terminal needs (a pipe has no offsets at all).
TEST(WriteAll, WhereItStandsFollowsOnThroughAPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string big(3000, 'k');
  EXPECT_EQ(platform::WriteAll(ends[1], "first ", 6), 0);
  EXPECT_EQ(platform::WriteAll(ends[1], big.data(), big.size()), 0);
  EXPECT_NE(platform::WriteAll(ends[1], "x", 1, 0), 0) << "a pipe cannot be written at an offset";
  ::close(ends[1]);
  EXPECT_EQ(ReadAllFrom(ends[0]), "first " + big);
  ::close(ends[0]);
}

TEST(WriteAll, FailuresComeBackAsTheirErrno) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_EQ(platform::WriteAll(full, "abc", 3), ENOSPC);
    ::close(full);
  }
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  EXPECT_EQ(platform::WriteAll(ends[1], "abc", 3), EBADF);
  ::close(ends[0]);
  EXPECT_EQ(platform::WriteAll(ends[0], "", 0), 0) << "nothing to write is no failure";
}

}  // namespace
