// Resumable routines as C++20 coroutines, and the waits they can await.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/coroutine_compat.h"

namespace engine {

struct RoutineState;

// A member function returning Routine is a routine; StartRoutine on a component runs its first
// step at once and keeps it on that component. A routine may co_await another Routine, which then
// runs to its end before the caller goes on.
//
// No await_suspend here returns a handle to resume: that form needs WebAssembly tail calls, which
// older phone browsers lack. A nested routine starts inside the co_await that awaits it and resumes
// its caller from its final suspend, which nests one call per awaiting level instead.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;         // the scheduler entry this chain runs under
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    bool startedInline = false;            // true while the awaiting co_await is running it

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Frames up to 1 KiB are recycled per size, so starting a routine in a running level allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it nested inside the awaiting one.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle Release() { return std::exchange(_handle, {}); }
  bool Valid() const { return static_cast<bool>(_handle); }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, EndOfFrame };

// Scaled seconds: held while the time scale is 0; 0 resumes in the next frame.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes after the frame's other work, rendering included.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

}  // namespace engine
