/*
 * Sends screen, keyboard, sound and clock calls either to the terminal backend or to one in-memory
 * headless state, chosen by headless.on when the call is made. StartHeadless resets that state and
 * queues a script, which ParseKeyScript has split into key texts. PollKey takes keys off the front
 * of the queue, WaitKey repeats PollKey until it gets one, and an empty queue ends the run by
 * throwing ScriptEnded. Headless tones are only logged, and ScreenLine and ScreenText read the
 * screen cells back for inspection.
 */
#include "platform/console.h"

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <thread>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace platform {
namespace {

struct Headless {
  bool on = false;
  std::deque<std::string> keys;
  std::string date;
  std::string time;
  bool realClock = false;  // date and time from the system clock after all
  std::vector<ToneRecord> tones;
  std::function<std::string()> keyBeforeScript;
};
Headless headless;

// Stands in the key queue for one poll that finds no key.
constexpr char kIdleMarker = '\x7f';
// Three bytes long so that it equals no real key: an ordinary key is one byte and an extended one
// two. Even {#127}, a single marker byte, stays distinct.
const std::string kIdleToken = std::string(3, kIdleMarker);

const struct {
  const char* name;
  int scanCode;
} kKeyNames[] = {
    {"F1", scan::F1},       {"F2", scan::F2},     {"F3", scan::F3},       {"F4", scan::F4},
    {"F5", scan::F5},       {"F6", scan::F6},     {"F7", scan::F7},       {"F8", scan::F8},
    {"F9", scan::F9},       {"F10", scan::F10},   {"ShiftF7", scan::ShiftF7},
    {"Home", scan::Home},   {"Up", scan::Up},     {"PgUp", scan::PgUp},   {"Left", scan::Left},
    {"Right", scan::Right}, {"End", scan::End},   {"Down", scan::Down},   {"PgDn", scan::PgDn},
    {"Ins", scan::Ins},     {"Del", scan::Del},   {"CtrlLeft", scan::CtrlLeft},
    {"CtrlRight", scan::CtrlRight},
};

std::string NamedKey(const std::string& name) {
  if (name == "Enter") return "\r";
  if (name == "Esc") return "\x1b";
  if (name == "Tab") return "\t";
  if (name == "Bksp") return "\b";
  if (name == "Space") return " ";
  if (name == "Idle") return kIdleToken;
  // The number is decimal: {#65} gives "A". {#0} gives a one-byte string holding NUL, which is not
  // empty and so still counts as a key.
  if (!name.empty() && name[0] == '#') return std::string(1, static_cast<char>(std::stoi(name.substr(1))));
  for (const auto& key : kKeyNames)
    if (name == key.name) return ExtendedKey(key.scanCode);
  // Empty means the name is unknown; ParseKeyScript then takes the braces as plain text.
  return "";
}

}  // namespace

std::vector<std::string> ParseKeyScript(const std::string& script) {
  std::vector<std::string> keys;
  // Converted before splitting, so that one byte is one key; a box character would otherwise
  // become several UTF-8 bytes.
  std::string cp = ToCp437(script);
  for (size_t i = 0; i < cp.size(); ++i) {
    // Must be tested before the names: "{{Up}" gives the keys "{", "U", "p" and "}", not the Up
    // key.
    if (cp[i] == '{' && i + 1 < cp.size() && cp[i + 1] == '{') {
      keys.emplace_back("{");
      ++i;
      continue;
    }
    if (cp[i] == '{') {
      size_t close = cp.find('}', i);
      if (close != std::string::npos) {
        std::string key = NamedKey(cp.substr(i + 1, close - i - 1));
        if (!key.empty()) {
          keys.push_back(key);
          i = close;
          continue;
        }
      }
    }
    // Also reached by a brace that is never closed or holds an unknown name: "{Foo}" becomes five
    // keys.
    keys.emplace_back(1, cp[i]);
  }
  return keys;
}

// ---- lifecycle --------------------------------------------------------------

bool StartTerminal() {
  headless.on = false;
  return terminal::Start();
}
void StopTerminal() { terminal::Stop(); }
void SuspendTerminal() {
  if (!headless.on) terminal::Suspend();
}
void HandOverTerminal() {
  if (!headless.on) terminal::HandOver();
}
void ResumeTerminal() {
  if (!headless.on) terminal::Resume();
}
bool TerminalActive() { return !headless.on && terminal::Active(); }

void Present() {
  if (!headless.on) terminal::Present();
}

// ---- keyboard ---------------------------------------------------------------

std::string PollKey() {
  if (headless.on) {
    // Asked before the empty-queue test, so a key from here is delivered even when the script is
    // used up.
    if (headless.keyBeforeScript) {
      std::string key = headless.keyBeforeScript();
      if (!key.empty()) return key;
    }
    if (headless.keys.empty()) throw ScriptEnded{};
    std::string key = headless.keys.front();
    headless.keys.pop_front();
    return key == kIdleToken ? "" : key;
  }
  Present();
  return terminal::PollKey();
}

std::string PollInterruptKey() {
  if (headless.on) {
    // A script's keys are meant for the prompts that follow; only an Esc
    // at its head is taken as the interruption.
    if (headless.keys.empty() || headless.keys.front() != "\x1b") return "";
    headless.keys.pop_front();
    return "\x1b";
  }
  return PollKey();
}

void IdlePause() {
  if (!headless.on) terminal::WaitForInput(10);
}

std::string WaitKey() {
  for (;;) {
    std::string key = PollKey();
    if (!key.empty()) return key;
    IdlePause();
  }
}

// ---- sound and clock ----------------------------------------------------------

void Tone(int frequency, double ticks) {
  if (headless.on) {
    headless.tones.push_back({frequency, ticks});
    return;
  }
  if (frequency >= 20 && frequency < 20000) terminal::Bell();
  if (ticks > 0) {
    Present();
    // At 18.2 ticks a second, 9.1 ticks sleep for about 500000 microseconds, half a second.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ticks * 1e6 / 18.2)));
  }
}

namespace {
std::string LocalTimeText(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Room for the longest text used, the 10 characters of a date, and its terminator.
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}
}  // namespace

std::string SystemDate() {
  return headless.on && !headless.realClock ? headless.date : LocalTimeText("%m-%d-%Y");
}

std::string SystemTime() {
  return headless.on && !headless.realClock ? headless.time : LocalTimeText("%H:%M:%S");
}

// ---- headless ---------------------------------------------------------------

void StartHeadless(const std::string& script, const std::string& date, const std::string& time) {
  // Replacing the whole state also drops old keys, tones, the key hook and the real-clock setting.
  headless = Headless{};
  headless.on = true;
  headless.date = date;
  headless.time = time;
  AddKeys(script);
  FillScreen(' ', 0x07);
  SetCursorVisible(false);
}

void AddKeys(const std::string& script) {
  for (auto& key : ParseKeyScript(script)) headless.keys.push_back(std::move(key));
}

bool IsHeadless() { return headless.on; }

std::string ScreenLine(int row) {
  std::string line;
  for (int col = 1; col <= kCols; ++col) AppendUtf8(line, Cp437ToUnicode(GetCell(row, col).ch));
  return line;
}

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    text += ScreenLine(row);
    if (row < kRows) text += '\n';
  }
  return text;
}

uint8_t AttributeAt(int row, int col) { return GetCell(row, col).attr; }
// Refers to the live log, so later tones or a clear show through it.
const std::vector<ToneRecord>& ToneLog() { return headless.tones; }
void ClearToneLog() { headless.tones.clear(); }
// Counts {Idle} entries too.
size_t KeysLeft() { return headless.keys.size(); }
void SetKeyBeforeScript(std::function<std::string()> source) {
  headless.keyBeforeScript = std::move(source);
}
void SetHeadlessTime(const std::string& time, const std::string& date) {
  // Not seen while UseRealClock is in force, as SystemDate and SystemTime then pass over these
  // fields.
  headless.time = time;
  if (!date.empty()) headless.date = date;
}

void UseRealClock() { headless.realClock = true; }

}  // namespace platform
