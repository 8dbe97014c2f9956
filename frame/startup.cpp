#include "frame/startup.h"

#include "frame/globals.h"
#include "platform/console.h"

namespace frame {

int RunPennwise(int, char**) {
  ResetRunState();
  if (!platform::StartTerminal()) return 1;
  platform::WaitKey();
  platform::StopTerminal();
  return 0;
}

}  // namespace frame
