#pragma once
// The shared run state: every module reads and changes these values, and
// commands talk to each other only through them and the data files.
// This module sits below the screen toolkit and the store: it depends only
// on the data headers. ResetRunState() puts its values back to the built-in
// defaults; frame::ResetProgram() also resets what lives outside it (file
// channels, injected faults) and wires the commands in.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include <optional>

#include "platform/screen.h"
#include "state/configsettings.h"
#include "store/records.h"

namespace state {

constexpr int kMaxFields = 68;
constexpr int16_t kNoNameFile = -99;  // no name file opened yet

// ErrorState: what the error handler made of the last failure. Code about to
// do something that may fail sets kNoError first; a value below kNoError
// afterwards means the step failed.
constexpr int16_t kErrorShown = 0;    // an error box was shown: the command is abandoned
constexpr int16_t kErrorSkipped = 1;  // skipped silently, or a warning was shown
constexpr int16_t kErrorRetry = 2;    // the user fixed the cause: try the step again
constexpr int16_t kNoError = 3;

// NameListKind: which names the form on show picks from. F6 and F8 work
// only on the data forms (groups and investment accounts).
constexpr int16_t kGroupNames = 1;          // checking data: purchase groups
constexpr int16_t kInvestAccountNames = 2;  // investment data: investment accounts
constexpr int16_t kSubAccountNames = 3;     // sub-account screens and the menu

// The field layout of the current form and what EditForm returns: the
// texts of the fields and the field the form was left in (ui/editor.h owns
// it). Entry 0 is the save slot of the global keys; FieldText[0] is scratch.
// A pop-up over a form puts it back by assignment (ui/globalkeys.cpp).
struct FieldLayout {
  int16_t FieldCount = 1;
  std::array<int16_t, kMaxFields + 1> FieldRow{};
  std::array<int16_t, kMaxFields + 1> FieldFirstCol{};
  std::array<int16_t, kMaxFields + 1> FieldLastCol{};
  std::array<std::string, kMaxFields + 1> FieldText{};
  // The fields of file names whose extension the program gives: a "."
  // typed there ends the name, and a full name never runs on into the next
  // field. Every new layout starts without any.
  std::bitset<kMaxFields + 1> FileNameFields;
  int16_t CurrentField = 1;  // where RunForm and the form checks left the cursor
};

// A date as its three numbers (two-digit year).
struct DateParts {
  int16_t Month = 0;
  int16_t Day = 0;
  int16_t Year = 0;
};

// The transaction file open on channel 2 (store::OpenEntryFile sets it):
// its next free record, where the next append goes.
struct EntryFileState {
  int32_t NextRecord = 3;
};

// What a form has in use of the name files: the file open on channel 1
// and the account in its name, the name counts, the names loaded for the
// pick list and the name-list panel. store/namefiles.h keeps it; a pop-up
// that opens other name files puts it back with store::RestoreNamesInUse,
// so the form goes on with its own list.
struct NameCursor {
  int16_t OpenNameCode = kNoNameFile;  // the name-file code of the file open last
  bool SubAccountNamesOpen = false;    // that file is a sub-account file
  // The digits of the current account in file names ("1".."16", set by
  // store::AccountSuffix): the name files' and the sub-account state file's.
  std::string FileNumberText = "1";
  int16_t GroupNext = 3;
  int16_t SubNameNext = 3;
  std::vector<std::string> NameList;  // index 3.. as loaded
  std::string NameListTitle;
  // The name pick list set up last (forms/picklist.h): its name-file
  // code, its first row and the number of the name its next page starts at.
  bool PickListSetUp = false;
  int16_t PickListCode = 0;
  int16_t PickListRow = 0;
  int16_t PickListNext = 1;
  bool NameListHeaderDrawn = false;  // the two flags of the name-list panel
  bool NameListShown = false;
};

// Pay-bills mode of checking data entry: the record number of the bill
// being paid in the unpaid-bills file, 0 outside pay-bills mode, and how
// the entry form left the bill on show.
enum class BillOutcome : uint8_t { Open, Paid, Skipped };
struct PayBillsState {
  int32_t BillRecord = 0;
  BillOutcome Outcome = BillOutcome::Open;
};

// What checking data entry keeps from one entry to the next.
struct EntryState {
  char LastKind = ' ';           // kind letter of the last entry
  std::string SubAccountList;    // codes of the chosen sub-accounts; "\0" = all
  char DuplicateFlag = 'N';      // 'Y': the next form starts from this one
  char MemoPending = 'N';        // 'Y': a memo follows the main record
  bool MemoBoxWanted = true;     // the memo box is still to be drawn for this entry
  int32_t GroupFirstRecord = 0;  // file record of the first record of the entry
  double SplitSubtotal = 0;      // sum of the split lines entered so far
  bool SubtotalShown = false;    // the split subtotal covers the sub-account fields
  // The sub-account fields as typed (row 11), for a duplicate form to show
  // again after a split subtotal was written over them.
  std::array<std::string, 5> SubAccountTexts{};
  std::array<int16_t, 5> SubAccountCols{};
  int16_t FileCode = 0;          // OpenEntryFile code of the file entries go to (0 none yet)
  PayBillsState PayBills;
};

// What the report dialogue keeps from one report to the next for the whole
// run: the period (month 0 until the first report: today is shown), the
// macro in use and the sub-accounts chosen last ("" until chosen: the
// active sub-account).
struct ReportDialogueState {
  int16_t StartMonth = 0, StartDay = 0, StartYear = 0;
  int16_t EndMonth = 0, EndDay = 0, EndYear = 0;
  std::string CurrentMacroName;
  std::string SubAccountList;
};

struct RunState {
  // Paths and accounts.
  std::string DataPath;
  std::string SystemPath;
  std::string StartDirectory;  // where CONFIG.PW7 lives ("" = current directory)
  int16_t ActiveAccount = 1;
  int16_t ActiveSubAccount = 1;
  std::string SubAccountCode = std::string(1, '\x01');
  std::array<std::string, store::kAccounts + 1> AccountNames{};  // 1..16

