#pragma once
// The benchmarks' count of heap memory: every operator new and delete of
// the benchmark program goes through it, so a benchmark can report the
// most memory its operation held at once (beyond what was held before).
#include <cstdint>

namespace bench {

// Bytes held now, by blocks of operator new not yet deleted.
int64_t HeapInUse();

// Starts a measurement: the peak is set to what is held now.
void ResetHeapPeak();

// The most bytes held at once since the last ResetHeapPeak.
int64_t HeapPeak();

}  // namespace bench
