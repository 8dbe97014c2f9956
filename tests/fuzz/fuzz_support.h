#pragma once
// What every fuzz target shares: a data directory of the process's own,
// the headless console, and the checks of what a reader promises besides not
// crashing: it stays inside its buffers (ASan), it ends (libFuzzer's
// timeout) and reading writes nothing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fuzz {

// Resets the program, starts the headless console with `keys` (the answers
// to any message box a reader shows) and empties the fuzz data directory,
// which becomes the data path and the start directory. Returns the
// directory, ending in "/".
std::string StartInFreshDirectory(const std::string& keys = "{Esc}{Esc}{Esc}{Esc}");

// Every file of `dir` with its bytes (a directory entry counts with an
// empty content and a trailing "/" on its name).
std::map<std::string, std::string> Snapshot(const std::string& dir);

void WriteBytes(const std::string& path, const uint8_t* data, size_t size);
void WriteBytes(const std::string& path, const std::string& bytes);

// Runs a reader the way the program runs it: a message box that waits past
// the key script, or a command abandoned after an error, ends it.
template <typename Body>
void RunReader(Body&& body);

// Aborts, naming the broken promise, so libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);
inline void Require(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}
// Fails when `dir` is not exactly as `before` (the reader wrote something).
void RequireUnchanged(const std::string& dir, const std::map<std::string, std::string>& before);

// Fails when a file handle is open besides the program's channels.
void RequireNoLeakedFiles();

}  // namespace fuzz

#include "platform/console.h"
#include "ui/errors.h"

template <typename Body>
void fuzz::RunReader(Body&& body) {
  try {
    body();
  } catch (const platform::ScriptEnded&) {
  } catch (const ui::AbandonCommand&) {
  }
}
