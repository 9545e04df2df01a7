// Trace lines and the subscriptions that feed them.
#include "game/trace_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <variant>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/event_channel.h"
#include "engine/core/float_text.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace game {

// Turns what happens in a run into JSON lines in one file. Attach hooks callbacks into the
// engine's log, channels, prefs, time scale, audio and scene loading; they all end in Write, which
// stamps the line with times and frame before appending it. State lines take a second path:
// AfterFrame decides when one is due and StateNow gathers it from the registered providers. The
// callbacks hold this object's address, so Detach must run before it goes.
TraceWriter::TraceWriter() = default;

TraceWriter::~TraceWriter() {
  Detach();
  if (_file) std::fclose(_file);
}

bool TraceWriter::Open(const std::string& path, std::string& error) {
  // A second Open ends the previous file first. If the new one then fails, no file is left and
  // Write drops its lines.
  if (_file) std::fclose(_file);
  _file = std::fopen(path.c_str(), "w");
  if (!_file) {
    error = path + ": cannot write the trace: " + std::strerror(errno);
    return false;
  }
  return true;
}

void TraceWriter::SetClock(std::function<double()> realTime) { _clock = std::move(realTime); }

double TraceWriter::Now() const { return _clock ? _clock() : engine::Time::RealtimeExact(); }

TraceWriter::Line TraceWriter::FloatValue(float value) {
  // JSON has no infinity or NaN, so these become null.
  if (!std::isfinite(value)) return nullptr;
  // The shortest text that reads back as this float, read as a double, prints the same way.
  return engine::FloatText::ShortestDouble(value);
}

void TraceWriter::Attach(engine::Engine& engine) {
  // Attaching twice would otherwise leave the earlier log, prefs and scene listeners registered,
  // and each event would be written twice.
  Detach();
  _engine = &engine;
  _logListener = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
    Write("log", Line{{"level", engine::Log::LevelName(level)}, {"text", std::string(text)}});
  });
  engine::ChannelMonitor::SetRaiseListener([this](const char* channel) {
    Write("raise", Line{{"channel", channel ? channel : ""}});
  });
  _prefsListener = engine::Prefs::AddListener([this](std::string_view key, const engine::PrefValue& value) {
    // Stays null when the value holds none of the three types below.
    Line v = nullptr;
    if (const int* i = std::get_if<int>(&value)) {
      v = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      v = FloatValue(*f);
    } else if (const std::string* s = std::get_if<std::string>(&value)) {
      v = *s;
    }
    Write("prefs", Line{{"key", std::string(key)}, {"value", std::move(v)}});
  });
  engine::Time::SetTimeScaleListener([this](float scale) {
    Write("timescale", Line{{"value", FloatValue(scale)}});
  });
  if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
    audio->SetPlayListener([this](const engine::PlayRecord& r) {
      Write("sound", Line{{"clip", r.clip}, {"source", r.sourcePath}, {"oneShot", r.oneShot}});
    });
  }
  _sceneListener = engine.AddSceneLoadedListener([this](engine::Scene& scene) {
    Write("scene", Line{{"name", scene.Name()}, {"index", scene.Index()}});
    StateNow();  // what the new scene starts from
  });
}

void TraceWriter::Detach() {
  // A set _engine marks the subscriptions as live, so repeated calls do nothing.
  if (!_engine) return;
  engine::Log::RemoveListener(_logListener);
  engine::ChannelMonitor::SetRaiseListener(nullptr);
  engine::Prefs::RemoveListener(_prefsListener);
  engine::Time::SetTimeScaleListener(nullptr);
  if (engine::AudioSystem* audio = engine::AudioSystem::Current()) audio->SetPlayListener(nullptr);
  _engine->RemoveSceneLoadedListener(_sceneListener);
  _engine = nullptr;
}

void TraceWriter::Write(const char* ev, const Line& fields) {
  if (!_file) return;
  Line line;
  line["t"] = Now();
  line["game"] = engine::Time::TimeExact();
  line["frame"] = engine::Time::FrameCount();
  line["ev"] = ev;
  if (fields.is_object()) {
    // A field named like one of the four stamps replaces its value but keeps its place.
    for (const auto& [key, value] : fields.items()) line[key] = value;
  }
  // Texts from files and the log may hold bad UTF-8; replace it rather than lose the line.
  const std::string text = line.dump(-1, ' ', false, Line::error_handler_t::replace);
  std::fputs(text.c_str(), _file);
  std::fputc('\n', _file);
  std::fflush(_file);
}

void TraceWriter::AddStateProvider(std::function<void(nlohmann::json&)> provider) {
  if (provider) _stateProviders.push_back(std::move(provider));
}

void TraceWriter::AfterFrame() {
  if (_stateProviders.empty() || !_file) return;
  const double now = Now();
  constexpr double EPSILON = 1e-9;  // frame count × dt lands a hair below a multiple of the interval
  // _nextState starts at 0, so the first frame with a provider and an open file writes at once.
  if (now + EPSILON < _nextState) return;
  StateNow();
  // Counts from whole multiples of the interval, so late frames cause no drift and missed
  // intervals are not made up: at 1.2 s with 0.5 s steps, floor(2.4) + 1 = 3 gives 1.5 s.
  _nextState = (std::floor((now + EPSILON) / _stateInterval) + 1.0) * _stateInterval;
}

void TraceWriter::StateNow() {
  if (_stateProviders.empty() || !_file) return;
  nlohmann::json state = nlohmann::json::object();
  for (auto& provider : _stateProviders) provider(state);
  // Providers fill a plain json object, which sorts its keys, so state fields follow the stamps
  // alphabetically.
  Write("state", Line(state));
}

void TraceWriter::Exit(int code) { Write("exit", Line{{"code", code}}); }

}  // namespace game
