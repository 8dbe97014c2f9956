#include "frame/globals.h"

#include "checking/fieldchecks.h"
#include "checking/review.h"
#include "platform/cp437.h"
#include "ui/globalkeys.h"

namespace frame {

RunState G;

namespace {

void NextNamePage() { checking::NamePickList(0, 99); }

}  // namespace

void ResetRunState() {
  G = RunState{};
  G.Banner = "■■■■■■■■ Pennwise  7 ■■■■■■■■"_cp;
  G.Layout.FieldRow[1] = 25;
  // The pop-ups of the global keys come from the commands; they are wired
  // in with the rest of the start-up state.
  ui::SetGlobalKeyActions({NextNamePage, checking::ReviewEntries});
}

}  // namespace frame
