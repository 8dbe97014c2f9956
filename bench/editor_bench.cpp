// CPU per keystroke in a form: the editor's work for typed characters,
// cursor moves and field changes, on the headless console. The terminal's
// share (sending the changed cells) is measured by the present benchmarks.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/wiring.h"
#include "state/runstate.h"
#include "platform/console.h"
#include "ui/editor.h"
#include "ui/windows.h"

namespace {

// One round: type into three fields, move about, finish with End.
const std::string kRound = "Smith{Tab}42{Enter}paid in full{Left}{Left}{Bksp}{Home}{Up}{Down}{End}";
constexpr int kKeysPerRound = 28;

void BM_EditFormKeystrokes(benchmark::State& state) {
  frame::ResetProgram();
  platform::StartHeadless("");
  ui::ClearScreen();
  for (auto _ : state) {
    platform::AddKeys(kRound);
    ui::LoadFieldLayoutLine(" 3,6,20,40,6,50,55,8,20,60");
    int field = 1;
    ui::EditForm(ui::BlankTemplate(), field);
    benchmark::DoNotOptimize(state::FieldText(1));
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerRound);
}
BENCHMARK(BM_EditFormKeystrokes);

}  // namespace

BENCHMARK_MAIN();
