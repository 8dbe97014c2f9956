/*
 * Waits at the keyboard until a key counts as an answer. The plain yes/no wait is built on the one
 * that serves F1, while the status-area question reads through ui::ReadKey and draws and blanks
 * its own text.
 */
#include "forms/ask.h"

#include "platform/console.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/help.h"
#include "ui/windows.h"

namespace forms {

std::string WaitKeyWithHelp() {
  for (;;) {
    platform::Present();
    std::string key = platform::WaitKey();
    if (key != platform::ExtendedKey(platform::scan::F1)) return key;
    ui::ShowHelp();
  }
}

bool WaitYesNo() {
  for (;;) {
    const std::string key = WaitKeyWithHelp();
    if (key == "y" || key == "Y") return true;
    if (key == "n" || key == "N" || key == "\x1b") return false;
  }
}

bool AskYesNo(const std::string& question) {
  for (;;) {
    ui::PrintAt(ui::LSet(question, ui::kStatusAreaWidth), 25, ui::kStatusAreaCol,
                ui::kMessageColours);
    // The answer column comes right after the question's last character, so the question must
    // leave room for it in the status area.
    const std::string key =
        ui::Upper(ui::ReadKey(25, ui::kStatusAreaCol + static_cast<int>(question.size())));
    if (key == "Y" || key == "N" || key == ui::kEscResult) {
      ui::PrintAt(std::string(ui::kStatusAreaWidth, ' '), 25, ui::kStatusAreaCol,
                  ui::kNormalColours);
      return key == "Y";
    }
  }
}

void OutOfOrderWarning() {
  constexpr int kSlot = 2;
  // Saved before the box is drawn, because this copy is what RestoreScreen puts back after the
  // key.
  ui::SaveScreen(kSlot);
  ui::DrawWindow(7, 11, 15, 50, ui::kMessageColours);
  ui::PrintAt("RECORDS ARE OUT OF ORDER. SORT!", 9, 17, ui::kMessageColours);
  platform::WaitKey();
  ui::RestoreScreen(kSlot);
}

}  // namespace forms
