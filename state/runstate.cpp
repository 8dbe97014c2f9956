/*
 * Defines the one shared RunState and resets it to its defaults.
 */
#include "state/runstate.h"

#include "platform/cp437.h"

namespace state {

RunState G;

void ResetRunState() {
  G = RunState{};
  G.Banner = "■■■■■■■■ Pennwise  7 ■■■■■■■■"_cp;
  G.Layout.FieldRow[1] = 25;
}

}  // namespace state
