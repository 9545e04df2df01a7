// Routine coroutine plumbing and the waits.
#include "engine/core/routine.h"

#include <array>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

namespace engine {
namespace {
// Supplies the machinery beneath co_await: coroutine frames come from per-thread free lists, and
// awaiting a Routine hands control straight to the child, whose final suspend hands it back. A
// chain of nested routines shares one RoutineState, whose leaf is moved to the innermost routine
// so that the scheduler knows which handle to resume. The wait types only record themselves in
// that state through RoutineScheduler::Register; a later scheduler pass wakes them.
constexpr std::size_t FRAME_GRANULE = 64;
constexpr std::size_t FRAME_CLASSES = 16;

struct FreeFrame {
  FreeFrame* next;
};

// One list per size class; routines live on the thread that runs their scheduler.
thread_local std::array<FreeFrame*, FRAME_CLASSES> t_freeFrames{};

// Sizes 1 to 64 give class 0 and 65 gives class 1; 1024 gives class 15, the last one pooled.
std::size_t FrameClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / FRAME_GRANULE; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (c >= FRAME_CLASSES) return ::operator new(size);
  if (FreeFrame* f = t_freeFrames[c]) {
    t_freeFrames[c] = f->next;
    return f;
  }
  // Rounded up to the full class size, since a later frame of another size in the class may reuse
  // the block: 100 bytes get 128.
  return ::operator new((c + 1) * FRAME_GRANULE);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = FrameClass(size);
  if (c >= FRAME_CLASSES) {
    ::operator delete(frame);
    return;
  }
  // The dead frame's own memory holds the list link, so recycling needs no extra storage.
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = t_freeFrames[c];
  t_freeFrames[c] = f;
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  RoutineState* state = p.state;
  if (p.continuation && state && !state->cancelled) {
    state->leaf = p.continuation;
    // Started inside the caller's co_await: that co_await goes on once this returns. Otherwise the
    // caller may destroy this frame while it runs, so nothing here touches it afterwards.
    if (!p.startedInline) p.continuation.resume();
    return;
  }
  if (state && !p.continuation) state->finished = true;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
  // Cancels the whole chain, so the final suspend that follows does not resume an awaiting parent.
  if (state) state->cancelled = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

bool Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = _handle.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->leaf = _handle;
  child.startedInline = true;
  _handle.resume();
  child.startedInline = false;
  // The caller goes on at once only when the child finished here and its chain may go on.
  const bool callerGoesOn = _handle.done() && child.state && !child.state->cancelled;
  return !callerGoesOn;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  RoutineScheduler::Register(h.promise().state, WaitKind::Seconds, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineScheduler::Register(h.promise().state, WaitKind::NextFrame, 0.0);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineScheduler::Register(h.promise().state, WaitKind::EndOfFrame, 0.0);
}

}  // namespace engine
