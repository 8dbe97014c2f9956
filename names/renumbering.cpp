#include "names/renumbering.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "state/runstate.h"
#include "store/bankbalance.h"
#include "store/channels.h"
#include "store/entryfiles.h"
#include "store/filenames.h"
#include "store/namefiles.h"
#include "store/records.h"
#include "store/rewrite.h"
#include "ui/basic.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace names {
namespace {

using state::G;

std::function<int()> storedSubAccount;

constexpr int kFirstData = 3;   // records 1 and 2 of a transaction file are reserved
constexpr int kOwnerRecord = 2;

// The files one list's change touches.
struct ChangePlan {
  ListKind list;
  int account;              // of the checking, unpaid-bills and state files
  int entryCode;            // OpenEntryFile code of the transaction file
  std::string entryFile;    // checking or investment file
  std::string billsFile;    // "" for investment accounts
  std::string stateFile;    // "" unless the list is the sub-accounts
  std::string nameFile;
};

ChangePlan PlanFor() {
  ChangePlan plan;
  plan.list = ListKindOf(G.NameListLetter);
  int code = G.NameFileNumber;
  plan.account = store::IsSubAccountNamesCode(code) ? code - store::kAccounts : code;
  if (plan.list == ListKind::Investments) {
    plan.entryCode = 0;
    plan.entryFile = store::kInvestFileName;
    plan.nameFile = store::kInvestAccountNamesFileName;
    return plan;
  }
  plan.entryCode = plan.account;
  plan.entryFile = store::CheckingFileName(plan.account);
  plan.billsFile = store::BillsFileName(plan.account);
  plan.stateFile = store::StateFileName(plan.account);
  plan.nameFile = plan.list == ListKind::SubAccounts ? store::SubAccountNamesFileName(plan.account)
                                                     : store::GroupNamesFileName(plan.account);
  return plan;
}

bool Exists(const std::string& name) {
  return platform::FileExists(platform::ResolveCase(G.DataPath + name));
}

// The state file must be there to be changed with the rest: a change that
// moves sub-accounts' states is not begun when it cannot be opened.
bool StateFileOpens(const ChangePlan& plan) {
  // The channel is opened only as a test and closed at once; RewriteStates reads the file through
  // its own reader.
  bool ok = store::OpenChannel(store::kStateChannel, G.DataPath + plan.stateFile,
                               platform::OpenMode::Records);
  store::CloseChannel(store::kStateChannel);
  if (!ok) ui::PauseMessage("Can't open " + plan.stateFile + ": nothing was changed.  Press Something", 25);
  return ok;
}

enum class Step { Ok, Overflow, Failed };

// One transaction file through the record rules into its new content.
Step RewriteEntries(store::Rewrite& change, const std::string& name, RecordStream& stream) {
  if (!Exists(name)) return Step::Ok;  // nothing refers to anything yet
  store::RecordReader old;
  if (!old.Open(G.DataPath + name, store::kEntrySize)) return Step::Failed;
  store::RecordWriter* out = change.Add(name, store::kEntrySize);
  if (out == nullptr) return Step::Failed;
  // Records ready to be written. One Take may add none, while split lines wait for their main
  // record, or several once it arrives.
  std::vector<store::RecordBytes> settled;
  store::RecordBytes bytes{};
  for (int64_t r = 1; r <= old.Count(); ++r) {
    if (!old.Read(r, bytes)) return Step::Failed;
    // The reserved records are copied unchanged, since they hold no reference to follow.
    if (r < kFirstData) settled.push_back(bytes);
    else stream.Take(bytes, settled);
    if (stream.overflow) return Step::Overflow;
    for (const store::RecordBytes& record : settled)
      if (!out->Put(record)) return Step::Failed;
    settled.clear();
  }
  // Without this, split lines still waiting at the end of the file would be missing from the new
  // one.
  stream.Finish(settled);
  for (const store::RecordBytes& record : settled)
    if (!out->Put(record)) return Step::Failed;
  return Step::Ok;
}

// The name file with the names moved; record 2 (the owner's name in the
// group file of account 1) stays.
bool RewriteNames(store::Rewrite& change, const ChangePlan& plan, const NumberChange& numbers) {
  const int next = plan.list == ListKind::SubAccounts ? G.Names.SubNameNext : G.Names.GroupNext;
  std::vector<std::string> names;
  std::string owner(store::kNameSize, ' ');
  if (Exists(plan.nameFile)) {
    store::RecordReader old;
    if (!old.Open(G.DataPath + plan.nameFile, store::kNameSize)) return false;
    std::array<uint8_t, store::kNameSize> bytes{};
    // Names past the end of a short file read as blanks, as they show.
    for (int record = kOwnerRecord; record < next; ++record) {
      bytes.fill(' ');
      if (record <= old.Count() && !old.Read(record, bytes.data())) return false;
      std::string name = store::DecodeName(bytes);
      if (record == kOwnerRecord) owner = name;
      else names.push_back(name);
    }
  }
  names = NamesAfter(numbers, names);

  store::RecordWriter* out = change.Add(plan.nameFile, store::kNameSize);
  if (out == nullptr) return false;
  std::vector<std::string> records = {ui::Str(static_cast<double>(names.size()) + store::kFirstNameRecord),
                                      owner};
  records.insert(records.end(), names.begin(), names.end());
  for (const std::string& name : records)
    if (!out->Put(store::EncodeName(name).data())) return false;
  return true;
}

bool RewriteStates(store::Rewrite& change, const ChangePlan& plan, const NumberChange& numbers,
                   const BalanceChanges& balances) {
  std::vector<store::RecordBytes> states;
  if (Exists(plan.stateFile)) {
    store::RecordReader old;
    if (!old.Open(G.DataPath + plan.stateFile, store::kEntrySize)) return false;
    store::RecordBytes bytes{};
    for (int64_t r = 1; r <= old.Count(); ++r) {
      if (!old.Read(r, bytes)) return false;
      states.push_back(bytes);
    }
  }
  if (plan.list == ListKind::SubAccounts)
    states = StatesAfter(numbers, store::NamesBefore(G.Names.SubNameNext), states);
  AddToBalances(balances, states);

  store::RecordWriter* out = change.Add(plan.stateFile, store::kEntrySize);
  if (out == nullptr) return false;
  for (const store::RecordBytes& state : states)
    if (!out->Put(state)) return false;
  return true;
}

// What the import remembers of the account names sub-accounts and groups
// by number; it follows them in the same change. A renumbering merges one
// sub-account's entries into another's, so the bank's closing balance of
// neither states the sub-account any longer: both go.
bool RewriteImportMemory(store::Rewrite& change, const ChangePlan& plan,
                         const NumberChange& numbers) {
  const std::string name = store::ImportMemoryFileName(plan.account);
  if (!Exists(name)) return true;
  std::string text;
  bool tooLong = false;
  if (!ui::Guarded(ui::Recovery::Routine, [&] {
        return platform::ReadWholeFile(platform::ResolveCase(G.DataPath + name), text,
                                       store::kImportMemoryLimit, tooLong);
      }))
    return false;
  if (tooLong) {
    ui::PauseMessage(name + " is too long: nothing was changed.  Press Something", 25);
    return false;
  }
  auto same = [](int number) { return number; };
  auto follow = [&](int number) { return ReferenceAfter(numbers, number); };
  store::ImportMemoryNumbers moves{same, same, same};
  if (plan.list == ListKind::Groups) moves.group = follow;
  if (plan.list == ListKind::SubAccounts) {
    moves.sub = follow;
    moves.balance = follow;
    if (numbers.kind == NumberChange::Renumber)
      moves.balance = [&](int sub) {
        return sub == numbers.number || sub == numbers.newNumber ? 0 : sub;
      };
  }
  const std::string moved = store::RenumberedImportMemory(text, moves);
  if (moved == text) return true;
  store::RecordWriter* out = change.Add(name, moved.size());
  return out != nullptr &&
         (moved.empty() || out->Put(reinterpret_cast<const uint8_t*>(moved.data())));
}

// Amounts that cancel exactly, such as 25 and -25 on one sub-account, count as no change and leave
// the state file out of the rewrite.
bool BalancesChange(const BalanceChanges& balances) {
  for (double change : balances)
    if (change != 0) return true;
  return false;
}

// The active sub-account stays the same sub-account when numbers move
// under it; when it is the one deleted, sub-account 1 becomes active.
void FollowActiveSubAccount(const NumberChange& numbers) {
  const int active = SubAccountAfter(numbers, G.ActiveSubAccount);
  G.ActiveSubAccount = static_cast<int16_t>(active);
  G.SubAccountCode = std::string(1, static_cast<char>(active));
}

// The note of a delete or insert that moves the sub-account CONFIG.PW7
// keeps; none when it does not move.
bool AddSubAccountNote(store::Rewrite& change, const ChangePlan& plan,
                       const NumberChange& numbers) {
  const int before = storedSubAccount ? storedSubAccount() : 0;
  const int after = SubAccountAfter(numbers, before);
  if (before == 0 || after == before) return true;
  const std::string text = std::to_string(plan.account) + "," + std::to_string(before) + "," +
                           std::to_string(after) + "\r\n";
  store::RecordWriter* out = change.Add(kSubAccountNote, text.size());
  return out != nullptr && out->Put(reinterpret_cast<const uint8_t*>(text.data()));
}

void ShowOverflow() {
  // Short enough to leave the right end of the status row standing.
  ui::PauseMessage("Number 255 is used: no room to insert.  Press Something", 25);
}

RewriteOutcome Build(store::Rewrite& change, const ChangePlan& plan, const NumberChange& numbers) {
  RecordStream entries{numbers, plan.list, plan.list == ListKind::Groups};
  Step step = RewriteEntries(change, plan.entryFile, entries);
  if (step == Step::Ok && !plan.billsFile.empty()) {
    RecordStream bills{numbers, plan.list, plan.list == ListKind::Groups};
    step = RewriteEntries(change, plan.billsFile, bills);
  }
  if (step == Step::Overflow) {
    ShowOverflow();
    return RewriteOutcome::Refused;
  }
  if (step == Step::Failed || !RewriteNames(change, plan, numbers)) return RewriteOutcome::Failed;

  bool movesStates = plan.list == ListKind::SubAccounts;
  const BalanceChanges& balances = entries.balances;
  bool postsBalances = plan.list == ListKind::Groups && BalancesChange(balances);
  if ((movesStates || postsBalances) &&
      !RewriteStates(change, plan, numbers, postsBalances ? balances : BalanceChanges{}))
    return RewriteOutcome::Failed;
  if (movesStates && !AddSubAccountNote(change, plan, numbers)) return RewriteOutcome::Failed;
  if (plan.list != ListKind::Investments && !RewriteImportMemory(change, plan, numbers))
    return RewriteOutcome::Failed;
  return RewriteOutcome::Done;
}

}  // namespace

void SetStoredSubAccountReader(std::function<int()> reader) {
  storedSubAccount = std::move(reader);
}

RewriteOutcome RewriteForChange(const NumberChange& numbers) {
  const ChangePlan plan = PlanFor();
  bool movesStates = plan.list == ListKind::SubAccounts;
  if (movesStates && !StateFileOpens(plan)) return RewriteOutcome::StateFileMissing;

  RewriteOutcome outcome;
  {
    store::Rewrite change(G.DataPath);
    outcome = Build(change, plan, numbers);
    if (outcome == RewriteOutcome::Done) {
      store::CloseChannel(store::kNameChannel);
      store::CloseEntryFile();
      if (!change.Commit()) outcome = RewriteOutcome::Failed;
    }
  }
  if (outcome == RewriteOutcome::Done && movesStates) FollowActiveSubAccount(numbers);
  store::OpenNameFile(G.NameFileNumber);
  store::OpenEntryFile(plan.entryCode, G.ActiveSubAccount);
  return outcome;
}

}  // namespace names
