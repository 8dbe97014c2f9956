#include "forms/picklist.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "state/runstate.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/windows.h"

namespace forms {
namespace {

using state::G;

constexpr int kLastPanelRow = 22;
constexpr int kPanelColumns[] = {5, 30, 55};
constexpr int kNextPage = 99;
constexpr int kSameListAgain = -99;
constexpr int kRequestColumn = 20;  // of the request to enter names first

int PickListNameCount() {
  int next =
      store::IsSubAccountNamesCode(G.Names.PickListCode) ? G.Names.SubNameNext : G.Names.GroupNext;
  return std::clamp(store::NamesBefore(next), 0, store::kMaxNames);
}

// Name k of the list as loaded (blank when the load came up short).
std::string PickListName(int k) {
  auto index = static_cast<size_t>(store::NameRecord(k));
  return index < G.Names.NameList.size() ? G.Names.NameList[index]
                                         : std::string(store::kNameSize, ' ');
}

void ShowPickSlot(int k, int row, int col) {
  ui::PrintAt(ui::Space(24), row, col, ui::kNormalColours);
  ui::PrintAt(ui::Using("###", k) + " ", row, col, ui::kNormalColours);
  std::string name = PickListName(k);
  if (!name.empty() && name[0] == '^')
    ui::PrintAt(name.substr(1), row, col + 4, ui::kMessageColours);  // a deposit group
  else
    ui::PrintAt(name, row, col + 4, ui::kNormalColours);
}

// Shows the page starting at name PickListNext and moves it on to the next
// page, or back to the first after the last.
void ShowPickPage() {
  int top = G.Names.PickListRow;
  int lines = kLastPanelRow - top + 1;
  int count = PickListNameCount();
  if (lines <= 0 || count == 0) return;
  int perPage = 3 * lines;
  int first = G.Names.PickListNext >= 1 && G.Names.PickListNext <= count ? G.Names.PickListNext : 1;
  for (int slot = 0; slot < perPage; ++slot) {
    int row = top + slot % lines;
    int col = kPanelColumns[slot / lines];
    int k = first + slot;
    if (k <= count)
      ShowPickSlot(k, row, col);
    else
      ui::PrintAt(ui::Space(25), row, col, ui::kNormalColours);
  }
  if (first + perPage <= count) {
    ui::PrintAt("Press F3 for more", 23, 6, ui::kFieldColours);
    G.Names.PickListNext = static_cast<int16_t>(first + perPage);
  } else {
    G.Names.PickListNext = 1;
  }
  G.Names.NameListShown = true;
}

// What stands above a list without names.
std::string EnterNamesFirst() {
  return "Enter " + G.Names.NameListTitle + "prior to entering data";
}

void SetUpPickList(int row, int code) {
  store::LoadNameList(code);
  G.Names.PickListSetUp = true;
  G.Names.PickListCode = static_cast<int16_t>(code);
  G.Names.PickListRow = static_cast<int16_t>(row);
  G.Names.PickListNext = 1;
  // The heading row may still hold the other heading (names were added to
  // a list that had none): it is blanked, so each is drawn whole.
  ui::PrintAt(ui::Space(static_cast<int>(EnterNamesFirst().size())), row - 1, kRequestColumn,
              ui::kNormalColours);
  if (PickListNameCount() == 0) {
    ui::PrintAt(EnterNamesFirst(), row - 1, kRequestColumn, ui::kMessageColours);
    G.Names.NameListShown = false;
    G.Names.NameListHeaderDrawn = true;  // the request stands where the title would
    return;
  }
  ui::PrintAt(G.Names.NameListTitle, row - 1, 31, ui::kNormalColours);
  G.Names.NameListHeaderDrawn = true;
  ShowPickPage();
}

}  // namespace

int NamePickList(int row, int code) {
  if (code == kNextPage) {
    if (G.Names.PickListSetUp && G.Names.NameListShown) ShowPickPage();
    return code;
  }
  if (code == kSameListAgain) {
    if (!G.Names.PickListSetUp) return code;
    code = G.Names.PickListCode;
    row = G.Names.PickListRow;  // names added since take the place of the request (SetUpPickList)
  }
  SetUpPickList(row, code);
  return code;
}

}  // namespace forms
