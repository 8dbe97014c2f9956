#include "store/namefiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/channels.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/records.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace store {
namespace {

using state::G;

using ui::kOperationFailed;

// A name file code or record number out of range is the program's own
// failure: it is reported like a file error and the step is skipped.
void ReportFailure() {
  // The guarded step does nothing but return the error number, which sends the failure through the
  // usual error handling. The result is dropped, so callers return their own fallback.
  ui::Guarded(ui::Recovery::Routine, [] { return kOperationFailed; });
}

// Records 1 and 2 pass as well as the names, because the count and the owner's name go through the
// same ReadName and WriteName.
bool ValidNameRecord(int recordNo) {
  if (recordNo >= 1 && recordNo <= kLastNameRecord) return true;
  ReportFailure();
  return false;
}

// The names 1 .. next - 3 of the open name file, at their record numbers.
std::vector<std::string> NamesOfOpenFile(int next) {
  // Three empty entries fill indexes 0..2, so the first name read lands at index 3. With next = 5,
  // records 3 and 4 are read and the list has size 5.
  std::vector<std::string> names(kFirstNameRecord);
  for (int k = kFirstNameRecord; k < next; ++k) names.push_back(ReadName(k));
  return names;
}

}  // namespace

bool OpenNameFile(int code) {
  G.ErrorState = state::kNoError;
  // The account in the name, made the current one (AccountSuffix).
  auto current = [](int account) { return std::stoi(AccountSuffix(account)); };
  std::string name;
  if (code == kInvestAccountNamesCode) {
    name = kInvestAccountNamesFileName;
  } else if (code >= -kAccounts && code <= kAccounts) {
    name = GroupNamesFileName(current(std::abs(code)));
  } else if (IsSubAccountNamesCode(code)) {
    name = SubAccountNamesFileName(current(code));
  } else {
    ReportFailure();
    return false;
  }
  if (!OpenChannel(kNameChannel, G.DataPath + name, platform::OpenMode::Records)) return false;
  G.Names.SubAccountNamesOpen = IsSubAccountNamesCode(code);
  G.Names.OpenNameCode = static_cast<int16_t>(code);
  // A count that cannot be read is no empty list (a name added to it would
  // overwrite the first ones): the file is left closed.
  std::array<uint8_t, kNameSize> count{};
  size_t got = 0;
  if (!ReadRecord(kNameChannel, 1, count.data(), count.size(), got)) {
    CloseChannel(kNameChannel);
    return false;
  }
  std::fill(count.begin() + static_cast<long>(got), count.end(), uint8_t{' '});
  // Anything below 3 (a new file, text that is no number) means no names;
  // more than 255 names cannot be there.
  int next =
      std::clamp(ui::CInt(ui::Val(DecodeName(count))), kFirstNameRecord, kLastNameRecord + 1);
  (G.Names.SubAccountNamesOpen ? G.Names.SubNameNext : G.Names.GroupNext) =
      static_cast<int16_t>(next);
  return true;
}

int SubAccountNamesIn(const std::string& dataPath, int account) {
  std::array<uint8_t, kNameSize> bytes{};
  bytes.fill(' ');
  platform::FileHandle file = -1;
  const std::string path = dataPath + SubAccountNamesFileName(account);
  if (platform::OpenFile(path, platform::OpenMode::Read, file) != 0) return 0;
  size_t got = 0;
  platform::ReadAt(file, 0, bytes.data(), bytes.size(), got);
  platform::CloseFile(file);
  std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), uint8_t{' '});
  return NamesBefore(std::clamp(ui::CInt(ui::Val(DecodeName(bytes))), kFirstNameRecord, kLastNameRecord + 1));
}

int NameCount() {
  return NamesBefore(G.Names.SubAccountNamesOpen ? G.Names.SubNameNext : G.Names.GroupNext);
}

std::string ReadName(int recordNo) {
  std::array<uint8_t, kNameSize> bytes{};
  bytes.fill(' ');
  // After the failure is reported the caller still gets 20 blanks, so the result has its full
  // width in every case.
  if (!ValidNameRecord(recordNo)) return DecodeName(bytes);
  size_t got = 0;
  ReadRecord(kNameChannel, recordNo, bytes.data(), bytes.size(), got);
  std::fill(bytes.begin() + static_cast<long>(got), bytes.end(), uint8_t{' '});
  return DecodeName(bytes);
}

// Stores the name only. Record 1 and the counts in G stay as they are, so a caller that appends a
// name must also write the new count and update G.
bool WriteName(int recordNo, const std::string& name) {
  if (!ValidNameRecord(recordNo)) return false;
  std::array<uint8_t, kNameSize> bytes = EncodeName(name);
  return WriteRecord(kNameChannel, recordNo, bytes.data(), bytes.size());
}

