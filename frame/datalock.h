#pragma once
// Who may write the data directory. Pennwise, its companion programs and
// the command line take the directory's lock (platform/lock.h) before they
// read the data, and keep it while they run; a companion that replaces
// Pennwise takes over the lock Pennwise held, and the other way round.
//
// A program that cannot get the lock says who holds it and offers to open
// the data read-only or to quit. Read-only (state::G.DataReadOnly) means
// that no command writes: the commands that change data say so and do
// nothing (RefusedInReadOnly, from the dispatch loop), the start-up repairs
// that write are left to the holder, and any write that gets past them is
// refused with the write-protected error (store::BackupBeforeFirstChange).
#include <string>

namespace frame {

enum class DataLockChoice { Writing, ReadOnly, Quit };

// Takes the lock of G.DataPath for `program` (its name for others to read),
// or what the program this one replaced handed on; asks the user when
// another program holds it. Sets G.DataReadOnly. Called at start and after
// a change of the data path.
DataLockChoice LockDataPath(const std::string& program);

// Pennwise's opening of G.DataPath, at start and after a change of the
// data path: LockDataPath, then what a change cut short left in the data is
// settled (SettleData). When a change of the data files is half done and
// cannot be finished, says so, names its files and offers read-only (the
// lock released: another start may finish the change) or quit.
DataLockChoice OpenDataPath(const std::string& program);

// Settles what a change cut short left in the data before anything reads
// it (store::SettleDataFiles), showing the balances it corrected; read-only
// there is nothing to settle: the holder's change is not ours to finish.
// False when a change of the data files is half done and could not be
// finished: a window says so and names its files, with `then` (what
// happens now) on the status row until a key is pressed.
bool SettleData(const std::string& then);

// The command line's lock of G.DataPath: true when it is taken (or the
// directory cannot be locked by anyone); false with `message` when another
// program holds it.
bool LockDataPathForCommandLine(const std::string& program, std::string& message);

// In read-only mode, says that the command chosen would change the data and
// returns true; otherwise returns false and shows nothing.
bool RefusedInReadOnly();

}  // namespace frame
