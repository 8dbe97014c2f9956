/*
 * Turns an error number into a message box, an outcome in state::G.ErrorState and, for some
 * numbers, cleared paths or closed files, all driven by one table. ErrorHandler does the whole
 * sequence; Guarded and RaiseError add the decision to repeat, go on or abandon the command by
 * throwing. Silent numbers get no box there, only a note in lastPassedOver, from which
 * TellFailurePassedOver can still report them. ShowFailedWrite and ShowWriteErrorBox use
 * WriteFailureNumber to swap a silent number for one that is shown. SetCloseAllFiles has to run
 * before the first 54 or 55 if files are to be closed.
 */
#include "ui/errors.h"

#include <array>

#include "state/runstate.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "ui/basic.h"
#include "ui/windows.h"

namespace ui {
namespace {

// What the handler does besides showing the message.
enum class Extra { None, ClearPaths, CloseFiles };

struct TableRow {
  // The initialiser fills unused places with 0, so {7, 14} is stored as 7, 14, 0, 0, 0. A sixth
  // number in a row needs a larger array.
  std::array<int, 5> numbers;  // 0 ends the list
  const char* line1;
  const char* line2;
  ErrorMessage::Kind kind;
  Extra extra;
};

constexpr ErrorMessage::Kind E = ErrorMessage::Error, S = ErrorMessage::Silent,
                             R = ErrorMessage::Retry, W = ErrorMessage::Warning;

// The numbers are those of the BASIC runtime's error codes; 150..156 are the
// program's own.
constexpr TableRow kTable[] = {
    {{5}, "ILLEGAL OPERATION. SEE MANUAL", "FOR CORRECT METHOD", E, Extra::None},
    {{7, 14}, "OUT OF MEMORY, CAN'T CONTINUE", "ADD MEMORY/REMOVE UTILITIES", E, Extra::None},
    {{11}, "DIVIDE BY ZERO", "", E, Extra::None},
    {{24, 25}, "PRINTER IS OFF, JAMMED", "OR NOT SELECTED.", E, Extra::None},
    {{27}, "PRINTER IS OUT OF PAPER", "", R, Extra::None},
    {{52, 75}, "BAD DRIVE, PATH OR FILE NAME", "RESET SYSTEM & DATA PATHS", E, Extra::ClearPaths},
    {{53, 62, 64, 70, 76}, "", "", S, Extra::None},
    {{54, 55}, "SYSTEM DISK IS WRITE PROTECTED", "OR OTHER FILE ERROR", E, Extra::CloseFiles},
    {{56}, "TOO MANY RECORDS TO ARCHIVE", "", E, Extra::None},
    {{57}, "FAULTY DEVICE INPUT/OUTPUT", "(EITHER DISK OR PRINTER)", E, Extra::None},
    {{61}, "DISK FULL.  START NEW DISK", "OR ARCHIVE SOME DATA", E, Extra::None},
    {{63}, "INVALID FILE DATA, RETRY", "", E, Extra::None},
    {{67}, "BAD PATH OR TOO MANY FILES", "RESET SYSTEM &DATA PATHS", E, Extra::ClearPaths},
    {{68}, "WRONG PRINTER SELECTED", "", E, Extra::None},
    {{71}, "DRIVE DOOR OPEN", "", R, Extra::None},
    {{72}, "BAD DISK. PW-7 CAN'T FIX. USE", "CHKDSK. BACK UP YOUR DATA!", E, Extra::None},
    {{150}, "Can't change main rec. amount.", "Change the split rec. instead.", W, Extra::None},
    {{152}, "This operation has failed.", "Please notify Quillbrook.", E, Extra::None},
    {{153}, "Transaction is post-dated and", "may not print on some reports.", W, Extra::None},
    {{154}, "No macro found.  Try again or", "make new macro (configuration).", W, Extra::None},
    {{155}, "Help file wasn't found.  Please", "check the configuration.       ", W, Extra::None},
    {{156}, "Printing will start here. Align", "check in printer if necessary.", W, Extra::None},
};

void (*closeAllFiles)() = nullptr;
// The next silent error overwrites this, but a later success does not clear it, so it has to be
// read together with ErrorState.
int lastPassedOver = 0;

const TableRow* FindRow(int number) {
  // Without this test 0 would match the zero padding of the first row and come back as error 5.
  if (number == 0) return nullptr;  // 0 only ends a row's list
  for (const TableRow& row : kTable)
    for (int n : row.numbers)
      if (n == number) return &row;
  return nullptr;
}

void DoExtra(int number) {
  const TableRow* row = FindRow(number);
  if (row == nullptr) return;
  if (row->extra == Extra::ClearPaths) {
    state::G.DataPath.clear();
    state::G.SystemPath.clear();
  } else if (row->extra == Extra::CloseFiles) {
    // Null until SetCloseAllFiles has run; a 54 or 55 before that still shows its box but closes
    // nothing.
    if (closeAllFiles != nullptr) closeAllFiles();
  }
}

void ShowBox(int number, int location, const ErrorMessage& message) {
  // The boxes save under 0 and the help viewer under 1, so a box shown over a help page leaves the
  // viewer's saved screen intact.
  SaveScreen(0);
  platform::Tone(2000, 1);
  platform::Tone(1000, 1);
  DrawWindow(6, 13, 26, 60, kMessageColours);
  if (message.kind == ErrorMessage::Warning) {
    PrintAt("■ ■ ■  Warning Message  ■ ■ ■"_cp, 7, 29, kMessageColours);
  } else {
    PrintAt("■ ■ ■ ■ ERROR MESSAGE ■ ■ ■ ■"_cp, 7, 28, kMessageColours);
    PrintAt("Error" + Str(number) + " in line" + Str(location), 9, 28, kMessageColours);
  }
  PrintAt(message.line1, 11, 28, kMessageColours);
  PrintAt(message.line2, 12, 28, kMessageColours);
  PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
  RestoreScreen(0);
}

}  // namespace

void ShowFailedWrite(int number, int location) {
  if (MessageFor(number).kind != ErrorMessage::Silent) return;
  if (number != platform::err::kPathNotFound) {
    // A silent 53 goes back in as 54, so this pass shows a box, closes the files and leaves
    // kErrorShown.
    ErrorHandler(WriteFailureNumber(number), location);
    return;
  }
  // A data directory that has gone away: the write-protected text would
  // send the user looking for the wrong fault.
  state::G.ErrorState = state::kErrorShown;
  ShowBox(number, location, ErrorMessage{"PATH NOT FOUND", "CHECK THE DATA PATH", ErrorMessage::Error});
}

void ShowWriteErrorBox(int number) {
  const int shown = WriteFailureNumber(number);
  // Going straight to ShowBox bypasses DoExtra; through ErrorHandler a 54 would close files the
  // caller may still be using.
  ShowBox(shown, 0, MessageFor(shown));
}

void ShowNotice(const std::string& line1, const std::string& line2) {
  ShowBox(0, 0, ErrorMessage{line1, line2, ErrorMessage::Warning});
}

void SetCloseAllFiles(void (*closeAll)()) { closeAllFiles = closeAll; }

int LastPassedOver() { return lastPassedOver; }

void TellFailurePassedOver() {
  // Has to be asked before the next Guarded call, which resets ErrorState. Both branches below
  // leave kErrorShown, so a second call shows nothing more.
  if (state::G.ErrorState != state::kErrorSkipped) return;
  if (lastPassedOver == platform::err::kPathNotFound)
    ShowFailedWrite(lastPassedOver);
  else
    ErrorHandler(kOperationFailed);
}

ErrorMessage MessageFor(int number) {
  // A number without a table row keeps the defaults, kind Error and two empty lines: 99 shows a
  // box with little more than its number and counts as kErrorShown.
  ErrorMessage message;
  if (const TableRow* row = FindRow(number)) {
    message.line1 = row->line1;
    message.line2 = row->line2;
    message.kind = row->kind;
  }
  return message;
}

void ErrorHandler(int number, int location) {
  ErrorMessage message = MessageFor(number);
  switch (message.kind) {
    case ErrorMessage::Error: state::G.ErrorState = state::kErrorShown; break;
    case ErrorMessage::Silent: state::G.ErrorState = state::kErrorSkipped; break;
    case ErrorMessage::Retry: state::G.ErrorState = state::kErrorRetry; break;
    // A warning has had its box, yet counts as skipped so that the Command recovery does not throw
    // and the command can go on.
    case ErrorMessage::Warning: state::G.ErrorState = state::kErrorSkipped; break;
  }
  DoExtra(number);
  if (message.kind == ErrorMessage::Silent) {
    lastPassedOver = number;
    return;
  }
  ShowBox(number, location, message);
}

// Under Routine a step that returns 71 shows its box and runs again after the key press, without
// limit, until it succeeds or fails with a number that is not a Retry one. The step must therefore
// be fit to run more than once. Under Command the same 71 neither repeats nor throws; the caller
// gets false.
bool Guarded(Recovery recovery, const std::function<int()>& step, int location) {
  for (;;) {
    state::G.ErrorState = state::kNoError;
    int number = step();
    if (number == 0) return true;
    ErrorHandler(number, location);
    if (recovery == Recovery::Command) {
      AbandonUnless(state::G.ErrorState != state::kErrorShown);
      return false;
    }
    if (state::G.ErrorState != state::kErrorRetry) return false;
  }
}

void RaiseError(int number, int location) {
  // The hidden error test accepts any number; those the runtime could not
  // raise count as an illegal operation.
  if (number < 1 || number > 255) number = 5;
  ErrorHandler(number, location);
  // Errors end the command here, while warnings return to the caller: 155 comes back after its
  // box, but 300, turned into 5, throws.
  AbandonUnless(state::G.ErrorState != state::kErrorShown);
}

void AbandonUnless(bool succeeded) {
  if (!succeeded) throw AbandonCommand{};
}

// Silent numbers such as 53 or 76 become 54; 61 has its own text and stays 61, and 0 stays 0.
int WriteFailureNumber(int number) {
  constexpr int kWriteProtectedOrFileError = 54;
  if (number != 0 && MessageFor(number).kind == ErrorMessage::Silent) return kWriteProtectedOrFileError;
  return number;
}

}  // namespace ui
