#include "names/namelists.h"

#include <optional>
#include <string>

#include "forms/picklist.h"
#include "names/references.h"
#include "names/renumbering.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/globalkeys.h"
#include "ui/windows.h"

namespace names {
namespace {

using state::FieldText;
using state::G;

constexpr int kScreenSlot = 4;
const std::string kBlankStatus(23, ' ');
// Entry records hold a list number in one byte and RecordStream::Apply skips 0 as no reference,
// which leaves 1 to 255 for names.
const std::string kListFull = "The list is full: it holds 255 names.  Press Something";

// Esc arrives as the text of field 1, so this must be tested before that field is read as a
// number, an answer or a name.
bool Escaped() { return FieldText(1) == ui::kEscResult; }

void Edit(const std::string& message = kBlankStatus) {
  int field = 1;
  ui::EditForm(std::string(message), field);
}

// The next free record of the list in use.
int ListNext() {
  return ListKindOf(G.NameListLetter) == ListKind::SubAccounts ? G.Names.SubNameNext
                                                               : G.Names.GroupNext;
}

int NumberTyped() { return ui::CInt(ui::Val(FieldText(1))); }

// The number of the name at record `record` of its file.
int NameAt(int record) { return record - store::NameRecord(1) + 1; }

// ---- adding names -------------------------------------------------------------

struct AddSettings {
  std::string label;
  int code;  // the name file and pick list
};

// A kind other than the two tested is taken as purchase groups, whose file code is the active
// account number itself.
AddSettings AddSettingsFor(int kind) {
  if (kind == state::kInvestAccountNames) return {"Account", store::kInvestAccountNamesCode};
  if (kind == state::kSubAccountNames)
    return {"SubAcc't", store::SubAccountNamesCode(G.ActiveAccount)};
  return {"Group", G.ActiveAccount};
}

void ShowAddPrompt(const AddSettings& add, int next) {
  ui::PrintAt("Enter " + add.label + " Name:" + ui::Str(NameAt(next)) + "  ", 5, 22, ui::kNormalColours);
  ui::PrintAt("Press ENTER to save, Esc to cancel,", 7, 25, ui::kNormalColours);
  ui::PrintAt("or F3 to view all " + add.label + " Names.", 8, 25, ui::kNormalColours);
  forms::NamePickList(12, add.code);
  ui::PrintAt(ui::Space(20), 5, 47, ui::kFieldColours);
}

// ---- editing and deleting -----------------------------------------------------

// The question for a name's number, at row 5 with its field; how a number
// beyond the list is told.
struct NumberQuestion {
  std::string prompt;
  int col, fieldFirst;
  bool nonexistentInStatus;  // else on row 7 below the question
};

// Asks for the record of an existing name; 0 when the user leaves (Esc, no
// number or 0).
int AskForName(const NumberQuestion& question) {
  std::string message = kBlankStatus;
  for (;;) {
    ui::PrintAt(question.prompt, 5, question.col, ui::kNormalColours);
    ui::SetSingleField(5, question.fieldFirst, question.fieldFirst + 2);
    Edit(message);
    if (Escaped()) return 0;
    int target = store::NameRecord(NumberTyped());
    if (target < store::kFirstNameRecord) return 0;
    // ListNext() is the first unused record: with five names, 5 is accepted and 6 is refused.
    if (target <= ListNext() - 1) return target;
    if (question.nonexistentInStatus) message = "NONEXISTENT";
    else ui::PrintAt("NONEXISTENT.  Choose another.", 7, 20, ui::kMessageColours);
  }
}

std::optional<NumberChange> DeleteNameData(int number);

// The rename-or-delete dialog's fields: the delete answer, the new name.
enum ChangeNameField { kDeleteAnswerField = 1, kNewNameField };
const char* const kChangeNameLayout = " 2,5,66,66,7,42,61";

// The rename-or-delete dialog for the name at `target`. After an insert
// the new name is only named here: the delete answer counts as "N".
// Returns the change of numbering of a delete.
std::optional<NumberChange> ChangeOrDelete(int target, bool afterInsert) {
  std::string name = store::ReadName(target);
  ui::PrintAt(ui::Space(20), 6, 39, ui::kNormalColours);
  ui::PrintAt(ui::Space(71), 7, 10, ui::kNormalColours);
  ui::PrintAt("Delete this " + G.NameHeading + " and associated data?  ", 5, 20, ui::kNormalColours);
  ui::PrintAt("N, or", 5, 66, ui::kNormalColours);
  ui::PrintAt("Change " + G.NameHeading + ":", 7, 20, ui::kNormalColours);
  ui::PrintAt(name, 7, 42, ui::kNormalColours);
  ui::PrintAt("Press END to save/execute or press ESC to QUIT", 9, 20, ui::kNormalColours);
  ui::LoadFieldLayoutLine(kChangeNameLayout);
  Edit();
  if (Escaped()) return std::nullopt;
  bool deleting = !afterInsert && ui::Upper(ui::Trim(FieldText(kDeleteAnswerField))) == "Y";
  if (deleting) return DeleteNameData(NameAt(target));
  store::WriteName(target, FieldText(kNewNameField));
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
  return std::nullopt;
}

std::optional<NumberChange> DeleteNameData(int number) {
  ui::PrintAt(ui::Space(10), 5, 66, ui::kNormalColours);
  ui::PrintAt("DATA STORED IN THIS GROUP/ACCOUNT WILL BE ERASED! ", 5, 15, ui::kMessageColours);
  ui::PrintAt("Press ESC to cancel the deletion or END/ENTER to continue", 9, 15, ui::kMessageColours);
  ui::SetSingleField(5, 66, 66);
  Edit();
  if (Escaped()) return std::nullopt;
  ui::DrawWindow(9, 13, 28, 57, ui::kMessageColours);
  ui::PrintAt("Deleting Data", 11, 31, ui::kMessageColours);

  NumberChange change{NumberChange::Delete, number, 0};
  const RewriteOutcome outcome = RewriteForChange(change);
  if (outcome == RewriteOutcome::StateFileMissing) {
    // Nothing was changed; the name can still be renamed.
    return ChangeOrDelete(store::NameRecord(number), true);
  }
  store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
  if (outcome != RewriteOutcome::Done) return std::nullopt;
  return change;
}

}  // namespace

void AddNames(int kind) {
  const AddSettings add = AddSettingsFor(kind);
  ui::SaveScreen(kScreenSlot);
  ui::DrawMainFrame(0);
  if (!store::OpenNameFile(add.code)) {
    ui::TellFailurePassedOver();
    ui::RestoreScreen(kScreenSlot);
    return;
  }
  for (;;) {
    int next = kind == state::kSubAccountNames ? G.Names.SubNameNext : G.Names.GroupNext;
    if (next > store::kLastNameRecord) {
      ui::PauseMessage(kListFull, 25);
      break;
    }
    ShowAddPrompt(add, next);
    ui::SetSingleField(5, 47, 66);
    Edit();
    if (Escaped()) break;
    // The name first, then the count that makes it part of the list.
    if (!store::WriteName(next, FieldText(1)) || !store::WriteNameCount(next + 1)) break;
    (kind == state::kSubAccountNames ? G.Names.SubNameNext : G.Names.GroupNext) =
        static_cast<int16_t>(next + 1);
  }
  ui::RestoreScreen(kScreenSlot);
  if (kind == state::kSubAccountNames) {
    store::LoadOwnerAndSubName(G.ActiveAccount, G.ActiveSubAccount);
    store::OpenNameFile(G.ActiveAccount);
  }
}

std::optional<NumberChange> EditName() {
  int target =
      AskForName({"Enter " + G.NameNumberHeading + " to change or delete:      ", 20, 62, false});
  if (target == 0) return std::nullopt;
  return ChangeOrDelete(target, false);
}

std::optional<NumberChange> InsertName() {
  if (ListNext() > store::kLastNameRecord) {
    ui::PauseMessage(kListFull, 25);
    return std::nullopt;
  }
  int target = AskForName({"Insert prior to which " + G.NameHeading + "   ", 25, 61, true});
  if (target == 0) return std::nullopt;
  ui::PrintAt("Creating a space for the new " + G.NameHeading + ui::Space(11), 5, 25, ui::kNormalColours);
  NumberChange change{NumberChange::Insert, NameAt(target), 0};
  if (RewriteForChange(change) != RewriteOutcome::Done) return std::nullopt;
  G.Names.PickListSetUp = false;
  forms::NamePickList(12, G.NameFileNumber);
  store::OpenNameFile(G.NameFileNumber);
  ChangeOrDelete(target, true);  // names the new one; an insert is never undone here
  return change;
}

// The renumbering dialog's fields: the old number and the new.
enum RenumberField { kOldNumberField = 1, kNewNumberField };
const char* const kRenumberLayout = " 2,7,36,38,7,55,57";

void RenumberName() {
  ui::DrawWindow(5, 9, 20, 65, ui::kNormalColours);
  ui::PrintAt("Old number: [   ]  New number: [   ]", 7, 23, ui::kNormalColours);
  ui::LoadFieldLayoutLine(kRenumberLayout);
  Edit();
  if (Escaped()) return;
  int oldNumber = ui::CInt(ui::Val(FieldText(kOldNumberField)));
  int newNumber = ui::CInt(ui::Val(FieldText(kNewNumberField)));
  int count = store::NamesBefore(ListNext());
  if (oldNumber < 1 || newNumber < 1 || newNumber > count) return;

  // Sub-accounts' balances move with their entries in the same change.
  RewriteForChange({NumberChange::Renumber, oldNumber, newNumber});
}

void AddNamesPopUp() {
  const state::NameCursor used = G.Names;
  AddNames(G.NameListKind);
  const int16_t next = G.Names.GroupNext;  // both data lists count in GroupNext
  ReturnToFormNames(used);
  G.Names.GroupNext = next;
}

void ReturnToFormNames(const state::NameCursor& used) {
  state::NameCursor fresh = used;
  if (used.PickListSetUp && store::LoadNameList(used.PickListCode)) {
    fresh.NameList = G.Names.NameList;
    fresh.NameListTitle = G.Names.NameListTitle;
    if (store::IsSubAccountNamesCode(used.PickListCode))
      fresh.SubNameNext = G.Names.SubNameNext;
    else
      fresh.GroupNext = G.Names.GroupNext;
  }
  store::RestoreNamesInUse(fresh);
  const bool grew = fresh.NameList.size() > used.NameList.size();
  const bool wasEmpty = used.NameList.size() <= static_cast<size_t>(store::kFirstNameRecord);
  if (!grew || (!used.NameListShown && !wasEmpty)) return;
  forms::NamePickList(0, -99);
  ui::KeepFormNameListShown();
}

}  // namespace names
