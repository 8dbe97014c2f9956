// Other programs: companion programs in this process's place, programs and
// the shell on the handed-over terminal, and the print spooler. Programs are
// always started with their arguments passed directly, never through a shell
// command line.
#include "platform/system.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/lock.h"
#include "platform/writeall.h"

namespace platform {
namespace {

std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return status;
}

// Starts `program` (looked up in PATH when it has no slash) with `args`.
// `input` becomes its standard input and `output` its standard output and
// error when they are not -1. Returns 0 with `pid` set, or the errno of why it could
// not be started: the child reports a failed exec through a pipe that closes
// by itself when the exec succeeds, so "could not start" is never confused
// with the program's own exit status.
int Spawn(const std::string& program, const std::vector<std::string>& args, int input, int output,
          pid_t& pid) {
  std::vector<char*> argv = ArgumentVector(program, args);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  std::fflush(nullptr);
  pid = fork();
  if (pid < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (pid == 0) {
    close(report[0]);
    if (input != -1) dup2(input, STDIN_FILENO);
    if (output != -1) {
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
    }
    execvp(program.c_str(), argv.data());
    const int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t got = 0;
  do got = read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    WaitFor(pid);
    return error;
  }
  return 0;
}

// While a program runs in the foreground, Ctrl-C and Ctrl-\ are for it, not
// for us (as system() does it).
struct InterruptsIgnored {
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  ~InterruptsIgnored() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;
};

// Runs a program on the terminal as it is and waits for it; the errno of a
// failed start, else 0.
int RunInForeground(const std::string& program, const std::vector<std::string>& args) {
  pid_t pid = 0;
  const int error = Spawn(program, args, -1, -1, pid);
  if (error != 0) return error;
  InterruptsIgnored ignored;
  WaitFor(pid);
  return 0;
}

// Runs `run` with the terminal handed over to it.
template <typename Run>
int WithTerminalHandedOver(Run run) {
  const bool terminal = TerminalActive();
  if (terminal) SuspendTerminal();
  const int result = run();
  if (terminal) ResumeTerminal();
  return result;
}

// Sends `data` to the standard input of `program`. `started` tells whether
// the program could be run at all; the result whether it took all the data
// and finished well.
bool PipeTo(const std::string& program, const std::string& data, bool& started) {
  int pipeEnds[2];
  started = false;
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  pid_t pid = 0;
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int error = Spawn(program, {}, pipeEnds[0], null, pid);
  if (null >= 0) close(null);
  close(pipeEnds[0]);
  if (error != 0) {
    close(pipeEnds[1]);
    return false;
  }
  started = true;
  // A spooler that gives up early must not kill us with SIGPIPE.
  struct sigaction ignore {};
  struct sigaction oldPipe {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &oldPipe);
  // The spooler takes UTF-8; control codes (line ends, form feeds, printer
  // escapes) go through as they are.
  const bool written = WriteAll(pipeEnds[1], data.data(), data.size()) == 0;
  close(pipeEnds[1]);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  const int status = WaitFor(pid);
  return written && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int ReplaceProcess(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv = ArgumentVector(program, args);
  const bool terminal = TerminalActive();
  // The screen stays up (the "Loading Module" box) until the companion draws.
  if (terminal) HandOverTerminal();
  std::fflush(nullptr);
  // The data directory's lock goes over to the program that takes our place.
  PrepareHandOver();
  HandCrashPointOn();
  execv(program.c_str(), argv.data());
  const int error = errno;
  UndoHandOver();
  if (terminal) ResumeTerminal();
  return ErrorNumberForPath(error, program);
}

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return WithTerminalHandedOver(
      [&] { return ErrorNumberForPath(RunInForeground(program, args), program); });
}

int RunShell(const std::string& banner) {
  const char* fromEnvironment = std::getenv("SHELL");
  const std::string shell = fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : "/bin/sh";
  return WithTerminalHandedOver([&] {
    if (!banner.empty()) {
      std::fputs((banner + "\n").c_str(), stdout);
      std::fflush(stdout);
    }
    int error = RunInForeground(shell, {});
    if (error != 0 && shell != "/bin/sh") error = RunInForeground("/bin/sh", {});
    return ErrorNumberForPath(error, "/bin/sh");
  });
}

int CaptureProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& output) {
  output.clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return ErrorNumberFor(errno);
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = 0;
  const int error = Spawn(program, args, input, pipeEnds[1], pid);
  if (input >= 0) close(input);
  close(pipeEnds[1]);
  if (error == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR) break;
    }
    WaitFor(pid);
  }
  close(pipeEnds[0]);
  return ErrorNumberForPath(error, program);
}

std::string FindSystemFile(const std::string& systemPath, const std::string& name) {
  if (!systemPath.empty()) return ResolveCase(systemPath + name);
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string dir(self, static_cast<size_t>(n));
  dir.erase(dir.rfind('/') + 1);
  return ResolveCase(dir + name);
}

MemoryFigures ReadMemoryFigures() {
  MemoryFigures figures;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) figures.freeMemory = static_cast<long long>(info.freeram) * info.mem_unit;
  struct rlimit stack {};
  if (getrlimit(RLIMIT_STACK, &stack) == 0)
    figures.stackLimit = stack.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(stack.rlim_cur);
  figures.heapInUse = static_cast<long long>(mallinfo2().uordblks);
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long long pages = 0, resident = 0;
    if (std::fscanf(statm, "%lld %lld", &pages, &resident) == 2)
      figures.residentSize = resident * sysconf(_SC_PAGESIZE);
    std::fclose(statm);
  }
  return figures;
}

std::string PrinterText(const std::string& cp437) {
  std::string text;
  text.reserve(cp437.size());
  for (char byte : cp437) {
    const auto code = static_cast<uint8_t>(byte);
    if (code < 128) text += byte;
    else AppendUtf8(text, Cp437ToUnicode(code));
  }
  return text;
}

int SendBytesToPrinter(const std::string& device, const std::string& bytes) {
  // "PRN" and "LPT1:".."LPT3:" all go to the spooler's default printer.
  (void)device;
  for (const char* spooler : {"lp", "lpr"}) {
    bool started = false;
    const bool printed = PipeTo(spooler, bytes, started);
    if (started) return printed ? 0 : err::kPrinterNotReady;
  }
  return err::kPrinterNotReady;
}

int SendToPrinter(const std::string& device, const std::string& text) {
  return SendBytesToPrinter(device, PrinterText(text));
}

}  // namespace platform
