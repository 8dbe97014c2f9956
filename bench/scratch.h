#pragma once
// The directories the benchmarks write their files in.
#include <string>

namespace bench {

// The directory `name` under the temporary directory, with this process's
// id in its name, ending in "/": two benchmark runs at once on a shared
// machine would otherwise write over each other's files (and the one that
// finds its file changed under it fails). It is made when first asked for;
// `empty` removes what an earlier call of this run left in it. Every such
// directory goes when the run ends.
std::string ScratchDirectory(const std::string& name, bool empty = false);

}  // namespace bench
