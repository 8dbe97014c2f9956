#include "names/accounts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "forms/checks.h"
#include "forms/picklist.h"
#include "names/namelists.h"
#include "platform/cp437.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/dates.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace names {
namespace {

using state::FieldText;
using state::G;

using store::kAccounts;
constexpr int kWarnLimit = 32000;
constexpr int kOverviewRows = 16;     // sub-accounts on one page of the overview
constexpr int kOverviewFirstRow = 7;
constexpr int kScreenSlot = 1;
const std::string kBlankStatus(23, ' ');

bool Escaped() { return FieldText(1) == ui::kEscResult; }

// Edits the current layout from field 1 with `message` in the status area.
void Edit(const std::string& message = kBlankStatus) {
  int field = 1;
  ui::EditForm(std::string(message), field);
}

// ---- ChangeAccount ------------------------------------------------------------

// Field 1 the number of the new active account; fields 2..17 the names of
// accounts 1..16, in two columns below the account list of row 9.
void LoadAccountForm() {
  std::string line = " 17,6,20,21";
  for (int k = 1; k <= kAccounts; ++k) {
    int row = 10 + (k - 1) % 8;
    int first = k <= 8 ? 15 : 53;
    line += "," + std::to_string(row) + "," + std::to_string(first) + "," +
            std::to_string(first + 19);
  }
  ui::LoadFieldLayoutLine(line);
}

void DrawAccountScreen() {
  ui::DrawMainFrame(0);
  store::ShowAccountList(9);
  ui::PrintAt("[  ]  Enter the number of the new active account.", 6, 19, ui::kNormalColours);
  ui::PrintAt("Cursor down to change an account name.", 7, 25, ui::kNormalColours);
  ui::PrintAt("Press End to save/continue, Esc to quit.", 8, 25, ui::kNormalColours);
}

// A double quotation mark would end the name early in ACCOUNT.PW7, whose
// lines hold quoted names, and shift every name after it.
int FieldWithQuote() {
  for (int field = 2; field <= kAccounts + 1; ++field)
    if (FieldText(field).find('"') != std::string::npos) return field;
  return 0;
}

// The number and the names as typed, once they are acceptable; false after
// Esc.
bool EditAccountForm(int& account) {
  LoadAccountForm();
  std::string message = kBlankStatus;
  int field = 1;
  for (;;) {
    ui::EditForm(std::string(message), field);
    if (Escaped()) return false;
    int quoted = FieldWithQuote();
    if (quoted != 0) {
      message = "NO \" IN NAMES";
      field = quoted;
      continue;
    }
    account = ui::CInt(ui::Val(FieldText(1)));
    if (account >= 1 && account <= kAccounts) return true;
    message = kBlankStatus;
    field = 1;
  }
}

// ---- the overview -------------------------------------------------------------

const char* const kOverviewMask =
    "###  \\                  \\  !########.##     \\       \\   !######    #######";

std::string OverviewLine(int subAccount) {
  store::ReadSubState(subAccount);
  std::string date;
  int style = 6;  // the last-balanced date in the user's date order
  ui::FormatDate(date, style);
  std::string currency(1, static_cast<char>(G.Config.CurrencyCharCode));
  auto index = static_cast<size_t>(store::NameRecord(subAccount));
  const std::string name =
      index < G.Names.NameList.size() ? G.Names.NameList[index] : std::string();
  return ui::UsingLine(kOverviewMask, {subAccount, name, currency, G.SubState.Balance, date,
                                       currency, G.SubState.WarnLevel, G.SubState.LastCheckNo});
}

// Shows sub-accounts from `first` on rows 7..22; returns the one after the
// last shown.
int ShowOverviewPage(int first, int count) {
  int row = kOverviewFirstRow;
  int sub = first;
  for (; sub <= count && row < kOverviewFirstRow + kOverviewRows; ++sub, ++row)
    ui::PrintAt(OverviewLine(sub), row, 2, ui::kNormalColours);
  for (; row <= 23; ++row) ui::PrintAt(ui::Space(79), row, 1, ui::kNormalColours);
  return sub;
}

void DrawOverviewHeadings() {
  ui::ClearScreen();
  ui::DrawMainFrame(0);
  ui::PrintAt("No.    SubAccount Name        Balance     Balance Date  Warning  Last Check",
              5, 2, ui::kNormalColours);
  ui::PrintAt("───  ────────────────────  ────────────   ────────────  ───────  ──────────"_cp,
              6, 2, ui::kNormalColours);
}

// Reads one key of the overview in paging mode: PgUp, PgDn or Esc. The
// status row is the overview's own (no insert letter or clock over it).
std::string OverviewKey() {
  const int16_t statusLine = G.StatusLineOn;
  G.StatusLineOn = 0;
  std::string key;
  while (key != ui::kEscResult && key != ui::kPgUpResult && key != ui::kPgDnResult) {
    ui::SetSingleField(25, 1, 1);
    int field = 1;
    ui::EditForm("$", field);
    key = FieldText(1);
  }
  G.StatusLineOn = statusLine;
  return key;
}

void PageThroughSubAccounts(int count) {
  if (count == 0) {
    ui::PrintAt("Done.  PgUp or Esc to quit ", 25, 1, ui::kMessageColours);
    while (OverviewKey() != ui::kEscResult) {
    }
    return;
  }
  int first = 1;
  for (;;) {
    ShowOverviewPage(first, count);
    ui::PrintAt("PgUp, PgDn, or Esc to quit", 25, 4, ui::kNormalColours);
    std::string key = OverviewKey();
    if (key == ui::kEscResult) return;
    if (key == ui::kPgDnResult) first += kOverviewRows;
    else first = std::max(1, first - kOverviewRows);  // the page before this one
    if (first > count) first = 1;
  }
}

}  // namespace

