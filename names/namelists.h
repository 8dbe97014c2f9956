#pragma once
// The name lists: purchase groups of an account, investment accounts, and
// the checking sub-accounts of an account. The commands add names, rename
// one, delete one with all its data, insert one before another and move the
// data of one number to another. A change of numbering rewrites every file
// that refers to the list's numbers as one change (names/renumbering.h).
//
// The dispatch loop hands the list's settings over in the run state
// (NameListLetter, NameFileNumber, the headings); EditName, InsertName and
// RenumberName also expect the main frame, the pick list from row 12 and the
// transaction file the list classifies to be open.
#include <optional>

#include "names/references.h"
#include "store/namefiles.h"

namespace names {

// Names typed one after another for NameListKind `kind`: 1 purchase groups
// of the active account, 2 investment accounts, 3 its sub-accounts.
void AddNames(int kind);

// Renames a name, or deletes it and all data that refers to it. Returns the
// change of numbering a delete made, none when nothing was renumbered.
std::optional<NumberChange> EditName();

// Makes room for a new name before an existing one and asks its name.
// Returns the change of numbering, none when no room was made.
std::optional<NumberChange> InsertName();

// Moves every reference of one number to another; the names stay.
void RenumberName();

// F8 on a data form: AddNames for the form's NameListKind; the form then
// goes on with its own name file, and its list counts and shows the new
// names.
void AddNamesPopUp();

// For a pop-up over a form that may have added names to the form's list
// (F8, also nested in another pop-up): puts back what the form had in use
// of the name files, with the names and the count of its pick list read
// afresh; a list on show (or the notice of an empty one) that grew is shown
// again.
void ReturnToFormNames(const state::NameCursor& used);

}  // namespace names
