/*
 * Repeats write or pwrite on the unwritten rest until none is left or a call fails.
 */
#include "platform/writeall.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteAll(int fd, const void* bytes, size_t size, int64_t offset) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t done = offset == kWhereItStands
                             ? ::write(fd, next, size)
                             : ::pwrite(fd, next, size, static_cast<off_t>(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A zero count would leave size unchanged and loop forever.
    if (done == 0) return ENOSPC;
    next += done;
    size -= static_cast<size_t>(done);
    // pwrite never moves the descriptor's position: after 60 of 100 bytes at 0, the next call
    // needs offset 60.
    if (offset != kWhereItStands) offset += done;
  }
  return 0;
}

}  // namespace platform
