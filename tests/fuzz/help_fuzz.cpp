// The help file from outside bytes: a block decodes into two planes of 2000
// cells whatever it holds; the viewer shows and pages through a damaged
// file and gives the screen back; a page list comes from any topic text;
// reading writes nothing.
#include <string>

#include "platform/screen.h"
#include "state/runstate.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string chars, attrs;
  ui::DecodeHelpImage(std::string_view(bytes).substr(0, ui::kHelpBlockSize), chars, attrs);
  fuzz::Require(chars.size() == ui::kHelpPlaneSize && attrs.size() == ui::kHelpPlaneSize,
                "a decoded plane is not 2000 cells");
  for (int page : ui::HelpPageList(std::string_view(bytes).substr(0, 40)))
    fuzz::Require(page >= 1 && page <= 99, "a help page outside 01..99");

  std::string dir = fuzz::StartInFreshDirectory("{PgDn}{PgDn}{PgUp}{PgDn}{PgDn}{Esc}");
  fuzz::WriteBytes(dir + ui::kHelpFileName, bytes);
  auto before = fuzz::Snapshot(dir);
  state::G.HelpTopics = "0102";
  fuzz::RunReader([] { ui::ShowHelp(); });
  fuzz::RequireUnchanged(dir, before);
  fuzz::RequireNoLeakedFiles();
  return 0;
}
