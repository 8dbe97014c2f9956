#pragma once
// The error handler: every failure of a file, the printer, a path or the
// program's own checks comes here by its error number. It shows the message
// box the number calls for and sets state::G.ErrorState (kErrorShown,
// kErrorSkipped or kErrorRetry, state/runstate.h).
#include <functional>
#include <string>

namespace ui {

// Thrown to abandon the running command; the dispatch loop catches it and
// starts its next pass.
struct AbandonCommand {};

struct ErrorMessage {
  std::string line1;  // CP437
  std::string line2;
  enum Kind { Error, Silent, Retry, Warning } kind = Error;
};
ErrorMessage MessageFor(int number);

// Shows the message of `number` and sets ErrorState. `location` is shown in
// the "Error n in line m" line of error boxes.
void ErrorHandler(int number, int location = 0);

// How a group of routines recovers after the handler:
//  Command: kErrorShown abandons the command (throws AbandonCommand);
//           otherwise the step is over and the command goes on.
//  Routine: kErrorRetry repeats the step; otherwise it goes on.
enum class Recovery { Command, Routine };

// Runs `step` (which returns 0 or an error number) under the handler with the
// given recovery. Sets ErrorState to kNoError before each try. Returns true when
// the step succeeded.
bool Guarded(Recovery recovery, const std::function<int()>& step, int location = 0);

// The error handler closes every file for the errors that call for it; the
// store's close-all routine is handed in at start-up, since the store sits
// above this layer.
void SetCloseAllFiles(void (*closeAll)());

// Shows the error box for a failed write. A failure the table passes over
// silently (file or path not found, permission, bad name) gets a box of its
// own here: a write that did not happen is never silent. Sets ErrorState
// to kErrorShown for those.
void ShowFailedWrite(int number, int location = 0);

// A box titled as a warning with two lines of text (CP437), shown until a
// key is pressed; ErrorState is left as it is.
void ShowNotice(const std::string& line1, const std::string& line2);

// Raises a program error (150..156, or any number from the hidden error
// test) under the Command recovery.
void RaiseError(int number, int location = 0);

}  // namespace ui