bool WriteNameCount(int next) { return WriteName(1, ui::Str(next)); }

void LoadAccountNames(int subAccount) {
  CloseChannel(kTextChannel);
  G.ErrorState = state::kNoError;
  std::string contents;
  std::vector<std::string> items;
  int failure = 0;
  if (ui::Guarded(ui::Recovery::Routine, [&] {
        failure = platform::ReadTextFile(G.DataPath + kAccountNamesFileName, contents);
        return failure;
      }))
    items = ReadItems(contents);
  // A missing file gets the standard names; a file that is there but could
  // not be read keeps its own, which the names shown here must not replace.
  G.AccountNamesUnreadable = failure != 0 && !platform::IsMissingFileNumber(failure);

  const std::string blank(kNameSize, ' ');
  for (int k = 1; k <= kAccounts; ++k) {
    size_t i = static_cast<size_t>(k);
    std::string name = i <= items.size() ? ui::LSet(items[i - 1], kNameSize) : blank;
    if (name == blank) name = ui::LSet("Account" + ui::Str(k), kNameSize);
    G.AccountNames[i] = name;
  }

  ReadSubState(subAccount);
  ui::TodayDate(G.LastBalanced.Month, G.LastBalanced.Day, G.LastBalanced.Year, 1);
}

bool WriteAccountNames() {
  if (G.AccountNamesUnreadable) {
    ui::ShowNotice("ACCOUNT.PW7 could not be read:", "the names were not saved.");
    return false;
  }
  std::vector<std::string> lines;
  for (int k = 1; k <= kAccounts; ++k)
    lines.push_back(QuotedItem(G.AccountNames[static_cast<size_t>(k)]));
  const std::string contents = JoinLines(lines);
  BackupBeforeFirstChange(G.DataPath);
  // A new file beside the old one replaces it only when it is complete.
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(
        platform::WriteTextFileAtomic(G.DataPath + kAccountNamesFileName, contents));
  });
}

// Both opens use the same channel, so the sub-account file replaces whatever name file the caller
// had open. A name whose file does not open becomes 20 blanks.
void LoadOwnerAndSubName(int account, int subAccount) {
  const std::string blank(kNameSize, ' ');
  G.OwnerName = OpenNameFile(1) ? ReadName(2) : blank;
  G.SubAccountName = OpenNameFile(SubAccountNamesCode(account)) ? ReadName(NameRecord(subAccount)) : blank;
}

bool LoadNameList(int code) {
  if (IsSubAccountNamesCode(code))
    G.Names.NameListTitle = "CHECKING SUB-ACCOUNTS ";
  else if (code == kInvestAccountNamesCode)
    G.Names.NameListTitle = "INVESTMENT ACC'TS ";
  else
    G.Names.NameListTitle = "PURCHASE GROUPS ";
  G.Names.NameList.assign(kFirstNameRecord, std::string());
  if (!OpenNameFile(code)) return false;
  G.Names.NameList =
      NamesOfOpenFile(G.Names.SubAccountNamesOpen ? G.Names.SubNameNext : G.Names.GroupNext);
  return true;
}

void LoadSubAccountNames(int account) {
  G.SubAccountNames.assign(kFirstNameRecord, std::string());
  if (!OpenNameFile(SubAccountNamesCode(account))) return;
  G.SubAccountNames = NamesOfOpenFile(G.Names.SubNameNext);
}

void RestoreNamesInUse(const state::NameCursor& used) {
  if (used.OpenNameCode != state::kNoNameFile) OpenNameFile(used.OpenNameCode);
  G.Names = used;
}

void ShowAccountList(int row) {
  const std::string blankRow = ui::Space(79);
  ui::PrintAt(blankRow, row, 1, ui::kNormalColours);
  for (int k = 1; k <= kAccounts; ++k) {
    // Taking the last two characters lines the numbers up: " 3" stays as it is and " 12" becomes
    // "12".
    std::string text = "ACCOUNT #" + ui::Right(ui::Str(k), 2) + ": " +
                       G.AccountNames[static_cast<size_t>(k)] + ui::Space(6);
    // Accounts 1..8 fill the left column and 9..16 the right one. Account 9 gives (9 - 1) % 8 = 0
    // and so starts again on line row + 1, at column 40.
    int line = row + 1 + (k - 1) % 8;
    int column = k <= 8 ? 2 : 40;
    ui::PrintAt(text, line, column, ui::kNormalColours);
  }
  for (int r = row + 9; r <= 23; ++r) ui::PrintAt(blankRow, r, 1, ui::kNormalColours);
}

}  // namespace store
