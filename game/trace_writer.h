// The run's trace: one JSON object per line, fed by the log, channel raises, prefs writes,
// time-scale changes, scene loads, probes and periodic state.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace game {

class TraceWriter {
 public:
  // Lines keep their keys in insertion order: t, game, frame, ev, then the event's own fields.
  using Line = nlohmann::ordered_json;
  static constexpr double STATE_INTERVAL = 0.5;  // default real seconds between `state` events

  TraceWriter();
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // Creates or truncates the file; false with the reason.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return _file != nullptr; }

  // Real seconds for `t`; the engine's real time unless set (headless: frame count × dt).
  void SetClock(std::function<double()> realTime);

  // Subscribes to everything the trace records on its own; Detach (or destruction) undoes it.
  void Attach(engine::Engine& engine);
  void Detach();

  // Writes {"t", "game", "frame", "ev", ...fields} and flushes, so a crash leaves a readable trace.
  // Nothing happens while the trace is not open.
  void Write(const char* ev, const Line& fields = Line::object());

  // Later systems add what the periodic `state` event holds; with none, no `state` is written.
  void AddStateProvider(std::function<void(nlohmann::json&)> provider);
  void StateInterval(double seconds) { _stateInterval = seconds > 0.0 ? seconds : STATE_INTERVAL; }
  // A `state` event now, between the periodic ones (a scene has loaded).
  void StateNow();
  // Called after every frame: a `state` event at the first frame of each state interval.
  void AfterFrame();

  // The last line of a run.
  void Exit(int code);

  // A float as JSON in its shortest form (0.8f reads 0.8, not 0.800000011920929); null when not finite.
  static Line FloatValue(float value);

 private:
  double Now() const;

  std::FILE* _file = nullptr;
  std::function<double()> _clock;
  engine::Engine* _engine = nullptr;
  int _logListener = 0;
  int _prefsListener = 0;
  int _sceneListener = 0;
  std::vector<std::function<void(nlohmann::json&)>> _stateProviders;
  double _nextState = 0.0;
  double _stateInterval = STATE_INTERVAL;
};

}  // namespace game
