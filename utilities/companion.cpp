/*
 * Binds menu commands to the functions that carry them out and drives the program from start to
 * exit. RunUtilities takes one of two paths: with arguments it works in memory and prints the
 * result, otherwise it starts the terminal, runs the pending command and hands control back. Both
 * paths reset the program state before any command runs.
 */
#include "utilities/companion.h"

#include <cstdio>
#include <string>

#include "frame/handback.h"
#include "frame/wiring.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "utilities/screens.h"

namespace utilities {

using state::G;

namespace {

// The MenuCodes Pennwise hands to this program (frame/commands.cpp).
const frame::CommandRow kUtilityCommands[] = {
    {'U', "E", [](char, char) { ExportData(); }},
    {'U', "i", [](char, char) { ImportData(); }},
    {'U', "T", [](char, char) { TransferData(); }},
    {'P', "I", [](char, char) { GraphInvestments(); }},
    {'P', "", [](char, char) { GraphChecking(); }},  // "PC", and any other item
    {'W', "B", [](char, char) { BatchCheckPrint(); }},
    {'W', "S", [](char, char) { SelectedCheckPrint(); }},
    {'W', "T", [](char, char) { TestCheckPrint(); }},
    {'W', "C", [](char, char) { ChangeCheckLayout(); }},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const frame::CommandRow> UtilityCommands() { return kUtilityCommands; }

void ShowNotYetAvailable(const std::string& what) {
  frame::ShowNotYetAvailable(what, "utilities program");
}

std::string RunPendingCommand() {
  return frame::RunHandedOverCommand(frame::Program::Utilities, kUtilityCommands);
}

int ReturnToPennwise() { return frame::ReturnToPennwise(); }

int RunUtilities(int argc, char** argv) {
  if (argc > 1) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    frame::ResetProgram();
    platform::CrashAtFileOperationFromEnvironment();
    const int status = RunCommandLine(args, out, err);
    // Written by size, so a percent sign or NUL byte in the text goes out unchanged.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return status;
  }
  frame::ResetProgram();
  platform::CrashAtFileOperationFromEnvironment();
  if (!platform::StartTerminal()) return 1;
  RunPendingCommand();
  // Reaching the next line means the start failed, hence the fixed status 1. The terminal is
  // stopped before the message is printed.
  const int error = ReturnToPennwise();
  platform::StopTerminal();
  std::fprintf(stderr, "UTILPW7.OVL: could not start %s again (error %d).\n",
               frame::PennwiseProgram().c_str(), error);
  return 1;
}

}  // namespace utilities
