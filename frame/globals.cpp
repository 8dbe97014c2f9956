#include "frame/globals.h"

#include "platform/cp437.h"

namespace frame {

RunState G;

void ResetRunState() {
  G = RunState{};
  G.Banner = "■■■■■■■■ Pennwise  7 ■■■■■■■■"_cp;
  G.Layout.FieldRow[1] = 25;
}

}  // namespace frame
