/*
 * Replaces the global operator new and delete with versions that add each block's size to a
 * running total, take it off on release, and keep the highest total seen.
 */
#include "bench/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  // The allocator's usable size is counted, not the size asked for, because Release can learn the
  // same figure from the pointer alone.
  const auto bytes = static_cast<int64_t>(malloc_usable_size(block));
  const int64_t now = inUse.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends once this total is stored or another
  // thread's peak is at least as high.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

namespace bench {

int64_t HeapInUse() { return inUse.load(); }
void ResetHeapPeak() { peak.store(inUse.load()); }
int64_t HeapPeak() { return peak.load(); }

}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
