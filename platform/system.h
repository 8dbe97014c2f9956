#pragma once
// Other programs and devices: companion programs that replace this process,
// listing programs, the user's shell, the printer spooler.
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

// Where a file of the program's own (a companion program, PENNWISE.EXE,
// PENNWISE.HLP) is looked for: in `systemPath` when it is set; with an
// empty system path, in the directory that holds the running program. The
// current directory counts only when the system path names it ("./"):
// whatever lies in the directory a person happens to start in is never
// run. The name is matched without regard to case; "" when the program's
// own directory cannot be told.
std::string FindSystemFile(const std::string& systemPath, const std::string& name);

// Figures of the program's memory, in bytes, for the memory display.
struct MemoryFigures {
  long long freeMemory = 0;    // memory the system has available
  long long stackLimit = 0;    // the most the stack may grow to
  long long heapInUse = 0;     // bytes allocated from the heap
  long long residentSize = 0;  // the program's resident memory
};
MemoryFigures ReadMemoryFigures();

// Sends CP437 text to the print spooler (lp, else lpr), its characters
// above 127 as the UTF-8 the spooler's text filter expects. Returns 0 or the
// printer error number when neither spooler works.
int SendToPrinter(const std::string& device, const std::string& text);

// The bytes SendToPrinter sends for CP437 text.
std::string PrinterText(const std::string& cp437);

// Sends bytes to the spooler exactly as given: printer control codes must
// reach the printer as the user typed them, whatever their value. Text in
// the job is made with PrinterText.
int SendBytesToPrinter(const std::string& device, const std::string& bytes);

}  // namespace platform
