#pragma once
// The program's four file channels and record I/O on them. Every operation
// runs under the error handler with the routine recovery (a retry repeats
// it) and returns true when it succeeded; state::G.ErrorState tells the
// kind of failure otherwise.
//
// Channel 1 the name file in use, 2 the one open transaction file, 3 the
// account file and the sort's output, 4 the sub-account state file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace store {

// The highest record number a file may have. A transaction file with as
// many records or more is refused when it is opened, so record numbers and
// NextRecord always fit their 32 bits, with room for an entry's copies.
constexpr int32_t kMaxRecordNumber = 1 << 30;

constexpr int kNameChannel = 1, kEntryChannel = 2, kTextChannel = 3, kStateChannel = 4;

// The handle behind a channel (-1 when it is closed).
platform::FileHandle& Channel(int channel);
void CloseChannel(int channel);

// Closes the channel, then opens `path` on it. The first time the files of
// a data path can only be read, the user is told so.
bool OpenChannel(int channel, const std::string& path, platform::OpenMode mode);

// Record `recordNo` (1 = the first) of `size` bytes. A read past the end of
// the file is not an error: the missing bytes are zero and `got` says how
// many were there. A record number below 1 or above kMaxRecordNumber fails
// with the bad-record error.
// Reading or writing a closed channel fails with the bad-file-mode error; a
// write to a channel whose open failed fails with the open's error. A write
// that fails is always shown, even for the errors the handler otherwise
// passes over silently.
bool ReadRecord(int channel, int32_t recordNo, uint8_t* bytes, size_t size, size_t& got);
bool WriteRecord(int channel, int32_t recordNo, const uint8_t* bytes, size_t size);
// `count` consecutive records of `size` bytes from `recordNo` on, in one
// read (scans go through a file block by block). `got` says how many bytes
// were there; the rest of `bytes` is zero.
bool ReadRecords(int channel, int32_t recordNo, int32_t count, size_t size, uint8_t* bytes,
                 size_t& got);

// `count` consecutive records of `size` bytes from `recordNo` on, in one
// write. The write is whole or fails with the file as it was before it
// (platform::WriteAt cuts a short write back and puts back what it covered),
// so no half record remains.
bool WriteRecords(int channel, int32_t recordNo, int32_t count, size_t size, const uint8_t* bytes);

// Length of the file on the channel in whole records of `size` bytes.
bool RecordCount(int channel, size_t size, int64_t& count);

}  // namespace store
