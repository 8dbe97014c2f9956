#pragma once
// Report macros: small text files in the data directory (name + ".CRM" for
// checking, ".IRM" for investment reports) that keep every answer of the
// report options form (items 1..19) and of the record-selection form
// (items 20 and up), one quoted value per line.
#include <string>
#include <vector>

#include "reports/macros.h"

namespace reports {

inline constexpr int kSelectionItemOffset = 19;  // selection fields are items 20..

// Returns true for an empty name (nothing or 8 blanks). Otherwise turns the
// name into capitals, keeps only digits, capital letters and "_", and
// returns false. Macro names and the names of files a report or chart is
// written to are cleaned alike.
bool CleanMacroName(std::string& name);

// DataPath + cleaned name + extension.
std::string MacroPath(const std::string& name, const std::string& extension);

// The items of the macro file at `path`; empty when it cannot be read.
std::vector<std::string> ReadMacroFile(const std::string& path);

// Shows items offset+1 .. offset+FieldCount of the current macro in the
// fields of the current form, each over the field's full width. Nothing
// happens without a macro or a readable file; a short file fills only the
// fields it has items for.
void LoadMacroItems(const std::string& extension, int offset);

// Stores the current form's fields, as shown, as items offset+1 .. of the
// current macro; the items the form does not cover are kept. The file is
// replaced as a whole (a new file renamed over the old).
void SaveMacroItems(const std::string& extension, int offset);

// The macro step of the options form: takes the name from field 1; a new
// name creates its file, a known one loads its items; "LISTMAC" lists the
// macro files. The user edits the form again after each of these, until
// the name is blank or the one in use. False when the user pressed Esc.
bool OpenMacro(const std::string& extension);

}  // namespace reports
