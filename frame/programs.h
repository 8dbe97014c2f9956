#pragma once
// The three programs over the one library: Pennwise and the companion
// programs it hands a command to.

namespace frame {

enum class Program { Pennwise, Utilities, Setup };

// The file a program is started from: "PENNWISE.EXE", "UTILPW7.OVL",
// "SETUPPW7.OVL".
constexpr const char* ProgramFile(Program program) {
  switch (program) {
    case Program::Utilities:
      return "UTILPW7.OVL";
    case Program::Setup:
      return "SETUPPW7.OVL";
    default:
      return "PENNWISE.EXE";
  }
}

}  // namespace frame
