// Routine scheduling: resume order is start order; stopped routines are swept between passes.
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Keeps started routines in a list in start order and drives them from two passes, one for
// next-frame and seconds waits, one for end-of-frame waits. A resumed routine runs until it
// suspends again, and Register stamps its entry with the serial, frame and due time that the
// passes compare. Stopping only marks an entry; Sweep destroys it once _passDepth is back at 0, so
// a routine can stop itself from inside its own step.
std::uint64_t g_waitSerial = 1;
}

RoutineScheduler::RoutineScheduler() {
  _states.reserve(64);
  _spareStates.reserve(64);
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineId RoutineScheduler::Start(Component* host, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  std::unique_ptr<RoutineState> owned;
  if (_spareStates.empty()) {
    owned = std::make_unique<RoutineState>();
  } else {
    owned = std::move(_spareStates.back());
    _spareStates.pop_back();
    *owned = RoutineState{};
  }
  RoutineState& state = *owned;
  state.id = _nextId++;
  state.host = host;
  state.root = handle;
  state.leaf = handle;
  handle.promise().state = &state;
  _states.push_back(std::move(owned));
  // Held above 0 so that a stop made inside the first step cannot sweep this entry while it runs.
  ++_passDepth;
  Resume(state);
  --_passDepth;
  // Read before the sweep, which may put the entry among the spares for reuse.
  RoutineId id = (state.finished || state.cancelled) ? 0 : state.id;
  if (_passDepth == 0) Sweep();
  return id;
}

// Ids start at 1, so the 0 that Start returns for an ended routine matches nothing here.
void RoutineScheduler::Stop(RoutineId id) {
  for (auto& s : _states) {
    if (s->id == id) s->cancelled = true;
  }
  if (_passDepth == 0) Sweep();
}

void RoutineScheduler::StopAll(const Component* host) {
  for (auto& s : _states) {
    if (s->host == host) s->cancelled = true;
  }
  if (_passDepth == 0) Sweep();
}

void RoutineScheduler::StopEverything() {
  for (auto& s : _states) s->cancelled = true;
  if (_passDepth == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(_states.begin(), _states.end(),
                     [id](const auto& s) { return s->id == id && !s->finished && !s->cancelled; });
}

std::size_t RoutineScheduler::Count(const Component* host) const {
  return static_cast<std::size_t>(std::count_if(_states.begin(), _states.end(), [host](const auto& s) {
    return s->host == host && !s->finished && !s->cancelled;
  }));
}

void RoutineScheduler::Register(RoutineState* state, WaitKind kind, double seconds) {
  if (!state) return;
  state->wait = kind;
  state->until = Time::TimeExact() + seconds;
  state->serial = g_waitSerial++;
  state->frame = Time::FrameCount();
}

void RoutineScheduler::Resume(RoutineState& state) {
  // Cleared before resuming, because the routine registers its next wait inside resume().
  state.wait = WaitKind::None;
  state.running = true;
  state.leaf.resume();
  state.running = false;
}

void RoutineScheduler::ResumeFrameWaits() {
  // Waits registered from here on get this serial or a higher one: with a limit of 10, wait 9 may
  // resume and wait 10 is left for a later pass.
  const std::uint64_t limit = g_waitSerial;
  const std::int64_t frame = Time::FrameCount();
  const double now = Time::TimeExact();
  ++_passDepth;
  // Index loop: routines started during the pass append to the list.
  for (std::size_t i = 0; i < _states.size(); ++i) {
    RoutineState& s = *_states[i];
    // The frame test is what makes a wait of 0 seconds last until the next frame, although its due
    // time has already come.
    if (s.finished || s.cancelled || s.running || s.serial >= limit || s.frame >= frame) continue;
    if (s.wait == WaitKind::NextFrame || (s.wait == WaitKind::Seconds && now >= s.until)) Resume(s);
  }
  --_passDepth;
  if (_passDepth == 0) Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  const std::uint64_t limit = g_waitSerial;
  ++_passDepth;
  for (std::size_t i = 0; i < _states.size(); ++i) {
    RoutineState& s = *_states[i];
    // There is no frame test here, so a wait registered earlier in this frame still resumes at the
    // end of it.
    if (s.finished || s.cancelled || s.running || s.serial >= limit) continue;
    if (s.wait == WaitKind::EndOfFrame) Resume(s);
  }
  --_passDepth;
  if (_passDepth == 0) Sweep();
}

void RoutineScheduler::Sweep() {
  // Destroying a frame runs its locals' destructors, which may stop other routines: loop until stable.
  for (;;) {
    auto it = std::find_if(_states.begin(), _states.end(),
                           [](const auto& s) { return (s->finished || s->cancelled) && !s->running; });
    if (it == _states.end()) return;
    // Taken off the list before its frame is destroyed, so a nested Sweep started by a destructor
    // cannot find it again.
    std::unique_ptr<RoutineState> dead = std::move(*it);
    _states.erase(it);
    // A Routine held in a frame destroys its own handle, so nested children go with the root and
    // the leaf needs no destroy of its own.
    if (dead->root) dead->root.destroy();
    dead->root = {};
    dead->leaf = {};
    _spareStates.push_back(std::move(dead));
  }
}

}  // namespace engine
