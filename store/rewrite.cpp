#include "store/rewrite.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "state/runstate.h"
#include "store/backups.h"
#include "ui/errors.h"

namespace store {
namespace {

namespace err = platform::err;

// Records are read and written through buffers of this many bytes.
constexpr size_t kBlockBytes = 32768;

constexpr std::string_view kJournalHeader = "PENNWISE REWRITE JOURNAL 1\n";
constexpr std::string_view kJournalEnd = "END ";

size_t RecordsPerBlock(size_t recordSize) { return std::max<size_t>(1, kBlockBytes / recordSize); }

int64_t OffsetOf(int64_t recordNo, size_t recordSize) {
  return (recordNo - 1) * static_cast<int64_t>(recordSize);
}

bool Step(const std::function<int()>& step) { return ui::Guarded(ui::Recovery::Routine, step); }
// A step that changes the disk (create, flush, rename, delete): its failure
// is never passed over silently.
bool WriteStep(const std::function<int()>& step) {
  return Step([&] { return ui::WriteFailureNumber(step()); });
}

std::string NamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A temporary file of a rewrite: "7RW" + five hex digits + ".TMP", in any
// letter case.
bool IsRewriteTemp(const std::string& name) {
  const std::string_view prefix = kRewriteTempPrefix, suffix = kRewriteTempSuffix;
  const size_t digits = 8 - prefix.size();
  if (name.size() != prefix.size() + digits + suffix.size()) return false;
  if (!SameName(name.substr(0, prefix.size()), std::string(prefix))) return false;
  if (!SameName(name.substr(prefix.size() + digits), std::string(suffix))) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()),
                     name.begin() + static_cast<long>(prefix.size() + digits),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A name the journal can hold and the directory can take: no directory
// part, no line breaks or tabs.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\t\r\n") == std::string::npos;
}

// A file a change may replace: a plain name in the directory, or a plain
// name in one of its sub-folders ("ARCHIVE/7CHECK1.DAT"), which lies on the
// same disk, so the rename from the directory's temporary file is atomic.
bool IsTargetName(const std::string& name) {
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return IsPlainName(name);
  return IsPlainName(name.substr(0, slash)) && IsPlainName(name.substr(slash + 1));
}

// The target as found on the disk (its letter case), relative to the
// directory: the last one or two parts of the resolved path.
std::string TargetPart(const std::string& resolved, const std::string& name) {
  if (name.find('/') == std::string::npos) return NamePart(resolved);
  const size_t last = resolved.rfind('/');
  const size_t before = last == 0 ? std::string::npos : resolved.rfind('/', last - 1);
  return before == std::string::npos ? resolved : resolved.substr(before + 1);
}

// The sub-folder part of a target ("ARCHIVE/"), empty for a plain name.
std::string FolderPart(const std::string& target) {
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

// FNV-1a: enough to tell a journal written whole from a torn one.
uint32_t Checksum(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

struct Rename {
  std::string temp;
  std::string target;
};

// The journal: a header line, one "temp<TAB>target" line per rename and an
// end line with the checksum of everything before it.
std::string JournalText(const std::vector<Rename>& renames) {
  std::string text(kJournalHeader);
  for (const Rename& r : renames) text += r.temp + "\t" + r.target + "\n";
  char end[16];
  std::snprintf(end, sizeof end, "%08X\n", static_cast<unsigned>(Checksum(text)));
  return text + std::string(kJournalEnd) + end;
}

// The renames of a journal written whole; false for a torn or garbled one.
bool ParseJournal(const std::string& text, std::vector<Rename>& renames) {
  renames.clear();
  if (text.rfind(kJournalHeader, 0) != 0) return false;
  size_t at = kJournalHeader.size();
  for (;;) {
    size_t eol = text.find('\n', at);
    if (eol == std::string::npos) return false;
    std::string line = text.substr(at, eol - at);
    if (line.rfind(kJournalEnd, 0) == 0) {
      char expected[16];
      std::snprintf(expected, sizeof expected, "%08X",
                    static_cast<unsigned>(Checksum(std::string_view(text).substr(0, at))));
      return eol + 1 == text.size() && line.substr(kJournalEnd.size()) == expected &&
             !renames.empty();
    }
    size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    Rename r{line.substr(0, tab), line.substr(tab + 1)};
    if (!IsRewriteTemp(r.temp) || !IsTargetName(r.target)) return false;
    renames.push_back(r);
    at = eol + 1;
  }
}

// Removes every temporary file of a rewrite in `directory`. Quietly: one
// that cannot be removed now goes next time.
void RemoveTemps(const std::string& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (IsRewriteTemp(name)) platform::DeleteFile(directory + name);
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether every target of a journal lies in the directory or in a real
// folder of it: a folder that is a link (planted, or put there after the
// crash) would have the renames replace files somewhere else.
bool TargetsInside(const std::string& directory, const std::vector<Rename>& renames) {
  return std::all_of(renames.begin(), renames.end(), [&](const Rename& r) {
    const std::string folder = FolderPart(r.target);
    return folder.empty() || platform::IsRealSubfolder(directory, folder);
  });
}

// Makes the renames of a journal written whole. A temporary file that is no
// longer there was renamed before the interruption.
bool CompleteRenames(const std::string& directory, const std::vector<Rename>& renames,
                     const std::vector<std::string>& names) {
  for (const Rename& r : renames) {
    if (!Contains(names, r.temp)) continue;
    if (!WriteStep([&] { return platform::RenameFile(directory + r.temp, directory + r.target); }))
      return false;
  }
  return WriteStep([&] { return platform::SyncDirectory(directory); });
}

}  // namespace

bool RecoverRewrites(const std::string& directory) {
  std::vector<std::string> names;
  if (!Step([&] { return platform::ListDirectory(directory, names); })) return false;
  auto journal = std::find_if(names.begin(), names.end(),
                              [](const std::string& n) { return SameName(n, kRewriteJournal); });
  if (journal != names.end()) {
    const std::string journalPath = directory + *journal;
    std::string text;
    if (!Step([&] { return platform::ReadTextFile(journalPath, text); })) return false;
    std::vector<Rename> renames;
    const bool whole = ParseJournal(text, renames);
    if (whole && !TargetsInside(directory, renames)) {
      // Not ours to carry out, nor to throw away: the journal and its files
      // stay for the user to look at, and no rewrite goes on past it.
      ui::ShowNotice(std::string("Journal ") + *journal + " refused:",
                     "it leads out of the data folder.");
      return false;
    }
    if (whole) {
      if (!CompleteRenames(directory, renames, names)) return false;
    } else {
      // Torn while it was written: no rename had begun. The temporary
      // files go before the journal, so that a crash now only repeats this.
      RemoveTemps(directory, names);
    }
    if (!WriteStep([&] { return platform::DeleteFile(journalPath); })) return false;
    WriteStep([&] { return platform::SyncDirectory(directory); });
    if (!Step([&] { return platform::ListDirectory(directory, names); })) return false;
  }
  RemoveTemps(directory, names);
  MarkChangeUnfinished(directory, false);
  return true;
}

bool RewritePending(const std::string& directory) {
  return platform::FileExists(directory + kRewriteJournal);
}

std::vector<std::string> PendingRewriteFiles(const std::string& directory) {
  std::string text;
  std::vector<Rename> renames;
  if (platform::ReadTextFile(directory + kRewriteJournal, text) != 0 ||
      !ParseJournal(text, renames))
    return {};
  std::vector<std::string> files;
  for (const Rename& r : renames) files.push_back(r.target);
  return files;
}

// ---- RecordReader ----

RecordReader::~RecordReader() { Close(); }

bool RecordReader::Open(const std::string& path, size_t recordSize) {
  Close();
  recordSize_ = recordSize;
  if (!Step([&] { return platform::OpenFile(path, platform::OpenMode::Read, handle_); }))
    return false;
  int64_t length = 0;
  if (!Step([&] { return platform::FileLength(handle_, length); })) {
    Close();
    return false;
  }
  count_ = length / static_cast<int64_t>(recordSize);
  block_.resize(RecordsPerBlock(recordSize) * recordSize);
  return true;
}

void RecordReader::Close() {
  platform::CloseFile(handle_);
  count_ = 0;
  blockRecords_ = 0;
}

bool RecordReader::FillBlock(int64_t firstRecord) {
  blockRecords_ = 0;
  size_t got = 0;
  const size_t want = std::min<size_t>(block_.size(), static_cast<size_t>(count_ - firstRecord + 1) *
                                                          recordSize_);
  if (!Step([&] {
        return platform::ReadAt(handle_, OffsetOf(firstRecord, recordSize_), block_.data(), want,
                                got);
      }))
    return false;
  blockFirst_ = firstRecord;
  blockRecords_ = static_cast<int64_t>(got / recordSize_);
  return true;
}

bool RecordReader::Read(int64_t recordNo, uint8_t* bytes) {
  state::G.ErrorState = 3;
  if (recordNo < 1 || recordNo > count_) return false;
  if (recordNo < blockFirst_ || recordNo >= blockFirst_ + blockRecords_) {
    // Going backwards, the block ends at the record asked for; otherwise it
    // starts there.
    const int64_t perBlock = static_cast<int64_t>(RecordsPerBlock(recordSize_));
    int64_t first = recordNo < blockFirst_ ? std::max<int64_t>(1, recordNo - perBlock + 1) : recordNo;
    if (!FillBlock(first)) return false;
    if (recordNo >= blockFirst_ + blockRecords_) return false;  // the file has shrunk
  }
  std::memcpy(bytes, block_.data() + static_cast<size_t>(recordNo - blockFirst_) * recordSize_,
              recordSize_);
  return true;
}

bool RecordReader::Read(int64_t recordNo, RecordBytes& bytes) {
  if (recordSize_ != bytes.size()) return Step([] { return err::kBadRecordNumber; });
  return Read(recordNo, bytes.data());
}

bool RecordReader::Read(int64_t recordNo, EntryRecord& record) {
  RecordBytes bytes{};
  if (!Read(recordNo, bytes)) return false;
  DecodeEntry(bytes, record);  // into the record's own text buffer
  return true;
}

// ---- RecordWriter ----

RecordWriter::RecordWriter(std::string target, std::string tempName, platform::FileHandle handle,
                           size_t recordSize)
    : target_(std::move(target)),
      tempName_(std::move(tempName)),
      handle_(handle),
      recordSize_(recordSize) {
  buffer_.reserve(RecordsPerBlock(recordSize) * recordSize);
}

bool RecordWriter::Flush() {
  if (buffer_.empty()) return true;
  if (!Step([&] {
        return ui::WriteFailureNumber(platform::WriteAt(
            handle_, OffsetOf(bufferFirst_, recordSize_), buffer_.data(), buffer_.size()));
      }))
    return false;
  bufferFirst_ = count_ + 1;
  buffer_.clear();
  return true;
}

bool RecordWriter::PutAt(int64_t recordNo, const uint8_t* bytes) {
  if (recordNo < 1) return Step([] { return err::kBadRecordNumber; });
  // The buffer holds the last records of the new file: bufferFirst_..count_.
  if (recordNo >= bufferFirst_ && recordNo <= count_) {
    std::memcpy(buffer_.data() + static_cast<size_t>(recordNo - bufferFirst_) * recordSize_, bytes,
                recordSize_);
    return true;
  }
  if (recordNo == count_ + 1) {
    if (buffer_.size() + recordSize_ > buffer_.capacity() && !Flush()) return false;
    buffer_.insert(buffer_.end(), bytes, bytes + recordSize_);
    ++count_;
    return true;
  }
  if (recordNo > count_ && !Flush()) return false;  // a gap: the buffer goes first
  if (!Step([&] {
        return ui::WriteFailureNumber(
            platform::WriteAt(handle_, OffsetOf(recordNo, recordSize_), bytes, recordSize_));
      }))
    return false;
  if (recordNo > count_) {
    count_ = recordNo;
    bufferFirst_ = count_ + 1;
  }
  return true;
}

bool RecordWriter::Put(const uint8_t* bytes) { return PutAt(count_ + 1, bytes); }

bool RecordWriter::Put(const RecordBytes& bytes) {
  if (recordSize_ != bytes.size()) return Step([] { return err::kBadRecordNumber; });
  return Put(bytes.data());
}

bool RecordWriter::Put(const EntryRecord& record) { return Put(EncodeEntry(record)); }

bool RecordWriter::PutAt(int64_t recordNo, const EntryRecord& record) {
  if (recordSize_ != static_cast<size_t>(kEntrySize))
    return Step([] { return err::kBadRecordNumber; });
  RecordBytes bytes = EncodeEntry(record);
  return PutAt(recordNo, bytes.data());
}

// ---- Rewrite ----

Rewrite::Rewrite(std::string directory) : directory_(std::move(directory)) {}

Rewrite::~Rewrite() {
  if (!done_) Abandon();
}

RecordWriter* Rewrite::Add(const std::string& name, size_t recordSize) {
  if (done_) {
    Step([] { return err::kBadFileMode; });
    return nullptr;
  }
  if (!recovered_) {
    if (!RecoverRewrites(directory_)) {
      // Nothing was changed, and the change cannot go on: a failure the
      // handler passed over (the directory gone) is told all the same.
      if (state::G.ErrorState == state::kErrorSkipped) ui::ShowFailedWrite(ui::LastPassedOver());
      return nullptr;
    }
    recovered_ = true;
    BackupBeforeFirstChange(directory_);
  }
  const std::string target = TargetPart(platform::ResolveCase(directory_ + name), name);
  bool twice = std::any_of(outputs_.begin(), outputs_.end(),
                           [&](const auto& out) { return SameName(out->target_, target); });
  // A target in a sub-folder needs the folder to be there already, as a
  // folder of its own (a link would take the file out of the directory).
  const std::string folder = FolderPart(name);
  const bool folderMissing = !folder.empty() && !platform::IsRealSubfolder(directory_, folder);
  if (!IsTargetName(name) || folderMissing || twice || recordSize == 0) {
    Step([] { return err::kBadFileName; });
    return nullptr;
  }
  // The new file keeps the permissions of the old; a new copy in a
  // sub-folder (an archive) gets those of the data file of its name.
  std::string modeOf = directory_ + target;
  if (!folder.empty() && !platform::FileExists(modeOf)) modeOf = directory_ + NamePart(target);
  platform::FileHandle handle = -1;
  std::string tempName;
  if (!WriteStep([&] {
        return platform::CreateUniqueFile(directory_, kRewriteTempPrefix, kRewriteTempSuffix,
                                          modeOf, handle, tempName);
      }))
    return nullptr;
  outputs_.push_back(std::unique_ptr<RecordWriter>(new RecordWriter(target, tempName, handle,
                                                                    recordSize)));
  return outputs_.back().get();
}

bool Rewrite::Commit() {
  if (done_) return false;
  for (auto& out : outputs_) {
    bool written = out->Flush() && WriteStep([&] { return platform::SyncFile(out->handle_); });
    platform::CloseFile(out->handle_);
    if (!written) {
      Abandon();
      return false;
    }
  }
  // The new files must be on the disk under their temporary names before a
  // journal may name them. A single file needs no journal: its rename is
  // the one change, made lasting by the directory's flush after it.
  const bool journalled = outputs_.size() > 1;
  if (journalled &&
      (!WriteStep([&] { return platform::SyncDirectory(directory_); }) || !WriteJournal())) {
    Abandon();
    return false;
  }
  if (!RenameAll()) {
    if (!journalled) {  // nothing has been replaced
      Abandon();
      return false;
    }
    // The change is under way, its files part old and part new: its
    // journal's renames are finished now, as the next start would; when
    // that fails too, no write may build on the files until they are.
    done_ = true;
    if (RecoverRewrites(directory_)) return true;
    MarkChangeUnfinished(directory_, true);
    return false;
  }
  done_ = true;
  for (const auto& out : outputs_) {
    const std::string folder = FolderPart(out->target_);
    if (!folder.empty() && !WriteStep([&] { return platform::SyncDirectory(directory_ + folder); }))
      return true;
  }
  if (!WriteStep([&] { return platform::SyncDirectory(directory_); })) return true;
  if (journalled) RemoveJournal();
  return true;
}

bool Rewrite::WriteJournal() {
  std::vector<Rename> renames;
  for (const auto& out : outputs_) renames.push_back({out->tempName_, out->target_});
  const std::string text = JournalText(renames);
  const std::string path = directory_ + kRewriteJournal;
  platform::FileHandle handle = -1;
  if (!WriteStep([&] { return platform::CreateNewFile(path, handle); })) return false;
  journalStarted_ = true;
  bool ok = Step([&] {
              return ui::WriteFailureNumber(platform::WriteAt(handle, 0, text.data(), text.size()));
            }) &&
            WriteStep([&] { return platform::SyncFile(handle); });
  platform::CloseFile(handle);
  return ok && WriteStep([&] { return platform::SyncDirectory(directory_); });
}

bool Rewrite::RenameAll() {
  for (const auto& out : outputs_) {
    if (!WriteStep([&] {
          return platform::RenameFile(directory_ + out->tempName_, directory_ + out->target_);
        }))
      return false;
  }
  return true;
}

void Rewrite::RemoveJournal() {
  if (WriteStep([&] { return platform::DeleteFile(directory_ + kRewriteJournal); }))
    WriteStep([&] { return platform::SyncDirectory(directory_); });
}

void Rewrite::Abandon() {
  if (done_) return;
  done_ = true;
  for (auto& out : outputs_) platform::CloseFile(out->handle_);
  // A journal that may have been written whole must be gone from the disk
  // before its temporary files are: otherwise the next start would make
  // some of its renames. If it cannot be removed, the temporary files stay
  // and the next start settles the change by the journal.
  if (journalStarted_) {
    if (platform::DeleteFile(directory_ + kRewriteJournal) != 0) return;
    platform::SyncDirectory(directory_);
  }
  for (auto& out : outputs_) platform::DeleteFile(directory_ + out->tempName_);
}

}  // namespace store
