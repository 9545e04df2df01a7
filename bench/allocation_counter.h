// Counts heap allocations in a benchmark binary by replacing the global operator new; include it in one
// source per executable (the replacements are ordinary definitions, so a second copy would not link).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {

inline std::atomic<std::uint64_t> g_allocations{0};
inline std::atomic<bool> g_trapping{false};

// Calls of operator new so far, all threads.
inline std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

// While trapping, every allocation passes through AllocationTrap: put a debugger breakpoint on it
// (`break bench_support::AllocationTrap`) to see who allocates in a measured stretch.
inline void Trap(bool on) { g_trapping.store(on, std::memory_order_relaxed); }

[[gnu::noinline]] inline void AllocationTrap(std::size_t size) {
  // Keeps the call (and a place to stop) in an optimised build.
  asm volatile("" : : "r"(size) : "memory");
}

inline void* Counted(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_trapping.load(std::memory_order_relaxed)) AllocationTrap(size);
  return std::malloc(size ? size : 1);
}

inline void* CountedAligned(std::size_t size, std::align_val_t align) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_trapping.load(std::memory_order_relaxed)) AllocationTrap(size);
  const auto a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

// Out of line, so the compiler does not pair a visible operator new with free and warn.
[[gnu::noinline]] inline void Release(void* p) noexcept { std::free(p); }

}  // namespace bench_support

void* operator new(std::size_t size) {
  if (void* p = bench_support::Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = bench_support::Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench_support::Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return bench_support::Counted(size);
}
void operator delete(void* p) noexcept { bench_support::Release(p); }
void operator delete[](void* p) noexcept { bench_support::Release(p); }
void operator delete(void* p, std::size_t) noexcept { bench_support::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { bench_support::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench_support::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench_support::Release(p); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = bench_support::CountedAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  if (void* p = bench_support::CountedAligned(size, align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { bench_support::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { bench_support::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { bench_support::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { bench_support::Release(p); }
