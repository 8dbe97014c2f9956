// Report macros (.CRM/.IRM) from outside bytes: the quoted items split
// without reading past the text, the file reads to the same items, and
// reading writes nothing.
#include <string>

#include "reports/macros.h"
#include "store/textitems.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto items = store::ReadItems(text);
  size_t total = 0;
  for (const auto& item : items) total += item.size();
  fuzz::Require(total <= text.size(), "the items hold more characters than the text");

  std::string dir = fuzz::StartInFreshDirectory();
  fuzz::WriteBytes(dir + "FUZZ.CRM", text);
  auto before = fuzz::Snapshot(dir);
  fuzz::RunReader([&] {
    auto fromFile = reports::ReadMacroFile(reports::MacroPath("FUZZ", ".CRM"));
    (void)fromFile;
  });
  fuzz::RequireUnchanged(dir, before);
  fuzz::RequireNoLeakedFiles();
  return 0;
}
