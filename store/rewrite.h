#pragma once
// Crash-safe rewriting of whole record files: every command that rewrites a
// data file (sorting, packing the unpaid bills, deleting, inserting or
// renumbering a name, moving an entry to the end of its file) goes through
// here, never through writes in place.
//
// How it works. The new content of a file goes into a temporary file beside
// it ("7RW" + five hex digits + ".TMP" in the same directory), which is
// flushed to the disk and then renamed over the old file; then the
// directory is flushed, so the rename itself survives a crash. Until the
// rename the old file is untouched; after it the new one is complete.
//
// A change of several files is all-or-nothing. Commit first writes and
// flushes every new file, then a small journal (7REWRITE.JNL in the same
// directory) naming the renames, flushes it, renames each file and removes
// the journal. RecoverRewrites, run at every start before any data file is
// opened and before every new rewrite, finishes the renames of a journal it
// finds; a journal that is torn or garbled (a crash while it was being
// written) means no rename had begun, so its temporary files go and the old
// files stay. Temporary files without a journal are left-overs of a change
// that never committed and are removed.
//
// Invariants. The crash tests (tests/e2e/crash_test.cpp,
// tests/unit/rewrite_kill_test.cpp, tests/e2e/interrupted_transfer_test.cpp)
// name the ones they check.
//
//   R1  Until Commit renames it, a file a change replaces is untouched: the
//       new content goes only into temporary files beside it.
//   R2  A file is replaced by one rename of a temporary file written whole
//       and flushed: at every moment each file is wholly old or wholly new.
//   R3  A change of several files renames nothing until its journal is on
//       the disk whole (written, flushed, the directory flushed), and the
//       journal is written only once every new file and the directory are
//       flushed: a journal names whole files only.
//   R4  A journal that reads whole (its end line's checksum matches) is a
//       change under way: RecoverRewrites makes the renames still to be made
//       (a temporary file that is gone was renamed already), flushes the
//       directory and only then removes the journal. A torn journal is a
//       change none of whose renames has begun: its temporary files go
//       first, then the journal. A crash during the recovery leaves what
//       the next recovery settles the same way.
//   R5  Temporary files without a journal belong to a change that never
//       reached its renames; RecoverRewrites removes them. Every program
//       runs it before it reads the data files (store::SettleDataFiles,
//       store/changes.h), and the first Add of every Rewrite runs it, so no
//       change starts on files a crash left unsettled. A journal whose
//       renames cannot be finished stays (RewritePending): its files are not
//       read as whole files.
//   R6  Abandoning (a false step, an exception, a Rewrite destroyed without
//       Commit) removes the journal, when one was begun, before the
//       temporary files; when the journal cannot be removed they stay, and
//       the next start settles the change by the journal (R4).
//   R7  A whole journal with a target in a sub-folder that is not a folder
//       of its own (a link) is neither carried out nor removed, and no
//       rewrite of the directory goes on past it.
//
// The steps of a change of several files, what each leaves, and what the
// next start makes of a crash there:
//
//   Add            temporary files being written (R1)       -> old (R5)
//   Commit         new files and the directory flushed      -> old (R5)
//   WriteJournal   the journal being written                -> old (torn, R4)
//                  the journal whole on the disk            -> new (R4)
//   RenameAll      some of the files renamed                -> new (R4)
//                  a rename failed: finished at once by the journal (R4);
//                  when that fails too, every write is refused until a
//                  recovery succeeds (store::MarkChangeUnfinished)
//   RemoveJournal  no journal, no temporary file            -> new
//
// A change of one file has no journal: its rename (R2) is the moment it
// goes from old to new. The first Add of a change also makes the day's
// backup (store/backups.h, B3) before the first temporary file.
//
// Reading the old file. RecordReader reads records by number through a
// buffer of many records (one disk read per block, not one per record, and
// never the whole file in memory); a scan in file order, or the sort's jumps
// through a mostly ordered file, costs one read per block.
//
// Writing the new file. RecordWriter streams records out through a buffer:
// Put appends, PutAt places a record anywhere in the new file (zeros fill a
// gap), for the rare record written out of order (record 1 last, a main
// record corrected after its split lines).
//
// Errors. Every step runs under the error handler with the routine recovery
// (ui::Guarded: the user may retry it); a function returning false has shown
// its error and state::G.ErrorState tells what happened, as for the other
// file operations. Give up after a false: destroying the Rewrite (or
// calling Abandon) removes the temporary files and leaves every old file as
// it was. That also happens when a command is abandoned (an exception, Esc)
// while a Rewrite is alive. Removing temporary files never shows an error:
// what cannot be removed now is removed at the next start.
//
// Open channels. A file open on a channel while it is replaced stays the old
// file for that channel: close the channel before Commit and open the file
// again afterwards (OpenEntryFile, OpenNameFile), which also sets
// NextRecord from the new length.
//
// Usage, a one-file rewrite that drops deleted records:
//
//   store::RecordReader old;
//   const std::string name = store::CheckingFileName(account);
//   if (!old.Open(G.DataPath + name, store::kEntrySize)) return;
//   store::Rewrite change(G.DataPath);
//   store::RecordWriter* out = change.Add(name, store::kEntrySize);
//   if (out == nullptr) return;                // error shown, nothing changed
//   store::EntryRecord record;
//   for (int64_t r = 1; r <= old.Count(); ++r) {
//     if (!old.Read(r, record)) return;        // error shown; `change` abandons
//     if (r < 3 || record.Kind != store::kDeleted)
//       if (!out->Put(record)) return;
//   }
//   old.Close();
//   store::CloseEntryFile();
//   if (!change.Commit()) return;              // see Commit for what a false means
//   store::OpenEntryFile(account, subAccount);
//
// A change of several files adds one output per file to the same Rewrite
// (checking file, unpaid-bills file and state file of a sub-account delete)
// and commits once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "store/records.h"

