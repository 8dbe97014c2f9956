/*
 * Runs a program to its end and collects its standard output and error, mixed in one string. A
 * second pipe tells the parent whether the exec worked. The program's own exit status is dropped,
 * so 0 means only that it started.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

namespace platform {

int CaptureProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& output) {
  output.clear();
  int out[2];
  int status[2];  // reports a failed exec to the parent
  if (pipe(out) != 0) return ErrorNumberFor(errno);
  // A successful exec closes the write end, so the parent reads nothing; a failed one sends its
  // errno.
  if (pipe2(status, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return ErrorNumberFor(errno);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child < 0) {
    int e = errno;
    for (int fd : {out[0], out[1], status[0], status[1]}) close(fd);
    return ErrorNumberFor(e);
  }
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    close(status[0]);
    // The program reads end of file instead of waiting on the terminal.
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    execvp(program.c_str(), argv.data());
    int e = errno;
    ssize_t ignored = write(status[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  // While the parent held this end open, the read loop would never see end of file.
  close(out[1]);
  close(status[1]);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) output.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(out[0]);
  int execError = 0;
  ssize_t got = read(status[0], &execError, sizeof execError);
  close(status[0]);
  int ignoredStatus = 0;
  // Waiting comes after draining the pipe, since a child blocked on a full pipe would never exit.
  while (waitpid(child, &ignoredStatus, 0) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof execError) ? ErrorNumberFor(execError) : 0;
}

}  // namespace platform
