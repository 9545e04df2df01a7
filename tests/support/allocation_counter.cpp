// A counting replacement of the global operator new. Weak, so a stronger replacement elsewhere in
// the test binary wins without a link error (AllocationCountingWorks then says so).
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* CountedAllocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* CountedAllocateNoThrow(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
}  // namespace

__attribute__((weak)) void* operator new(std::size_t size) { return CountedAllocate(size); }
__attribute__((weak)) void* operator new[](std::size_t size) { return CountedAllocate(size); }
__attribute__((weak)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Every form that pairs with free must be replaced together, or the sanitizer sees new matched with free.
__attribute__((weak)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
__attribute__((weak)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocateNoThrow(size);
}
__attribute__((weak)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace testing_support {

std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

bool AllocationCountingWorks() {
  const std::uint64_t before = AllocationCount();
  int* probe = new int(7);
  // Keep the allocation observable so it is not optimised away.
  static int* volatile sink = nullptr;
  sink = probe;
  delete sink;
  return AllocationCount() > before;
}

}  // namespace testing_support
