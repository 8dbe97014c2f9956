/*
 * Runs one command per pass, without end. Each pass resets shared state in G, takes the MenuCode
 * from a pending one or from the menu bar, and looks up the row that serves it; Pennwise's own
 * rows run here, the others go to RunCompanion. An abandoned command only ends its pass.
 */
#include "frame/dispatch.h"

#include "checking/bills.h"
#include "frame/commands.h"
#include "frame/config.h"
#include "frame/datalock.h"
#include "frame/dosportal.h"
#include "frame/framecommands.h"
#include "frame/menubar.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "state/runstate.h"
#include "store/entryfiles.h"
#include "store/namefiles.h"
#include "ui/basic.h"
#include "ui/editor.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace frame {

using state::FieldText;
using state::G;
namespace {

const std::string kMenuLetters = "~CIUDSQGOAWPNM";

}  // namespace

void RunCommand(const std::string& menuCode) {
  char menu = menuCode.empty() ? 'C' : menuCode[0];
  char item = menuCode.size() > 1 ? menuCode[1] : '\0';
  // An unknown menu letter becomes C but the item stays: "XA" runs as "CA".
  if (kMenuLetters.find(menu) == std::string::npos) menu = 'C';
  const CommandRow* row = FindCommand(menu, item);
  // The writes flag is tested first, because RefusedInReadOnly puts up a window when the data is
  // read-only.
  if (row == nullptr || (row->writes && RefusedInReadOnly())) return;
  if (row->program == Program::Pennwise)
    row->command(menu, item);
  else
    RunCompanion(row->program, menu, item);
}

void DispatchPass() {
  G.StatusLineOn = 1;
  G.ErrorState = state::kNoError;
  G.SubAccountCode = std::string(1, static_cast<char>(G.ActiveSubAccount));
  if (G.BillCheckDue) checking::CheckBillsDue();
  std::string code;
  if (!G.PendingMenuCode.empty()) {
    code = G.PendingMenuCode;
  } else {
    MenuBar("", 0);
    code = FieldText(1);
  }
  // Cleared before the command runs, so that an abandoned command is not met again on the next
  // pass.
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
