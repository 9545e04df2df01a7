// The window's tool overlays: the inspector (F1) and the performance numbers (F3), the keys they
// take from the game, and what they are fed after each frame.
#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>

#include "engine/input/key.h"
#include "game/inspector_overlay.h"
#include "game/perf_overlay.h"

namespace engine {
struct InputEvent;
class RawInputState;
}  // namespace engine

namespace game {

class GameSession;
struct GameOptions;

// Keys reach the overlays through the input state's event filter, so the game never sees the
// toggles, nor the inspector's keys while it is open (a key held before it opened is released to the
// game as usual). Inspector edits go into a recording (--record) as `set` and `enable` steps.
class DevOverlays {
 public:
  static constexpr engine::Key INSPECTOR_KEY = engine::Key::F1;
  static constexpr engine::Key PERF_KEY = engine::Key::F3;

  // Shown from the start as the options say; installs the input filter until destruction.
  DevOverlays(const GameOptions& options, GameSession& session);
  ~DevOverlays();
  DevOverlays(const DevOverlays&) = delete;
  DevOverlays& operator=(const DevOverlays&) = delete;

  InspectorOverlay& Inspector() { return _inspector; }
  PerfOverlay& Perf() { return _perf; }

  // After each frame: the inspector reads the scene again; the performance overlay gets the frame's
  // phase times (timing runs while it is shown), wall-clock time, draw calls (negative: unknown),
  // the UI's drawing time inside the render phase, and allocations. realTime is the run's clock at
  // the frame's end, for recorded edits.
  void AfterFrame(int drawCalls, std::uint64_t uiDrawNs, double realTime);

  // The filter's decision for one event: false when an overlay took it.
  bool Filter(const engine::RawInputState& state, const engine::InputEvent& event);

 private:
  void SyncTiming();

  GameSession& _session;
  InspectorOverlay _inspector;
  PerfOverlay _perf;
  std::bitset<engine::KEY_COUNT> _taken;  // keys whose press an overlay took: their release goes too
  std::chrono::steady_clock::time_point _lastFrame;
  bool _haveLastFrame = false;
  std::uint64_t _allocationsBefore = 0;
  double _realTime = 0.0;
};

}  // namespace game
