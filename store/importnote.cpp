/*
 * Carries an import's new memory through a two-step change, with the disk as the only state
 * between the steps. WriteImportNote comes before the checking file changes and CommitImportNote
 * after it; SettleImportNotes finishes or drops what an interrupted run left, letting Landed
 * compare the named record byte for byte.
 */
#include "store/importnote.h"

#include <cstdio>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/bankbalance.h"
#include "store/filenames.h"
#include "store/rewrite.h"
#include "ui/errors.h"

namespace store {

namespace {

using state::G;

constexpr size_t kLandedLimit = 512;

std::string Hex(const RecordBytes& bytes) {
  std::string text;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    text += two;
  }
  return text;
}

// Whether the account's checking file holds the record IMPORTn.LND names,
// as it names it.
bool Landed(int account) {
  std::string text;
  if (platform::ReadTextFile(ImportLandedPath(account), text, kLandedLimit) != 0) return false;
  long long record = 0;
  char hex[2 * kEntrySize + 1] = {};
  // The width 128 is two hex digits for each of the 64 record bytes and leaves room in hex for the
  // closing zero; it must change along with kEntrySize.
  if (std::sscanf(text.c_str(), "LANDED %lld %128s", &record, hex) != 2) return false;
  RecordReader checking;
  RecordBytes bytes;
  if (!checking.Open(platform::ResolveCase(G.DataPath + CheckingFileName(account)), kEntrySize) ||
      record < 1 || record > checking.Count() || !checking.Read(record, bytes))
    return false;
  return Hex(bytes) == hex;
}

}  // namespace

std::string ImportNotePath(int account) {
  return platform::ResolveCase(G.DataPath + "IMPORT" + std::to_string(account) + ".NEW");
}

std::string ImportLandedPath(int account) {
  return platform::ResolveCase(G.DataPath + "IMPORT" + std::to_string(account) + ".LND");
}

bool WriteImportNote(int account, const std::string& memory, int64_t record,
                     const RecordBytes& landed) {
  const std::string line = "LANDED " + std::to_string(record) + " " + Hex(landed) + "\r\n";
  return ui::Guarded(ui::Recovery::Routine, [&] {
    int failure = platform::WriteTextFileAtomic(ImportNotePath(account), memory);
    if (failure == 0) failure = platform::WriteTextFileAtomic(ImportLandedPath(account), line);
    return ui::WriteFailureNumber(failure);
  });
}

bool CommitImportNote(int account) {
  const bool renamed = ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(
        platform::RenameFile(ImportNotePath(account), ImportMemoryPath(account)));
  });
  // Goes only after the rename: until then a later settling needs it to tell that the change
  // landed.
  if (renamed) platform::DeleteFile(ImportLandedPath(account));
  return renamed;
}

void SettleImportNotes(const std::vector<int>& accounts) {
  for (int account : accounts) {
    const std::string note = ImportNotePath(account), landed = ImportLandedPath(account);
    if (platform::FileExists(note)) {
      // A landed note whose rename fails keeps both files for another try. After a successful
      // rename the delete below finds no note; one that did not land is dropped there.
      if (Landed(account) && platform::RenameFile(note, ImportMemoryPath(account)) != 0) continue;
      platform::DeleteFile(note);
    }
    platform::DeleteFile(landed);
  }
}

}  // namespace store
