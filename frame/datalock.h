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

// The command line's lock of G.DataPath: true when it is taken (or the
// directory cannot be locked by anyone); false with `message` when another
// program holds it.
bool LockDataPathForCommandLine(const std::string& program, std::string& message);

// In read-only mode, says that the command chosen would change the data and
// returns true; otherwise returns false and shows nothing.
bool RefusedInReadOnly();

}  // namespace frame