namespace store {

// Names of the files the rewrite keeps in the data directory.
constexpr const char* kRewriteJournal = "7REWRITE.JNL";
constexpr const char* kRewriteTempPrefix = "7RW";
constexpr const char* kRewriteTempSuffix = ".TMP";

// Completes or discards what an interrupted rewrite left in `directory`
// (the data path: "" or ending in "/"), as described above. True when
// nothing is left to do; false (error shown) when a journal's renames could
// not all be made: the journal stays, to be completed next time.
bool RecoverRewrites(const std::string& directory);

// Whether a change of several files in `directory` was cut short in its
// renames: its journal is there, so some of its files may be new and the
// others old until RecoverRewrites (or the next start) finishes it.
bool RewritePending(const std::string& directory);

// The files a pending change of several files replaces, as its journal
// names them (some may be new already, the others are still old); empty
// when there is no journal or it cannot be read whole.
std::vector<std::string> PendingRewriteFiles(const std::string& directory);

// Fixed-size records of an existing file, read by number through a buffer
// of many records.
class RecordReader {
 public:
  RecordReader() = default;
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Opens `path` (found in any letter case) for reading records of
  // `recordSize` bytes. A missing file fails as any open for reading does.
  bool Open(const std::string& path, size_t recordSize);
  void Close();

  // Whole records in the file when it was opened (a partial record at the
  // end of a damaged file is not counted and cannot be read).
  int64_t Count() const { return count_; }

  // Record `recordNo` (1 = the first) into `bytes` (recordSize bytes).
  // False for a number outside 1..Count() (ErrorState stays 3: no error)
  // or a failed read (error shown).
  bool Read(int64_t recordNo, uint8_t* bytes);
  // The same for a 64-byte entry or state record, decoded.
  bool Read(int64_t recordNo, EntryRecord& record);
  bool Read(int64_t recordNo, RecordBytes& bytes);

 private:
  bool FillBlock(int64_t firstRecord);

  platform::FileHandle handle_ = -1;
  size_t recordSize_ = 0;
  int64_t count_ = 0;
  std::vector<uint8_t> block_;
  int64_t blockFirst_ = 0;    // record number of block_[0]
  int64_t blockRecords_ = 0;  // records held in block_
};

// The new content of one file of a Rewrite, written record by record
// through a buffer. Records are numbered as in the file (1 = the first).
class RecordWriter {
 public:
  // Appends a record of the file's record size.
  bool Put(const uint8_t* bytes);
  bool Put(const EntryRecord& record);
  bool Put(const RecordBytes& bytes);
  // Writes record `recordNo` of the new file, before or after the records
  // written so far; a gap reads as zeros. Later Puts go on after the last
  // record of the new file.
  bool PutAt(int64_t recordNo, const uint8_t* bytes);
  bool PutAt(int64_t recordNo, const EntryRecord& record);
  // Records in the new file so far.
  int64_t Count() const { return count_; }

 private:
  friend class Rewrite;
  RecordWriter(std::string target, std::string tempName, platform::FileHandle handle,
               size_t recordSize);
  bool Flush();

  std::string target_;    // the file to replace, as found (its letter case)
  std::string tempName_;  // the temporary file beside it, name only
  platform::FileHandle handle_;
  size_t recordSize_;
  int64_t count_ = 0;
  std::vector<uint8_t> buffer_;  // records bufferFirst_.. not yet written
  int64_t bufferFirst_ = 1;
};

// One all-or-nothing change of one or more files in one directory.
class Rewrite {
 public:
  // `directory` as the data path: "" for the current directory, else
  // ending in "/". Every file of the change lies in it, or in one
  // of its sub-folders ("ARCHIVE/7CHECK1.DAT", the sub-folder made first).
  explicit Rewrite(std::string directory);
  ~Rewrite();  // abandons the change unless it was committed
  Rewrite(const Rewrite&) = delete;
  Rewrite& operator=(const Rewrite&) = delete;

  // Starts the new content of `name` in the directory (an existing file of
  // that name in any letter case is the one replaced; otherwise the file is
  // created with the name as given). The first Add first runs
  // RecoverRewrites. Returns nullptr (error shown) when the temporary file
  // could not be made; the writer lives as long as the Rewrite.
  RecordWriter* Add(const std::string& name, size_t recordSize);

  // Writes out and flushes every new file and replaces the old files.
  // True when every file has been replaced (a failure to flush the
  // directory afterwards is shown, and the next start completes it).
  // False (error shown) either before any old file was touched, when every
  // temporary file has been removed, or, for a change of several files,
  // during the renames: then the journal stays and the next start (or the
  // next rewrite in this directory) completes the change.
  // After Commit, whatever it returned, the Rewrite is done with.
  bool Commit();

  // Removes the temporary files; the old files stay as they were.
  void Abandon();

 private:
  bool WriteJournal();
  bool RenameAll();
  void RemoveJournal();

  std::string directory_;
  std::vector<std::unique_ptr<RecordWriter>> outputs_;
  bool recovered_ = false;       // RecoverRewrites has run for this change
  bool journalStarted_ = false;  // the journal file was created
  bool done_ = false;            // committed or abandoned
};

}  // namespace store
