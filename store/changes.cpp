/*
 * Brackets a change that writes records and balances to separate files, and mends the balances
 * when one stopped halfway. BeginChange and EndChange share a nesting depth, an account list and
 * an incomplete flag in state::G: the outermost begin writes the marker file, and the outermost
 * end deletes it unless the flag is set. At start-up SettleDataFiles finishes pending renames,
 * settles the import notes of the marked accounts and then runs the repair, which sums their
 * records afresh and overwrites the stored balances that disagree.
 */
#include "store/changes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/backups.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/importnote.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/windows.h"

namespace store {
namespace {

using state::G;

// A stored balance this far from its records' balance is corrected; less
// is the rounding of sums made in another order.
constexpr double kCent = 0.005;
// At most this many corrected sub-accounts are listed by name.
constexpr size_t kListedCorrections = 10;

// The accounts a marker names, one number per line.
std::vector<int> AccountsIn(const std::string& text) {
  std::vector<int> accounts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    int account = ui::CInt(ui::Val(line));
    // Numbers outside 1 to kAccounts and repeats are dropped, so no account is repaired twice.
    if (account >= 1 && account <= kAccounts &&
        std::find(accounts.begin(), accounts.end(), account) == accounts.end())
      accounts.push_back(account);
  }
  return accounts;
}

std::vector<int> AccountsInMarker(const std::string& path) {
  std::string text;
  if (platform::ReadTextFile(path, text, 256) != 0) return {};
  return AccountsIn(text);
}

void WriteMarker(const std::string& path, const std::vector<int>& accounts) {
  std::string text;
  for (int account : accounts) text += std::to_string(account) + "\r\n";
  platform::WriteTextFileAtomic(path, text);
}

}  // namespace

