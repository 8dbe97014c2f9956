#pragma once
// Other programs and devices: companion programs that replace this process,
// listing programs, the user's shell, the printer spooler.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Replaces this process with `program` (argv[0] = program). Returns only on
// failure, with the error number.
int ReplaceProcess(const std::string& program, const std::vector<std::string>& args);

// Runs `program` with `args` passed directly (no shell), the terminal handed
// over for the time it runs. Returns 0 or the error number when it could not
// be started.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

// Starts the user's interactive shell ($SHELL, else /bin/sh), with `banner`
// (UTF-8) written on the handed-over terminal before it starts.
int RunShell(const std::string& banner = "");

// Runs `program` with `args` passed directly (no shell) and collects what it
// writes to its standard output and error. Returns 0 or the error number when
// it could not be started.
int CaptureProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& output);

// Free memory of the machine in bytes, as the system reports it (0 when it
// cannot be told).
int64_t FreeMemoryBytes();

// Sends text to the print spooler (lp, else lpr). Returns 0 or the printer
// error number when neither works.
int SendToPrinter(const std::string& device, const std::string& text);

}  // namespace platform
