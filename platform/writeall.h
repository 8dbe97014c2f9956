#pragma once
// Writing every byte of a buffer to an open descriptor, for the platform's
// file, pipe and terminal code alike. This is the OS level: it answers with
// errno values, which the file functions of files.h turn into the program's
// error numbers.
#include <cstddef>
#include <cstdint>

namespace platform {

// The offset that writes where the descriptor stands (a pipe, a terminal,
// a file opened for appending) instead of at a position of the file.
inline constexpr int64_t kWhereItStands = -1;

// Writes all `size` bytes at `offset` of the file, or where the descriptor
// stands, going on after a signal or a short write. Returns 0, the errno of
// the failure, or ENOSPC when the descriptor takes no more bytes.
int WriteAll(int fd, const void* bytes, size_t size, int64_t offset = kWhereItStands);

}  // namespace platform
