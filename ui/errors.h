#pragma once
// The error handler: every failure of a file, the printer, a path or the
// program's own checks comes here by its error number. It shows the message
// box the number calls for and sets state::G.ErrorState (kErrorShown,
// kErrorSkipped or kErrorRetry, state/runstate.h).
#include <functional>
#include <string>

namespace ui {

// Thrown to abandon the running command; the dispatch loop catches it and
// starts its next pass. Commands do not throw it themselves: they call
// AbandonUnless below.
struct AbandonCommand {};

// Ends the running command when a routine it needs did not succeed (the
// routine has already been through the error handler, which showed what
// there was to show).
//
// The rule: a command never carries on past a failed step whose result the
// next steps build on. That holds for a failed write even when the error
// was one the handler passes over silently: the steps after a write (posting
// the amount, the copies to further sub-accounts, the memo records, moving
// the next free record on) all assume the record is in the file, and doing
// them without it would leave balances and files that disagree. Ending the
// command leaves the files as they were before the failed write.
void AbandonUnless(bool succeeded);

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

// The number of the last error the handler passed over silently (0 when
// there was none).
int LastPassedOver();
// For a command that ends because a step failed: when the handler passed
// the failure over silently (ErrorState kErrorSkipped), says so after all:
// the path-not-found box when the data directory has gone, else "This
// operation has failed." (152). Does nothing after a message was shown.
void TellFailurePassedOver();

// Shows a failed write that the handler passed over silently (ErrorState
// kErrorSkipped): path not found gets a box of its own, the other numbers
// the box of WriteFailureNumber. Numbers that are not silent were shown
// already and are left alone.
void ShowFailedWrite(int number, int location = 0);

// Shows the error box of a failed write of `number` (through
// WriteFailureNumber) and nothing else: no files are closed, no paths
// cleared and ErrorState is left as it is. For a failure beside a change
// (the day's backup) that must not disturb the change that follows.
void ShowWriteErrorBox(int number);

// A box titled as a warning with two lines of text (CP437), shown until a
// key is pressed; ErrorState is left as it is.
void ShowNotice(const std::string& line1, const std::string& line2);
// The error number a failed write is reported under. A write is never
// passed over: a number the handler would skip silently (file or path not
// found, permission denied, a bad name) becomes 54, "SYSTEM DISK IS WRITE
// PROTECTED OR OTHER FILE ERROR"; any other number stays.
int WriteFailureNumber(int number);

// Program errors raised by more than one command.
constexpr int kMainAmountWarning = 150;  // a split main record's amount cannot be changed
// How far a split main record's amount may move (rounding) before it counts as changed.
constexpr double kSplitAmountSlack = 0.01;
constexpr int kOperationFailed = 152;    // "This operation has failed."

// Raises a program error (150..156, or any number from the hidden error
// test) under the Command recovery.
void RaiseError(int number, int location = 0);

}  // namespace ui
