#pragma once
// The transaction files (checking, unpaid bills, investments) and the
// sub-account state files, and the record operations every command uses.
// Records go in and come out as values (EntryRecord); the sub-account
// state read last is the shared state::G.SubState.
//
// File operations go through the error handler; the ones returning bool
// report success, and state::G.ErrorState holds the outcome as usual.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/filenames.h"  // EntryFileName and the other data-file names
#include "store/records.h"

namespace store {

constexpr int kMemoLength = 65;
constexpr int kInvestmentFileCode = 0;  // the OpenEntryFile code of the investment file

// The digits of an account in file names ("1".."16"; codes above 16 count
// minus 16). Also makes it the current account: state::G.Names.FileNumberText,
// whose state file ReadSubState and WriteSubState use.
std::string AccountSuffix(int code);

// Opens the transaction file of `code` on channel 2 (creating it when
// missing) and sets G.EntryFile.NextRecord from its length; a failed open leaves
// NextRecord as it was. A file whose length cannot be read, or that holds
// kMaxRecordNumber records or more, is refused with a message and left
// closed, so nothing is written at a position it does not really have.
//   code > 0: checking file of that account, after ReadSubState(subAccount)
//   code < 0: unpaid-bills file of account -code; sets G.BillCheckDue
//   code = 0: the investment file
bool OpenEntryFile(int code, int subAccount);
void CloseEntryFile();

// Opens the transaction file of `code` on channel 2 for reading only, when
// it exists: a missing file gives false without a message and creates
// nothing. `records` receives its length in whole records. NextRecord,
// FileNumberText and BillCheckDue stay as they are.
bool OpenEntryFileToRead(int code, int64_t& records);

// Sub-account state record `subAccount` of the current account. Reading
// repairs values out of range (see entryfiles.cpp); a record past the end
// of the file reads as zeros, and so does one that cannot be read (but for
// the last check number, which stays as it was).
bool ReadSubState(int subAccount);
// Writes the shared state as record `subAccount`; the bytes outside the
// state's fields are those of `filler` (the record in hand, as the file
// has always been written).
bool WriteSubState(int subAccount, const EntryRecord& filler);

// Appends `record` at G.EntryFile.NextRecord and, when it was written,
// moves NextRecord on. Every append first reads the file's length again
// (MoveNextRecordToTheEnd): a program that appended since NextRecord was
// taken (a writer that does not take the directory's lock) never has its
// records written over.
bool WriteEntry(const EntryRecord& record);
// Appends `records` at G.EntryFile.NextRecord in one write and moves NextRecord past
// them (their SeqNo fields are the caller's). When the write fails none of
// them is in the file.
bool WriteEntries(const std::vector<EntryRecord>& records);
// Moves NextRecord past the last record of the open transaction file when
// the file has grown beyond it. False (error shown) when its length cannot
// be read.
bool MoveNextRecordToTheEnd();
// File record `fileRecord` of the open transaction file; nothing for a
// record past the end of the file or a failed read.
std::optional<EntryRecord> ReadEntry(int32_t fileRecord);
// Reads the whole records among `count` records from file record `first` on
// into `records` (fewer, or none, at the end of the file), in one read. False
// for a failed read.
bool ReadEntryBlock(int32_t first, int32_t count, std::vector<EntryRecord>& records);
// Writes `record` as file record `fileRecord` (changes in place);
// NextRecord moves past it when it lies at or beyond the end.
bool RewriteEntry(int32_t fileRecord, const EntryRecord& record);

// Posts the amount of `entry` to its sub-account's balance: D, I, O add, W
// and C subtract, other kinds change nothing and write nothing. The
// sub-account is the code of the first character of `subAcctText` (0, all
// sub-accounts, posts to 1). The LastCheckNo held in memory is the one
// stored, and the state record's other bytes are those of `entry`.
// Afterwards the shared state is that of `subOnShow` (for the kinds that
// post). When the target's state cannot be read, nothing is posted (rather
// than a balance computed from nothing).
void PostAmount(const EntryRecord& entry, const std::string& subAcctText, int subOnShow);

// Posts every record of `records` whose kind changes a balance to
// sub-account `target`, with one read and one write of its state record,
// leaving exactly what PostAmount record by record would leave when
// `target` is the sub-account on show: the balance moved by each amount in
// turn, the other bytes of the state record those of the last record
// posted (which is left in G.Record). The last check number stored becomes
// `lastCheckNo`. Afterwards the shared state is that of `subOnShow`. False
// (the error handler has been through it) when the state record could not
// be read or written; nothing is posted then. Nothing is written when no
// record changes a balance.
bool PostEntries(const std::vector<EntryRecord>& records, int target, float lastCheckNo,
                 int subOnShow);
// The same for records that go by one at a time (an import written in
// parts): each is added to the run, which keeps the balance change of each
// that posts and the last of them, then the run is posted.
struct PostingRun {
  std::vector<double> changes;
  EntryRecord last;
};
void AddToPosting(PostingRun& run, const EntryRecord& record);
bool PostRun(const PostingRun& run, int target, float lastCheckNo, int subOnShow);

// Posting for edits and balancing, which correct entries of any
// sub-account: the same balance effect as PostAmount, but every
// sub-account keeps its own stored last check number (only data entry
// carries the in-memory LastCheckNo), and the shared state is that of
// `subOnShow` afterwards whatever the kind. The state record's other bytes
// are those of `filler`. False when a state record could not be read or
// written (the error handler has been through it).
bool PostCorrection(double amount, char kind, const std::string& subAcctText, int subOnShow,
                    const EntryRecord& filler);

// The two M records of a memo of up to 65 characters for the main record
// `main`, the first at file record `position`: copies of the main record
// carrying the text in their remark and amount bytes.
std::array<EntryRecord, 2> MemoRecordsOf(const EntryRecord& main, int32_t position,
                                         const std::string& text);

// What an entry of `kind` does to its sub-account's balance, by its
// balance sign in store/kinds.h: D, I and O add the amount, C and W take it
// off, every other kind leaves it alone (0).
double BalanceChange(char kind, double amount);

// Writes a memo of up to 65 characters as the two M records at `position`
// and `position` + 1, copies of the main record `main`. NextRecord moves
// past them when they are appended, so callers do not add to it themselves.
bool WriteMemo(int32_t position, const EntryRecord& main, const std::string& text);
// The memo after main record `mainRecord`, 65 characters (blanks when there
// is none).
std::string ReadMemo(int32_t mainRecord);
// The text of a memo from its M records (`second` may be null or not an M
// record), 65 characters.
std::string MemoText(const EntryRecord& first, const EntryRecord* second);

// Carries an investment account's value, price per share and shares
// through one investment record.
void ApplyInvestmentRecord(double& value, double& price, double& shares, const EntryRecord& record);

// Closes every channel.
void CloseAllFiles();

}  // namespace store
