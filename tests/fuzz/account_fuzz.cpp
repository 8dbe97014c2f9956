// ACCOUNT.PW7 from outside bytes: the 16 account names load, each 20
// characters (a name missing or blank is "Account n"), the account list draws them, and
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
    for (int account = 1; account <= store::kAccounts; ++account) {
      const std::string& name = state::G.AccountNames[account];
      fuzz::Require(name.size() == store::kNameSize, "an account name is not 20 characters");
      std::string fallback = "Account " + std::to_string(account);
      fallback.resize(store::kNameSize, ' ');
      if (size == 0) fuzz::Require(name == fallback, "an empty account file does not give the default names");
      fuzz::Require(name != std::string(store::kNameSize, ' '), "an account without a name");
    }
    store::ShowAccountList(3);
  });
  fuzz::RequireUnchanged(dir, before);
  fuzz::RequireNoLeakedFiles();
  return 0;
}