// One window naming every sub-account that was corrected.
void ShowBalanceCorrections(const std::vector<BalanceCorrection>& corrections) {
  const size_t listed = std::min(corrections.size(), kListedCorrections);
  const bool more = corrections.size() > listed;
  // Three corrections fill rows 10 to 12 and put the bottom at 14; twelve fill rows 10 to 19, with
  // "and 2 more" on row 20 and the bottom at 22.
  const int bottom = 11 + static_cast<int>(listed) + (more ? 1 : 0);
  ui::SaveScreen(0);
  ui::DrawWindow(5, bottom, 15, 66, ui::kMessageColours);
  ui::PrintAt("A change was cut short before it was complete.", 6, 17, ui::kMessageColours);
  ui::PrintAt("The balances of these sub-accounts did not", 7, 17, ui::kMessageColours);
  ui::PrintAt("match their records and have been corrected:", 8, 17, ui::kMessageColours);
  int row = 10;
  for (size_t i = 0; i < listed; ++i) {
    const BalanceCorrection& c = corrections[i];
    std::string line = "Account" + ui::Str(c.account) + ", sub-account" + ui::Str(c.subAccount) +
                       "  " + ui::Trim(c.name);
    ui::PrintAt(line.substr(0, 48), row++, 17, ui::kMessageColours);
  }
  if (more)
    ui::PrintAt("and" + ui::Str(static_cast<double>(corrections.size() - listed)) + " more", row,
                17, ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
  ui::RestoreScreen(0);
}

void BeginChange(int account) {
  // The day's backup holds the files as they were before the change.
  BackupBeforeFirstChange(G.DataPath);
  const bool outermost = G.ChangeDepth++ == 0;
  if (outermost) {
    G.ChangeMarkerPath = G.DataPath + kChangeMarker;
    // A marker kept from a change of this run that ended incomplete still
    // names its account.
    G.ChangeAccounts = AccountsInMarker(G.ChangeMarkerPath);
  }
  const bool named = std::find(G.ChangeAccounts.begin(), G.ChangeAccounts.end(), account) !=
                     G.ChangeAccounts.end();
  // A change of a second account (a transfer) adds it to the marker.
  if (!outermost && named) return;
  // The outermost call gets here even when the account is already named. In a transfer from 2 to 5
  // the inner call turns the list {2} into {2, 5}.
  if (!named) G.ChangeAccounts.push_back(account);
  WriteMarker(G.ChangeMarkerPath, G.ChangeAccounts);
}

void EndChange() {
  // An EndChange without a BeginChange returns before the decrement, so the depth never goes below
  // 0.
  if (G.ChangeDepth <= 0 || --G.ChangeDepth > 0) return;
  if (!G.ChangeIncomplete) platform::DeleteFile(G.ChangeMarkerPath);
}

// Remembers the exceptions already in flight, so that a scope made during unwinding does not take
// an older one for its own.
ChangeScope::ChangeScope(int account) : exceptionsAtStart_(std::uncaught_exceptions()) {
  BeginChange(account);
}

ChangeScope::~ChangeScope() {
  // Must come before EndChange, which reads the flag to decide whether the marker goes.
  if (std::uncaught_exceptions() > exceptionsAtStart_) G.ChangeIncomplete = true;
  EndChange();
}

bool BalancesFromRecords(int account, int subAccounts, std::vector<double>& balances) {
  balances.assign(static_cast<size_t>(std::max(subAccounts, 0)) + 1, 0.0);
  const std::string path = G.DataPath + CheckingFileName(account);
  if (!platform::FileExists(path)) return true;
  RecordReader reader;
  if (!reader.Open(path, kEntrySize)) return false;
  EntryRecord record;
  for (int64_t r = 3; r <= reader.Count(); ++r) {
    if (!reader.Read(r, record)) return false;
    const double change = BalanceChange(record.Kind, record.Amount);
    // One NaN or infinite amount would spoil the whole sum of its sub-account.
    if (change == 0 || !std::isfinite(change)) continue;
    const size_t sub = record.SubAcct;
    if (sub >= balances.size()) balances.resize(sub + 1, 0.0);
    balances[sub] += change;
  }
  return true;
}

bool CorrectStoredBalances(int account, std::vector<int>& corrected) {
  corrected.clear();
  // Sub-account 1 is checked even when the name file cannot be opened or is empty.
  int subAccounts = 1;
  if (OpenNameFile(SubAccountNamesCode(account))) subAccounts = std::max(NameCount(), 1);
  std::vector<double> balances;
  if (!BalancesFromRecords(account, subAccounts, balances)) return false;

  // ReadSubState and WriteSubState take the state file's number from what this sets, so it must
  // come first.
  AccountSuffix(account);
  for (int sub = 1; sub <= subAccounts; ++sub) {
    if (!ReadSubState(sub)) return false;
    const double fromRecords = balances[static_cast<size_t>(sub)];
    if (std::fabs(G.SubState.Balance - fromRecords) < kCent) continue;
    // Only the balance changes: the check number, warning level and balancing date go back as
    // ReadSubState just left them.
    G.SubState.Balance = fromRecords;
    if (!WriteSubState(sub, G.Record)) return false;
    corrected.push_back(sub);
  }
  return true;
}

bool RepairInterruptedChange(const TellCorrections& tell) {
  const std::string marker = G.DataPath + kChangeMarker;
  if (!platform::FileExists(marker)) return true;
  std::vector<BalanceCorrection> corrections;
  bool repaired = true;
  for (int account : AccountsInMarker(marker)) {
    std::vector<int> corrected;
    // The call stands before `&& repaired` so that a failure in one account does not skip the
    // accounts after it.
    repaired = CorrectStoredBalances(account, corrected) && repaired;
    for (int sub : corrected) {
      std::string name;
      if (OpenNameFile(SubAccountNamesCode(account))) name = ReadName(NameRecord(sub));
      corrections.push_back({account, sub, name});
    }
  }
  CloseAllFiles();
  if (!corrections.empty()) tell(corrections);
  // A repair that could not be finished is tried again at the next start.
  if (repaired) platform::DeleteFile(marker);
  return repaired;
}

void RepairInterruptedChange() { RepairInterruptedChange(ShowBalanceCorrections); }

bool SettleDataFiles(const TellCorrections& tell) {
  if (!RecoverRewrites(G.DataPath) && RewritePending(G.DataPath)) return false;
  // An import's memory follows its entries (store/importnote.h).
  if (const std::string marker = G.DataPath + kChangeMarker; platform::FileExists(marker))
    SettleImportNotes(AccountsInMarker(marker));
  // The result is not passed on: a failed repair keeps its marker, but the data files may still be
  // read.
  RepairInterruptedChange(tell);
  return true;
}

}  // namespace store
