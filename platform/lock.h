#pragma once
// The advisory lock of a data directory: one program at a time writes the
// data of a directory. The lock is a file in the directory (kLockFileName)
// held with flock for as long as the program has the directory open for
// writing; the system drops it when the program ends, however it ends, so
// a crash never leaves a stale lock. The holder writes its process id and
// program name into the file, for a second program to say who has it.
//
// A companion program replaces this process (ReplaceProcess): the lock's
// descriptor is handed on through the exec, so it is held without a gap
// and no other program can step in between. The new program takes it over
// with TakeHandedOnLock. A program that runs read-only by the user's choice
// hands that choice on the same way.
//
// The file stays in the directory when the lock is released: removing it
// would let a program that opened it a moment earlier lock a file nobody
// else sees.
#include <string>

namespace platform {

constexpr const char* kLockFileName = "PENNWISE.LCK";
// The environment variable that carries the handed-on lock over an exec:
// the descriptor's number, or "-" for a program running read-only.
constexpr const char* kHandedOnLockVariable = "PENNWISE_DATA_LOCK";
// The one that carries a read-only program's CONFIG.PW7 text with it.
constexpr const char* kHandedOnConfigVariable = "PENNWISE_CONFIG_TEXT";

struct LockHolder {
  long pid = 0;         // 0 when the lock file does not say
  std::string program;  // "" when the lock file does not say
};

enum class LockOutcome {
  Taken,          // this process holds the lock (it may have held it already)
  HeldElsewhere,  // another process holds it: `holder` says which
  NoLockFile,     // the lock file cannot be made or opened (a read-only
                  // or missing directory): nobody can lock it, or write there
};

// Takes the lock of the data directory `dir` ("" the current directory,
// else ending in "/") for this process, naming `program` in it. A lock of
// another directory held so far is released first. Never waits.
LockOutcome LockDirectory(const std::string& dir, const std::string& program, LockHolder& holder);

// Releases the lock this process holds (if any) and forgets a read-only
// choice.
void UnlockDirectory();

// Whether this process holds a lock.
bool HoldsDirectoryLock();

// A program that runs without the lock because the user chose read-only
// hands that on to the program that replaces it.
void MarkReadOnlyChoice();

// What the program this one replaced handed on.
enum class HandedOn { Nothing, Lock, ReadOnly };
// At the start of a companion or of Pennwise started again by one: takes
// over the lock (or the read-only choice) that the program before left in
// the environment. The variable is cleared, so nothing started later sees
// it.
HandedOn TakeHandedOnLock();

// A program running read-only writes no CONFIG.PW7 (the program holding
// the data may be using it): the text it would have written is kept here,
// read back in place of the file's, and handed on with the read-only choice
// to the program that replaces it. KeptConfigText first takes a text the
// program before handed on out of the environment; false when none is kept.
// ForgetConfigText drops the text kept (a program that writes again).
void KeepConfigText(const std::string& text);
void ForgetConfigText();
bool KeptConfigText(std::string& text);

// ReplaceProcess's side: PrepareHandOver lets the lock's descriptor through
// the exec and names it in the environment; UndoHandOver puts things back
// when the exec failed.
void PrepareHandOver();
void UndoHandOver();

}  // namespace platform
