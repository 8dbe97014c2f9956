/*
 * Ends the running program by hand-over or by Quit, and raises a test error on request.
 * RunCompanion passes the MenuCode on through the saved configuration and replaces the process;
 * QuitProgram tidies up and throws QuitRequested. Both save the configuration and close the files
 * before the program goes away.
 */
#include "frame/framecommands.h"

#include <cctype>
#include <string>

#include "frame/config.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace frame {

using state::FieldText;
using state::G;

namespace {

// A file that is not there counts as deleted; any other error number goes on to ui::Guarded.
void DeleteWorkFile(const std::string& path) {
  ui::Guarded(ui::Recovery::Routine, [&] {
    int rc = platform::DeleteFile(path);
    return rc == platform::err::kFileNotFound ? 0 : rc;
  });
}

void ShowCompanionMissing(const std::string& program) {
  ui::SaveScreen(0);
  ui::DrawWindow(11, 16, 16, 64, ui::kMessageColours);
  ui::PrintAt("Can't start the companion program", 12, 19, ui::kMessageColours);
  // A long path keeps its end, where the file name is: 50 characters become "..." and the last 40,
  // 43 in all.
  std::string shown = program.size() > 43 ? "..." + program.substr(program.size() - 40) : program;
  ui::PrintAt(shown, 13, 19, ui::kMessageColours);
  ui::PrintAt("Check the program directory.", 14, 19, ui::kMessageColours);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
  ui::RestoreScreen(0);
}

// Asks again until the answer starts with a digit or a minus sign. `cancelled` tells Esc apart
// from a typed 0, as both return 0.
int ReadErrorNumber(bool& cancelled) {
  cancelled = false;
  for (;;) {
    ui::PrintAt("Error:  ", 12, 35, ui::kNormalColours);
    ui::PrintAt(std::string(5, ' '), 12, 43, ui::kFieldColours);
    ui::SetSingleField(12, 43, 47);
    int field = 1;
    ui::EditForm(ui::BlankTemplate(), field);
    if (FieldText(1) == ui::kEscResult) {
      cancelled = true;
      return 0;
    }
    std::string answer = ui::Trim(FieldText(1));
    if (!answer.empty() && (std::isdigit(static_cast<unsigned char>(answer[0])) || answer[0] == '-'))
      return ui::CInt(ui::Val(answer));
  }
}

}  // namespace

void ErrorTest() {
  ui::DrawMainFrame(0);
  bool cancelled = false;
  int number = ReadErrorNumber(cancelled);
  if (!cancelled) ui::RaiseError(number);
}

void RunCompanion(Program program, char menu, char item) {
  std::string code{menu, item};
  // Saved before the process is replaced, because the companion is started without arguments and
  // reads its command from the configuration.
  ConfigFile(kConfigSaveCurrent, code);
  ui::DrawWindow(12, 16, 28, 59, ui::kHighlightColours);
  ui::PrintAt("Loading Module. Please Wait.", 14, 30, ui::kHighlightColours);
  platform::Present();

  std::string path = platform::FindSystemFile(G.SystemPath, ProgramFile(program));
  store::CloseAllFiles();
  platform::ReplaceProcess(path, {});

  // Still here: the program could not be started. Starting this program
  // again would only meet the same pending MenuCode, so clear it and say so.
  std::string none;
  ConfigFile(kConfigSaveCurrent, none);
  ShowCompanionMissing(path);
}

void QuitProgram() {
  if (!G.DataReadOnly) {  // the work files there are the holder's
    DeleteWorkFile(G.DataPath + "SORT.DAT");
    DeleteWorkFile(G.DataPath + "ERASE.ME");
  }
  DeleteWorkFile(G.SystemPath + "ERASE.ME");
  std::string unused;
  ConfigFile(kConfigClearTemporary, unused);
  store::CloseAllFiles();
  platform::SetBorderColour(0);
  platform::FillScreen(' ', ui::AttributeOf(7, 0));
  platform::Present();
  // Must come last, as nothing after it would run. DispatchLoop catches only AbandonCommand, so
  // this passes through and ends the loop.
  throw QuitRequested{};
}

}  // namespace frame
