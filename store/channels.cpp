#include "store/channels.h"

#include <algorithm>
#include <array>

#include "state/runstate.h"
#include "store/backups.h"
#include "ui/errors.h"

namespace store {
namespace {

std::array<platform::FileHandle, 5> channels{-1, -1, -1, -1, -1};
// Why the last open of each channel failed (0: it did not, or the channel
// was closed since): a write to it then reports that, not a closed file.
std::array<int, 5> openFailures{};

int64_t OffsetOf(int32_t recordNo, size_t size) {
  return static_cast<int64_t>(recordNo - 1) * static_cast<int64_t>(size);
}

// The data directory refuses changes: said once per data path, when its
// files are first opened for reading only.
void TellReadOnlyOnce() {
  if (!platform::TakeReadOnlyNotice() || state::G.ReadOnlyToldFor == state::G.DataPath) return;
  state::G.ReadOnlyToldFor = state::G.DataPath;
  ui::ShowNotice("Data directory is read-only:", "entries are shown, not saved.");
}

// A file operation that fails in the middle of a change may leave it
// incomplete: its marker then stays for the repair at the next start.
void NoteFailureOfAChange(bool ok) {
  if (!ok && state::G.ChangeDepth > 0) state::G.ChangeIncomplete = true;
}

}  // namespace

platform::FileHandle& Channel(int channel) {
  return channels.at(static_cast<size_t>(channel));
}

void CloseChannel(int channel) {
  platform::CloseFile(Channel(channel));
  openFailures.at(static_cast<size_t>(channel)) = 0;
}

bool OpenChannel(int channel, const std::string& path, platform::OpenMode mode) {
  CloseChannel(channel);
  int failure = 0;
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    return failure = platform::OpenFile(path, mode, Channel(channel));
  });
  openFailures.at(static_cast<size_t>(channel)) = ok ? 0 : failure;
  if (ok) TellReadOnlyOnce();
  NoteFailureOfAChange(ok);
  return ok;
}

bool ReadRecord(int channel, int32_t recordNo, uint8_t* bytes, size_t size, size_t& got) {
  return ReadRecords(channel, recordNo, 1, size, bytes, got);
}

bool ReadRecords(int channel, int32_t recordNo, int32_t count, size_t size, uint8_t* bytes,
                 size_t& got) {
  got = 0;
  const size_t total = size * static_cast<size_t>(std::max(count, 0));
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    if (recordNo < 1 || recordNo > kMaxRecordNumber) return platform::err::kBadRecordNumber;
    return platform::ReadAt(Channel(channel), OffsetOf(recordNo, size), bytes, total, got);
  });
  if (!ok) got = 0;
  std::fill(bytes + got, bytes + total, uint8_t{0});
  NoteFailureOfAChange(ok);
  return ok;
}

bool WriteRecord(int channel, int32_t recordNo, const uint8_t* bytes, size_t size) {
  return WriteRecords(channel, recordNo, 1, size, bytes);
}

bool WriteRecords(int channel, int32_t recordNo, int32_t count, size_t size, const uint8_t* bytes) {
  BackupBeforeFirstChange(state::G.DataPath);
  int failure = 0;
  bool ok = ui::Guarded(ui::Recovery::Routine, [&] {
    if (recordNo < 1 || count < 1 || recordNo > kMaxRecordNumber - (count - 1))
      return failure = platform::err::kBadRecordNumber;
    int openFailure = openFailures.at(static_cast<size_t>(channel));
    if (Channel(channel) < 0 && openFailure != 0) return failure = openFailure;
    return failure = platform::WriteAt(Channel(channel), OffsetOf(recordNo, size), bytes,
                                       size * static_cast<size_t>(count));
  });
  if (!ok && state::G.ErrorState == state::kErrorSkipped) ui::ShowFailedWrite(failure);
  NoteFailureOfAChange(ok);
  return ok;
}

bool RecordCount(int channel, size_t size, int64_t& count) {
  int64_t length = 0;
  bool ok = ui::Guarded(ui::Recovery::Routine,
                        [&] { return platform::FileLength(Channel(channel), length); });
  count = ok ? length / static_cast<int64_t>(size) : 0;
  return ok;
}

}  // namespace store
