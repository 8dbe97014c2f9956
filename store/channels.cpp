#include "store/channels.h"

#include <algorithm>
#include <array>

#include "ui/errors.h"

namespace store {
namespace {

std::array<platform::FileHandle, 5> channels{-1, -1, -1, -1, -1};

int64_t OffsetOf(int32_t recordNo, size_t size) {
  return static_cast<int64_t>(recordNo - 1) * static_cast<int64_t>(size);
}

}  // namespace

platform::FileHandle& Channel(int channel) {
  return channels.at(static_cast<size_t>(channel));
}

void CloseChannel(int channel) { platform::CloseFile(Channel(channel)); }

bool OpenChannel(int channel, const std::string& path, platform::OpenMode mode) {
  CloseChannel(channel);
  return ui::Guarded(ui::Recovery::Routine,
                     [&] { return platform::OpenFile(path, mode, Channel(channel)); });
}

bool ReadRecord(int channel, int32_t recordNo, uint8_t* bytes, size_t size, size_t& got) {
  got = 0;
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    if (recordNo < 1 || recordNo > kMaxRecordNumber) return platform::err::kBadRecordNumber;
    return platform::ReadAt(Channel(channel), OffsetOf(recordNo, size), bytes, size, got);
  });
  if (!ok) got = 0;
  std::fill(bytes + got, bytes + size, uint8_t{0});
  return ok;
}

bool WriteRecord(int channel, int32_t recordNo, const uint8_t* bytes, size_t size) {
  return ui::Guarded(ui::Recovery::Routine, [&] {
    if (recordNo < 1 || recordNo > kMaxRecordNumber) return platform::err::kBadRecordNumber;
    return platform::WriteAt(Channel(channel), OffsetOf(recordNo, size), bytes, size);
  });
}

bool RecordCount(int channel, size_t size, int64_t& count) {
  int64_t length = 0;
  bool ok = ui::Guarded(ui::Recovery::Routine,
                        [&] { return platform::FileLength(Channel(channel), length); });
  count = ok ? length / static_cast<int64_t>(size) : 0;
  return ok;
}

}  // namespace store
