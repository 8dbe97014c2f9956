/*
 * Keeps the answers of the report forms in macro files and puts them back into the fields.
 * OpenMacro settles the current macro's name in the shared run state, and LoadMacroItems and
 * SaveMacroItems work on that name. Both also use whichever field layout is loaded when they are
 * called, so the layout and the offset must belong together. Without a current name they do
 * nothing.
 */
#include "reports/macros.h"

#include <algorithm>

#include "forms/fields.h"
#include "platform/files.h"
#include "state/runstate.h"
#include "store/textitems.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace reports {
namespace {

using state::FieldText;
using state::G;

constexpr int kScreenSlot = 2;
// Rows 3 to 24, which leaves row 25 free for the pause message.
constexpr int kListingRows = 22;

// Items are stored between quote marks, so an answer must not contain any itself.
std::string WithoutQuotes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

// An empty list is valid input: OpenMacro uses it to create a new macro. The write runs inside
// Guarded, which receives its failure number.
bool WriteMacroFile(const std::string& path, const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  lines.reserve(items.size());
  for (const std::string& item : items) lines.push_back(store::QuotedItem(item));
  const std::string contents = store::JoinLines(lines);
  return ui::Guarded(ui::Recovery::Routine, [&] {
    return ui::WriteFailureNumber(platform::WriteTextFileAtomic(path, contents));
  });
}

void EditAgain() {
  int field = 2;
  ui::EditForm("ENTER/CHANGE DATA", field);
}

// The files of the data directory whose names end in the extension, in any
// letter case ("rent.crm" is a macro too), sorted.
std::vector<std::string> MacroFiles(const std::string& extension) {
  // The extension must be given in capitals, since only the file name's ending is converted before
  // comparing. A file named just ".CRM" is not listed.
  std::vector<std::string> all;
  platform::ListDirectory(G.DataPath, all);
  std::vector<std::string> macros;
  for (const std::string& name : all)
    if (name.size() > extension.size() && ui::Upper(ui::Right(name, static_cast<int>(extension.size()))) == extension)
      macros.push_back(name);
  std::sort(macros.begin(), macros.end());
  return macros;
}

// The macro files of the data directory, on a cleared screen, until a key.
void ListMacros(const std::string& extension) {
  // Overwrites the whole screen; the caller saves it before and restores it after.
  ui::ClearScreen();
  std::vector<std::string> names = MacroFiles(extension);
  ui::PrintAt("REPORT MACROS (" + extension + ") IN " + (G.DataPath.empty() ? "." : G.DataPath), 1,
              1, ui::kNormalColours);
  if (names.empty()) ui::PrintAt("(none)", 3, 3, ui::kNormalColours);
  for (size_t i = 0; i < names.size(); ++i) {
    // Names run down the rows and then start a new column 16 further right: the 23rd name (i = 22)
    // goes to row 3, column 19.
    int row = 3 + static_cast<int>(i) % kListingRows;
    int col = 3 + 16 * (static_cast<int>(i) / kListingRows);
    // Columns start at 3, 19, 35 and 51; the next would be 67, so the list stops after 88 names.
    if (col > 66) break;  // more than a screen holds
    ui::PrintAt(ui::Left(names[i], 15), row, col, ui::kNormalColours);
  }
  ui::PauseMessage("PRESS SOMETHING", 25);
}

}  // namespace

bool CleanMacroName(std::string& name) {
  // Only exactly 8 blanks count as empty here, and the name is then left as it was. Three blanks,
  // or "---", return false with an empty name, so callers must test for that too.
  if (name.empty() || name == ui::Space(8)) return true;
  std::string kept;
  for (char c : ui::Upper(name)) {
    bool wanted = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_';
    if (wanted) kept += c;
  }
  name = kept;
  return false;
}

// No separator is added, so DataPath must already end in one unless it is empty.
std::string MacroPath(const std::string& name, const std::string& extension) {
  return G.DataPath + name + extension;
}

std::vector<std::string> ReadMacroFile(const std::string& path) {
  std::string contents;
  if (platform::ReadTextFile(path, contents) != 0) return {};
  return store::ReadItems(contents);
}

void LoadMacroItems(const std::string& extension, int offset) {
  const std::string& name = G.Reports.CurrentMacroName;
  if (name.empty()) return;
  std::vector<std::string> items = ReadMacroFile(MacroPath(name, extension));
  for (int field = 1; field <= G.Layout.FieldCount; ++field) {
    // Items count from 0 here: offset 19 and field 1 give items[19], the 20th item.
    auto item = static_cast<size_t>(offset + field - 1);
    if (item >= items.size()) break;
    forms::ShowInField(field, items[item], ui::kNormalColours);
  }
}

void SaveMacroItems(const std::string& extension, int offset) {
  const std::string& name = G.Reports.CurrentMacroName;
  if (name.empty()) return;
  const std::string path = MacroPath(name, extension);
  std::string contents;
  if (platform::ReadTextFile(path, contents) != 0) return;
  // The old items are read back first because the file holds the answers of two forms and the
  // current one covers only its own part.
  std::vector<std::string> items = store::ReadItems(contents);
  const auto covered = static_cast<size_t>(offset + G.Layout.FieldCount);
  // Grows a short list with empty items but never cuts a longer one: offset 19 with 5 fields needs
  // 24 items.
  if (items.size() < covered) items.resize(covered);
  for (int field = 1; field <= G.Layout.FieldCount; ++field)
    items[static_cast<size_t>(offset + field - 1)] = WithoutQuotes(ui::ReadFieldFromScreen(field));
  WriteMacroFile(path, items);
}

bool OpenMacro(const std::string& extension) {
  for (;;) {
    if (FieldText(1) == ui::kEscResult) return false;
    std::string name = FieldText(1);
    // The second test catches a name of which cleaning left nothing; it too means working without
    // a macro.
    if (CleanMacroName(name) || name.empty()) {
      G.Reports.CurrentMacroName.clear();
      return true;
    }
    // Cleaning has made capitals of the name, so "listmac" works as well, and no macro can be
    // opened under this name.
    if (name == "LISTMAC") {
      ui::SaveScreen(kScreenSlot);
      ListMacros(extension);
      ui::RestoreScreen(kScreenSlot);
    } else if (name == G.Reports.CurrentMacroName) {
      return true;
    } else {
      // The name is taken at once, so the step ends on the next pass even
      // when the file could not be made.
      G.Reports.CurrentMacroName = name;
      const std::string path = MacroPath(name, extension);
      if (platform::FileExists(path))
        LoadMacroItems(extension, 0);
      else
        WriteMacroFile(path, {});
    }
    // Reached after a listing, a load or a new file. If the user leaves the name alone after a
    // load or a new file, the next pass finds it in use and ends the step.
    EditAgain();
  }
}

}  // namespace reports