  // The settings CONFIG.PW7 gives the run (frame/config.h loads them).
  ConfigSettings Config;
  std::string HelpTopics = "6566";
  std::string PendingMenuCode;  // line 14's MenuCode, run by the first pass

  // Screen and frame.
  std::string Banner;  // set by ResetRunState to the product banner
  std::string ScreenTitle;
  std::string OwnerName;
  std::string SubAccountName;
  // The status row shows the insert letter and the clock only once the
  // dispatch loop has started (not on the title screen).
  int16_t StatusLineOn = 0;
  // The six whole-screen save slots (5 keeps the backdrop).
  std::array<std::optional<platform::ScreenCells>, 6> ScreenSlots{};
  int16_t LastFrameMode = 0;
  int16_t NameListKind = kSubAccountNames;
  // Settings the dispatch loop hands to the name-list commands.
  std::string NameNumberHeading;
  std::string NameHeading;
  std::string NameListLetter;
  int16_t NameFileNumber = 0;
  std::string MenuLetter = "C";  // the menu bar's current menu

  // Today's date at start-up (two-digit year).
  int16_t TodayMonth = 0;
  int16_t TodayDay = 0;
  int16_t TodayYear = 0;

  // Bills due.
  int16_t BillCheckDue = 1;
  std::string BillReminder;

  int16_t ErrorState = kNoError;
  // The data path whose files were found read-only and the user was told
  // so (once per path).
  std::optional<std::string> ReadOnlyToldFor;
  // A change of the data in progress (store/changes.h): how deep the
  // BeginChange calls are nested, the marker written by the outermost one,
  // the accounts it names, and whether the change may be incomplete (a
  // write of it failed, or one ended by an exception), so that its marker
  // stays for the next start.
  int16_t ChangeDepth = 0;
  std::string ChangeMarkerPath;
  std::vector<int> ChangeAccounts;
  bool ChangeIncomplete = false;
  // Another program holds the data directory's lock and the user chose to
  // look without changing anything (frame/datalock.h): no command writes.
  bool DataReadOnly = false;
  bool ConfigWriteFailed = false;  // CONFIG.PW7 could not be saved; told once
  // CONFIG.PW7 or ACCOUNT.PW7 is there but could not be read: the run holds
  // stand-ins for its contents, which must not be saved over it.
  bool ConfigUnreadable = false;
  bool AccountNamesUnreadable = false;
  // The data path and day whose backup before the day's first change has
  // been made or tried in this run ("path|YYYY-MM-DD"), store/backups.h.
  std::string BackupCheckedFor;

  // Field editor.
  FieldLayout Layout;

  // Records: the current record buffer and its saved copy, and the file
  // they come from.
  store::EntryRecord Record;
  store::EntryRecord SavedRecord;
  EntryFileState EntryFile;
  // The sub-account state read last (store::ReadSubState, repaired as it
  // is read; its BalanceDate holds the 8 characters of the date alone) and
  // the parts of its last-balanced date. A pop-up that reads other
  // sub-accounts puts both back by assignment.
  store::SubAccountState SubState{.BalanceDate = std::string(8, ' ')};
  DateParts LastBalanced;

  // Name files.
  NameCursor Names;
  std::vector<std::string> SubAccountNames;  // index 3..

  // Data entry: the date proposed for the next entry (month 0: not set
  // yet, today's date is taken) and the checking entry's state.
  int16_t EntryMonth = 0;
  int16_t EntryDay = 0;
  int16_t EntryYear = 0;
  EntryState Entry;
  ReportDialogueState Reports;

  // Global-key guards.
  bool ListGuard = false;
  bool ReviewGuard = false;
  bool CalculatorOpen = false;
};

extern RunState G;

// Built-in defaults, as at start-up.
void ResetRunState();

// Makes a data screen the context of F6 and F8 while it runs (kGroupNames
// or kInvestAccountNames); kSubAccountNames comes back when the screen is
// left, also when it is abandoned.
struct NameListScope {
  explicit NameListScope(int16_t kind) { G.NameListKind = kind; }
  ~NameListScope() { G.NameListKind = kSubAccountNames; }
  NameListScope(const NameListScope&) = delete;
  NameListScope& operator=(const NameListScope&) = delete;
};

// Convenience accessors of the field layout.
inline std::string& FieldText(int i) { return G.Layout.FieldText[static_cast<size_t>(i)]; }

}  // namespace state
