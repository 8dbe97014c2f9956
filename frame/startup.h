#pragma once
// Start-up and the main dispatch loop.
namespace frame {

// The whole program: start-up, dispatch loop, quit. Returns the exit code.
int RunPennwise(int argc, char** argv);

}  // namespace frame
