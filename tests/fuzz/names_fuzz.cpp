// Name files from outside bytes: the input is the group file of account 1,
// the sub-account name file of account 1 and the investment account file.
// Opening, counting, reading every record, loading the pick lists and the
// owner's name never go past the file's 255 names, every name is 20
// characters, and reading writes nothing.
#include "state/runstate.h"
#include "store/namefiles.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void ReadWholeFile(int code) {
  if (!store::OpenNameFile(code)) return;
  int count = store::NameCount();
  fuzz::Require(count >= 0 && count <= store::kMaxNames, "a name count outside 0..255");
  for (int record = 1; record <= store::kLastNameRecord; ++record)
    fuzz::Require(store::ReadName(record).size() == store::kNameSize, "a name is not 20 characters");
  store::LoadNameList(code);
  fuzz::Require(state::G.Names.NameList.size() <= static_cast<size_t>(store::kLastNameRecord + 1),
                "the name list holds more than a file's names");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dir = fuzz::StartInFreshDirectory();
  for (const char* name : {"7GROUP1.DAT", "7SUBNM1.DAT", "7INVCAT.DAT"}) fuzz::WriteBytes(dir + name, data, size);
  auto before = fuzz::Snapshot(dir);

  fuzz::RunReader([&] {
    for (int code : {1, store::SubAccountNamesCode(1), store::kInvestAccountNamesCode}) ReadWholeFile(code);
    store::LoadSubAccountNames(1);
    fuzz::Require(state::G.SubAccountNames.size() <= static_cast<size_t>(store::kLastNameRecord + 1),
                  "the sub-account list holds more than a file's names");
    store::LoadOwnerAndSubName(1, 1);
    fuzz::Require(state::G.OwnerName.size() <= store::kNameSize, "an owner's name longer than a record");
  });
  fuzz::RequireUnchanged(dir, before);
  fuzz::RequireNoLeakedFiles();
  return 0;
}
