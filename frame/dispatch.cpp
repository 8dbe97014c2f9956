#include "frame/dispatch.h"

#include "checking/entry.h"
#include "frame/config.h"
#include "frame/dosportal.h"
#include "frame/globals.h"
#include "frame/menubar.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace frame {
namespace {

const std::string kMenuLetters = "~CIUDSQGOAWPNM";

// The settings of the name-list family: which name file, its help pages and
// the headings of its screens.
struct NameListSettings {
  char menu;
  const char* helpTopics;
  const char* numberHeading;
  const char* nameHeading;
  const char* listLetter;
};

const NameListSettings kNameLists[] = {
    {'G', "565758", "Group Number", "Group Name", "P"},
    {'A', "685758", "Account Number", "Account Name", "I"},
    {'M', "171819", "SubAcct Number", "SubAcct Name", "S"},
};

int NameFileNumberFor(char menu) {
  if (menu == 'G') return G.ActiveAccount;
  if (menu == 'M') return G.ActiveAccount + 16;
  return 0;  // investment accounts
}

// Opens the name file of a G, A or M command and hands its settings on.
void PrepareNameList(char menu) {
  for (const auto& settings : kNameLists) {
    if (settings.menu != menu) continue;
    G.NameFileNumber = static_cast<int16_t>(NameFileNumberFor(menu));
    store::OpenNameFile(G.NameFileNumber);
    G.HelpTopics = settings.helpTopics;
    G.NameNumberHeading = settings.numberHeading;
    G.NameHeading = settings.nameHeading;
    G.NameListLetter = settings.listLetter;
  }
}

void RunCheckingCommand(char item) {
  switch (item) {
    case 'A':
      checking::CheckingEntry();
      break;
    default:
      // Edit/delete, reports, balancing, pay bills and the warning level
      // arrive with their own commands; until then the loop goes on.
      break;
  }
}

void RunNameListCommand(char menu, char item) {
  PrepareNameList(menu);
  (void)item;  // adding, editing, inserting and renumbering names come with the name lists
}

void DeleteWorkFile(const std::string& path) {
  ui::Guarded(ui::Recovery::Routine, [&] {
    int rc = platform::DeleteFile(path);
    return rc == platform::err::kFileNotFound ? 0 : rc;
  });
}

void ShowCompanionMissing(const std::string& program) {
  ui::SaveScreen(0);
  ui::DrawWindow(11, 16, 16, 64, 3, 4);
  ui::PrintAt("Can't start the companion program", 12, 19, 3, 4);
  std::string shown = program.size() > 43 ? "..." + program.substr(program.size() - 40) : program;
  ui::PrintAt(shown, 13, 19, 3, 4);
  ui::PrintAt("Check the program directory.", 14, 19, 3, 4);
  ui::PauseMessage("PRESS ANY KEY TO CONTINUE", 25);
  ui::RestoreScreen(0);
}

int ReadErrorNumber(bool& cancelled) {
  cancelled = false;
  for (;;) {
    ui::PrintAt("Error:  ", 12, 35, 0, 1);
    ui::PrintAt(std::string(5, ' '), 12, 43, 2, 1);
    ui::SetSingleField(12, 43, 47);
    int field = 1;
    ui::EditForm(std::string(23, ' '), field);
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

void RunCompanion(char item, char menu) {
  std::string code{menu, item};
  ConfigFile(kConfigSaveCurrent, code);
  ui::DrawWindow(12, 16, 28, 59, 9, 10);
  ui::PrintAt("Loading Module. Please Wait.", 14, 30, 9, 10);
  platform::Present();

  std::string program =
      platform::ResolveCase(G.SystemPath + (menu == 'S' ? "SETUPPW7.OVL" : "UTILPW7.OVL"));
  store::CloseAllFiles();
  platform::ReplaceProcess(program, {});

  // Still here: the program could not be started. Starting this program
  // again would only meet the same pending MenuCode, so clear it and say so.
  std::string none;
  ConfigFile(kConfigSaveCurrent, none);
  ShowCompanionMissing(program);
}

void QuitProgram() {
  DeleteWorkFile(G.DataPath + "SORT.DAT");
  DeleteWorkFile(G.DataPath + "ERASE.ME");
  DeleteWorkFile(G.SystemPath + "ERASE.ME");
  std::string unused;
  ConfigFile(kConfigClearTemporary, unused);
  store::CloseAllFiles();
  platform::SetBorderColour(0);
  platform::FillScreen(' ', ui::AttributeOf(7, 0));
  platform::Present();
  throw QuitRequested{};
}

void RunCommand(const std::string& menuCode) {
  char menu = menuCode.empty() ? 'C' : menuCode[0];
  char item = menuCode.size() > 1 ? menuCode[1] : '\0';
  if (kMenuLetters.find(menu) == std::string::npos) menu = 'C';
  switch (menu) {
    case '~':
      ErrorTest();
      break;
    case 'C':
      RunCheckingCommand(item);
      break;
    case 'I':
      break;  // investment entry, changes, reports and sorting come with their commands
    case 'U':
      if (ui::IsOneOf(item, "iET")) RunCompanion(item, menu);
      else if (item == 'N') ChangeDataFloppy();
      break;
    case 'P':
      if (ui::IsOneOf(item, "CI")) RunCompanion(item, menu);
      break;
    case 'W':
      if (ui::IsOneOf(item, "BSTC")) RunCompanion(item, menu);
      break;
    case 'D':
      if (ui::IsOneOf(item, "DdPpE")) DosPortal(item);
      break;
    case 'S':
      if (ui::IsOneOf(item, "SOPR")) RunCompanion(item, menu);
      break;  // "Name disk" comes with the owner-name command
    case 'Q':
      QuitProgram();
      break;
    case 'G':
    case 'A':
    case 'M':
      RunNameListCommand(menu, item);
      break;
    default:
      break;  // N (accounts) and O (sorting) come with their commands
  }
}

void DispatchPass() {
  G.StatusLineOn = 1;
  G.ErrorState = 3;
  G.SubAccountCode = std::string(1, static_cast<char>(G.ActiveSubAccount));
  if (G.BillCheckDue) {
    // The scan of the unpaid-bill files fills BillReminder; it comes with
    // the unpaid bills.
    G.BillReminder.clear();
    G.BillCheckDue = 0;
  }
  std::string code;
  if (!G.PendingMenuCode.empty()) {
    code = G.PendingMenuCode;
  } else {
    MenuBar("", 0);
    code = FieldText(1);
  }
  G.PendingMenuCode.clear();
  FieldText(1) = code;
  G.ScreenTitle = !code.empty() && code[0] == 'C' ? G.SubAccountName : G.OwnerName;
  RunCommand(code);
}

void DispatchLoop() {
  for (;;) {
    try {
      DispatchPass();
    } catch (const ui::AbandonCommand&) {
      // The error handler has shown its message; start the next pass.
    }
  }
}

}  // namespace frame
