// ACCOUNT.PW7 from outside bytes: the 16 account names load (a missing or
// short file gives the default names), the account list draws them, and
// reading writes nothing.
#include "state/runstate.h"
#include "store/namefiles.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = fuzz::StartInFreshDirectory();
  fuzz::WriteBytes(dir + "ACCOUNT.PW7", data, size);
  auto before = fuzz::Snapshot(dir);

  fuzz::RunReader([&] {
    store::LoadAccountNames(1);
    if (size == 0)
      for (int account = 1; account <= store::kAccounts; ++account)
        fuzz::Require(state::G.AccountNames[account] == "Account " + std::to_string(account),
                      "an empty account file does not give the default names");
    store::ShowAccountList(3);
  });
  fuzz::RequireUnchanged(dir, before);
  fuzz::RequireNoLeakedFiles();
  return 0;
}