bool ChangeAccount() {
  G.HelpTopics = "17";
  G.Names.PickListSetUp = false;  // the next form loads its own list
  DrawAccountScreen();
  int account = 0;
  if (!EditAccountForm(account)) return false;

  G.ActiveAccount = static_cast<int16_t>(account);
  G.ActiveSubAccount = 1;
  G.SubAccountCode = std::string(1, '\x01');
  for (int k = 1; k <= kAccounts; ++k)
    G.AccountNames[static_cast<size_t>(k)] = ui::LSet(FieldText(k + 1), 20);
  store::WriteAccountNames();
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
  return true;
}

void SelectSubAccount() {
  G.HelpTopics = "171819";
  G.Names.PickListSetUp = false;
  ui::DrawMainFrame(0);
  ui::PrintAt("Enter the number of the new active Sub-account:", 5, 12, ui::kNormalColours);
  forms::NamePickList(12, store::SubAccountNamesCode(G.ActiveAccount));
  ui::SetSingleField(5, 60, 62);
  Edit();
  std::string list;
  for (;;) {
    if (Escaped()) return;
    // "ALL" stands for every sub-account elsewhere; only one can be active.
    if (ui::Upper(ui::Trim(FieldText(1))) == "ALL") {
      Edit("BAD ACCOUNT #");
      continue;
    }
    // A refusal has had the number typed again: check it once more.
    if (forms::SubAccountFields(1, 1, list) == 0) break;
  }
  G.SubAccountCode = list;
  G.ActiveSubAccount = static_cast<uint8_t>(G.SubAccountCode[0]);
  store::ReadSubState(G.ActiveSubAccount);
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
}

void SetWarningLevel() {
  ui::DrawMainFrame(3);
  ui::DrawWindow(10, 17, 27, 64, ui::kNormalColours);
  store::OpenEntryFile(G.ActiveAccount, G.ActiveSubAccount);
  G.HelpTopics = "53";
  ui::PrintAt("Present Setting:", 12, 29, ui::kNormalColours);
  ui::PrintAt("Use whole number of " + G.Config.CurrencySymbol + " (no decimal)", 14, 29,
              ui::kNormalColours);
  ui::PrintAt("Press Enter to save, Esc to quit", 15, 29, ui::kNormalColours);
  ui::PrintAt(ui::Str(G.SubState.WarnLevel), 12, 48, ui::kNormalColours);
  ui::SetSingleField(12, 48, 53);
  std::string message = kBlankStatus;
  double level = 0;
  for (;;) {
    Edit(message);
    if (Escaped()) return;
    if (!ui::FieldAmount(1, level))
      message = "BAD AMOUNT";
    else if (std::fabs(level) <= kWarnLimit)
      break;
    else
      message = "32000 OR LESS";
  }
  // The rest of the state goes back as it is stored: read afresh, and left
  // alone when it cannot be read (its balance would be written as 0).
  const int16_t wanted = ui::CInt16(level);
  if (!store::ReadSubState(G.ActiveSubAccount)) {
    ui::TellFailurePassedOver();
    return;
  }
  G.SubState.WarnLevel = wanted;
  store::WriteSubState(G.ActiveSubAccount, G.Record);
}

void ChangeOwnerName() {
  G.HelpTopics = "54";
  ui::DrawMainFrame(3);
  ui::DrawWindow(12, 16, 10, 64, ui::kNormalColours);
  ui::PrintAt("ENTER NEW OWNER'S NAME:        " + ui::Left(G.OwnerName, 20), 13, 12, ui::kNormalColours);
  ui::PrintAt("Change Name or leave the same, then press END/ENTER", 15, 12, ui::kNormalColours);
  ui::SetSingleField(13, 43, 62);
  Edit();
  if (Escaped()) return;
  std::string name = ui::LSet(FieldText(1), 20);
  // After an open that failed silently the write is still tried, so the
  // user hears that the name could not be stored.
  bool opened = store::OpenNameFile(1);
  if ((opened || G.ErrorState == state::kErrorSkipped) && store::WriteName(2, name))
    G.OwnerName = name;
}

void ShowSubAccounts() {
  const state::NameCursor names = G.Names;
  // The overview reads every sub-account's state; the form's comes back after.
  const store::SubAccountState subState = G.SubState;
  const state::DateParts lastBalanced = G.LastBalanced;
  ui::SaveScreen(kScreenSlot);
  DrawOverviewHeadings();
  // No pick list is on show over the overview: F3 pages nothing, and F8
  // leaves the sub-account names it shows alone.
  G.Names.PickListSetUp = false;
  store::LoadNameList(store::SubAccountNamesCode(G.ActiveAccount));
  // The names loaded say how many there are: a file that failed to open
  // leaves the count of the one read before it.
  int loaded = static_cast<int>(G.Names.NameList.size()) - store::kFirstNameRecord;
  PageThroughSubAccounts(
      std::clamp(store::NamesBefore(G.Names.SubNameNext), 0, std::max(0, loaded)));
  ui::RestoreScreen(kScreenSlot);
  // F8 in the overview may have added to the form's list.
  ReturnToFormNames(names);
  G.SubState = subState;
  G.LastBalanced = lastBalanced;
}

void ShowAccountNames() {
  ui::SaveScreen(kScreenSlot);
  ui::ClearScreen();
  ui::DrawMainFrame(0);
  ui::PrintAt("Checking (Main) Account Names", 5, 30, ui::kNormalColours);
  store::ShowAccountList(7);
  ui::PauseMessage("Press Something", 25);
  ui::RestoreScreen(kScreenSlot);
}

}  // namespace names
