#pragma once
// The console: which backend shows the screen and delivers keys, the
// keyboard, sound and the clock. Two backends exist: the terminal (ncursesw)
// for people and the headless one for tests. Nothing above platform/ knows
// which one runs.
#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace platform {

// ---- lifecycle ------------------------------------------------------------
// Starts the terminal backend; returns false (with a message on stderr) when
// no usable terminal is there.
bool StartTerminal();
// Restores the terminal; safe to call more than once and from any exit path.
void StopTerminal();
// Hands the terminal to another program (a shell) and takes it back.
void SuspendTerminal();
void ResumeTerminal();
// Hands the terminal to a program that replaces this process, leaving the
// screen as it is (see terminal::HandOver); ResumeTerminal takes it back
// when the program could not be started.
void HandOverTerminal();
bool TerminalActive();

// ---- output ---------------------------------------------------------------
// Sends the cells that changed since the last call (and the cursor) to the
// terminal. Cheap when nothing changed: nothing is sent.
void Present();

// ---- keyboard -------------------------------------------------------------
// Polls the keyboard without waiting. Returns "" when no key is pressed, one
// CP437 character for an ordinary key, or character 0 + the PC scan code for
// an extended key (platform/keys.h). Presents the screen first.
std::string PollKey();
// Polls for a key in the middle of long work (a report being printed) to
// see whether the user wants to stop it. The headless backend takes only an
// Esc at the head of its script (other keys are left for the prompts that
// follow) and never ends the script.
std::string PollInterruptKey();
// Waits for a key (polling, with a short pause between polls).
std::string WaitKey();
// Pauses a short moment between polls, ending early when a key arrives (a
// no-op for the headless backend).
void IdlePause();

// ---- sound and clock ------------------------------------------------------
// A tone of `frequency` Hz for `ticks` clock ticks of 1/18.2 s. Audible ones
// ring the terminal bell (rate-limited); every tone takes its duration.
void Tone(int frequency, double ticks);
// "MM-DD-YYYY".
std::string SystemDate();
// "HH:MM:SS".
std::string SystemTime();

// ---- headless backend (tests) ---------------------------------------------
// Thrown out of PollKey/WaitKey when the key script is used up, so that a
// test can drive the program to any point and then look at it.
struct ScriptEnded {};

// Starts the headless backend with a key script: plain characters stand for
// themselves; names in braces are keys: {Enter} {Esc} {Tab} {Bksp} {Space}
// {F1}..{F10} {ShiftF7} {Home} {End} {PgUp} {PgDn} {Up} {Down} {Left}
// {Right} {Ins} {Del} {CtrlLeft} {CtrlRight}, {#n} the character with code
// n, {Idle} one poll that finds no key, {{ a literal brace. Date "MM-DD-YYYY", time "HH:MM:SS".
void StartHeadless(const std::string& script, const std::string& date = "01-05-2003",
                   const std::string& time = "10:30:00");
// Appends more keys to the running script.
void AddKeys(const std::string& script);
bool IsHeadless();
// Row 1..25 of the screen as UTF-8.
std::string ScreenLine(int row);
// The whole screen, 25 lines joined with newlines.
std::string ScreenText();
uint8_t AttributeAt(int row, int col);
struct ToneRecord {
  int frequency;
  double ticks;
};
const std::vector<ToneRecord>& ToneLog();
void ClearToneLog();
// Keys left in the script.
size_t KeysLeft();
// Asks `source` before every key is taken from the script; a key it returns
// is delivered instead, and the script waits ("" lets the script's next key
// through). A test answers a message box with it, whenever one comes up,
// and its script goes on as the user's typing would. StartHeadless clears it.
void SetKeyBeforeScript(std::function<std::string()> source);
// Changes the headless clock (e.g. to see the clock on row 2 move on), and
// its date when `date` is given.
void SetHeadlessTime(const std::string& time, const std::string& date = "");
// The headless console tells the system's date and time instead of its
// stand-ins, for a real run without a screen (the command line), whose
// backups and dates must be of the real day. StartHeadless ends it.
void UseRealClock();

// Parses a key script into key texts (exposed for tests of the notation).
std::vector<std::string> ParseKeyScript(const std::string& script);

}  // namespace platform
