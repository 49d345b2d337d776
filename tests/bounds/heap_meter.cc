// Counts the heap bytes that are in use, and their peak, by replacing the
// global allocation functions of this test program.
#include "bounds/heap_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The allocator's real block size is counted rather than the size asked, so Allocate and Release
// add and take away the same amount for each block.
std::size_t UsableSize(void* p) {
#ifdef _WIN32
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) {
  // A request of 0 bytes still gets a real block, so operator new returns a distinct pointer.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  std::size_t now = live += UsableSize(p);
  std::size_t high = peak.load();
  // A failed exchange reloads high, so the loop ends once another thread has stored a peak at
  // least as high.
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  live -= UsableSize(p);
  std::free(p);
}

}  // namespace

namespace heap_meter {

void ResetPeak() {
  // The peak restarts from the bytes in use now, so Peak() minus an earlier Live() gives the
  // growth since then.
  peak = live.load();
}
std::size_t Live() {
  return live;
}
std::size_t Peak() {
  return peak;
}

}  // namespace heap_meter

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
// The size is ignored, and Release measures the block itself.
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
