// CONFIG.PW7 from outside bytes: loading it never crashes or hangs, keeps
// the account and sub-account in range, and writes nothing; then a whole
// start-up under those settings draws the menu and leaves by Esc without
// harm (colours, date styles and page sizes of any value).
#include <string>

#include "frame/config.h"
#include "frame/startup.h"
#include "state/runstate.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = fuzz::StartInFreshDirectory();
  fuzz::WriteBytes(dir + "CONFIG.PW7", data, size);
  auto before = fuzz::Snapshot(dir);

  bool staysHere = false;
  fuzz::RunReader([&] {
    std::string menuCode;
    frame::ConfigFile(frame::kConfigLoad, menuCode);
    fuzz::Require(state::G.ActiveAccount >= 1 && state::G.ActiveAccount <= 16, "an account outside 1..16");
    fuzz::Require(state::G.ActiveSubAccount >= 1 && state::G.ActiveSubAccount <= 255,
                  "a sub-account outside 1..255");
    staysHere = state::G.DataPath.empty() && state::G.SystemPath.empty() && menuCode.empty();
  });
  fuzz::RequireUnchanged(dir, before);

  // A start-up follows the file's paths and its pending command (another
  // program, a shell): only files that keep to this directory and start no
  // command are run.
  if (!staysHere) return 0;
  fuzz::StartInFreshDirectory("{Esc}{Esc}Y{Esc}{Esc}{Esc}");
  fuzz::WriteBytes(dir + "CONFIG.PW7", data, size);
  fuzz::RunReader([] { frame::RunSession(""); });
  fuzz::RequireNoLeakedFiles();
  return 0;
}
