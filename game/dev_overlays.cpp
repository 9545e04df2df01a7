// Wiring of the tool overlays: input filter, phase timing, draw calls, allocations, recorded edits.
#include "game/dev_overlays.h"

#include "engine/core/engine.h"
#include "engine/input/raw_input_state.h"
#include "engine/render/render_system.h"
#include "game/allocation_meter.h"
#include "game/command_line.h"
#include "game/game_session.h"

namespace game {

DevOverlays::DevOverlays(const GameOptions& options, GameSession& session) : _session(session) {
  _inspector.Visible(options.inspector);
  _perf.Visible(options.perfOverlay);
  _inspector.SetEditListener([this](const nlohmann::json& step) {
    // Made inside a frame's input step; replayed after the frame before it, which comes to the same.
    _session.Recorder().AddStep(step, _realTime);
  });
  engine::RawInputState::SetEventFilter(
      [this](const engine::RawInputState& state, const engine::InputEvent& event) {
        return Filter(state, event);
      });
  SyncTiming();
}

DevOverlays::~DevOverlays() {
  engine::RawInputState::SetEventFilter(nullptr);
  _session.Engine().PhaseTiming(false);
}

void DevOverlays::SyncTiming() {
  engine::Engine& engine = _session.Engine();
  if (engine.PhaseTiming() != _perf.Visible()) engine.PhaseTiming(_perf.Visible());
}

bool DevOverlays::Filter(const engine::RawInputState& state, const engine::InputEvent& event) {
  using Type = engine::InputEvent::Type;
  if (event.type != Type::KeyDown && event.type != Type::KeyUp) return true;
  if (event.code <= 0 || static_cast<std::size_t>(event.code) >= engine::KEY_COUNT) return true;
  const auto index = static_cast<std::size_t>(event.code);
  const auto key = static_cast<engine::Key>(event.code);
  if (event.type == Type::KeyUp) {
    if (!_taken[index]) return true;
    _taken[index] = false;
    return false;
  }
  bool take = false;
  if ((key == INSPECTOR_KEY || key == PERF_KEY) && _taken[index]) {
    take = true;  // the platform's key repeat: one press, one toggle
  } else if (key == INSPECTOR_KEY) {
    _inspector.Toggle();
    if (_inspector.Visible()) _inspector.Refresh(_session.Engine().ActiveScene());
    take = true;
  } else if (key == PERF_KEY) {
    _perf.Toggle();
    SyncTiming();
    take = true;
  } else if (_inspector.Visible() && InspectorOverlay::IsInspectorKey(key)) {
    const bool shift = state.GetKey(engine::Key::LeftShift) || state.GetKey(engine::Key::RightShift);
    _inspector.HandleKey(key, shift);
    take = true;
  }
  if (take) _taken[index] = true;
  return !take;
}

void DevOverlays::AfterFrame(int drawCalls, std::uint64_t uiDrawNs, double realTime) {
  _realTime = realTime;
  if (_inspector.Visible()) _inspector.Refresh(_session.Engine().ActiveScene());

  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t allocations = AllocationMeter::Total();
  if (_perf.Visible() && _haveLastFrame) {
    engine::Engine& engine = _session.Engine();
    PerfOverlay::FrameSample sample;
    sample.frameSeconds = std::chrono::duration<double>(now - _lastFrame).count();
    sample.phases = engine.PhaseTimes();
    // The UI system's pointer and layout work, plus the drawing of the canvases in the render phase.
    const engine::EngineSystem* ui = &_session.Runtime().UI();
    sample.uiNs = uiDrawNs;
    for (int i = 0; i < sample.phases.systemCount; ++i) {
      if (sample.phases.systems[static_cast<std::size_t>(i)] == ui)
        sample.uiNs += sample.phases.systemNs[static_cast<std::size_t>(i)];
    }
    sample.drawCalls = drawCalls;
    sample.renderScale = _session.Runtime().Render().RenderScale();
    sample.allocations =
        AllocationMeter::Installed() ? static_cast<std::int64_t>(allocations - _allocationsBefore) : -1;
    _perf.AddFrame(sample);
  }
  _session.Engine().ResetPhaseTimes();
  _lastFrame = now;
  _haveLastFrame = true;
  // Counted from here, so the overlays' own work after the frame is not the next frame's.
  _allocationsBefore = AllocationMeter::Total();
}

}  // namespace game
