// Runs routines: starts them, resumes them at the frame's two routine points, stops them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/coroutine_compat.h"
#include "engine/core/routine.h"

namespace engine {

class Component;

struct RoutineState {
  RoutineId id = 0;
  Component* host = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost routine of the chain: the one to resume
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  std::uint64_t serial = 0;  // when the wait was registered; a pass resumes only older waits
  std::int64_t frame = 0;    // frame of registration: frame waits resume in a later frame only
  bool running = false;
  bool finished = false;
  bool cancelled = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first step inside the call. Returns 0 when the routine ended in that step.
  RoutineId Start(Component* host, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component* host);
  void StopEverything();
  bool IsRunning(RoutineId id) const;
  std::size_t Count(const Component* host) const;

  void ResumeFrameWaits();  // next-frame and scaled-seconds waits
  void ResumeEndOfFrame();

  // Called by the waits.
  static void Register(RoutineState* state, WaitKind kind, double seconds);

 private:
  void Resume(RoutineState& state);
  void Sweep();

  std::vector<std::unique_ptr<RoutineState>> _states;
  std::vector<std::unique_ptr<RoutineState>> _spareStates;  // finished entries, reused by Start
  RoutineId _nextId = 1;
  int _passDepth = 0;
};

}  // namespace engine
