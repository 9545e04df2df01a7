// Loading, checking and running scenario script steps.
#include "game/scenario_script.h"

#include <cmath>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/input_recorder.h"
#include "game/script_actions.h"

namespace game {
namespace {
// Real time is frame count × dt, which can land a hair below the `at` it is meant to reach.
constexpr double AT_EPSILON = 1e-9;

// A recording whose run was killed stops after the last chunk written, with no closing bracket and
// perhaps half a step. What it holds up to its last whole step still replays; anything else cut short
// is an error as before. Recordings are written by the game itself, in the form checked here.
std::string CompleteCutRecording(std::string_view text) {
  constexpr std::string_view HEAD = "[\n{\"at\":0,\"do\":\"recording\"";
  constexpr std::string_view SEPARATOR = ",\n";
  if (!text.starts_with(HEAD)) return {};
  const std::size_t lastSeparator = text.rfind(SEPARATOR);
  const std::size_t end = lastSeparator == std::string_view::npos ? text.size() : lastSeparator;
  std::string closed(text.substr(0, end));
  closed += "\n]\n";
  return closed;
}
// Recordings are the longest scripts: an hour of play writes about 10 MiB.
const engine::JsonLimits& ScriptLimits() {
  static const engine::JsonLimits limits = [] {
    engine::JsonLimits l;
    l.maxBytes = std::size_t{64} << 20;
    l.comments = true;
    l.noun = "a script";
    return l;
  }();
  return limits;
}
}  // namespace

bool ScenarioScript::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  return engine::JsonReader::ReadFile(path, ScriptLimits(), text, error) && LoadText(text, path, error);
}

bool ScenarioScript::LoadText(std::string_view text, const std::string& name, std::string& error) {
  nlohmann::json doc;
  bool cutShort = false;
  if (!engine::JsonReader::Parse(text, name, ScriptLimits(), doc, error)) {
    const std::string closed = CompleteCutRecording(text);
    std::string ignored;
    if (closed.empty() || !engine::JsonReader::Parse(closed, name, ScriptLimits(), doc, ignored))
      return false;
    error.clear();
    cutShort = true;
  }
  if (!doc.is_array()) {
    error = name + ": a script is a JSON array of steps {\"at\": seconds, \"do\": action, ...}";
    return false;
  }
  std::vector<Step> steps;
  std::vector<double> frameTimes;
  nlohmann::json recording;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& j = doc[i];
    auto fail = [&](const std::string& reason) {
      error = name + ": step " + std::to_string(i) + ": " + reason;
      return false;
    };
    if (!j.is_object()) return fail("a step is an object {\"at\": seconds, \"do\": action, ...}");
    auto at = j.find("at");
    if (at == j.end() || !at->is_number() || !std::isfinite(at->get<double>()) || at->get<double>() < 0.0) {
      return fail("\"at\" must be real seconds, 0 or more");
    }
    auto action = j.find("do");
    if (action == j.end() || !action->is_string())
      return fail("\"do\" must name an action (" + ScriptActions::Names() + ")");
    const ScriptAction* a = ScriptActions::Find(action->get<std::string>());
    if (!a)
      return fail("unknown action \"" + action->get<std::string>() + "\" (one of: " + ScriptActions::Names() +
                  ")");
    std::string reason;
    if (!ScriptActions::Validate(*a, j, reason)) return fail(reason);
    if (a->name == std::string_view("frames")) {
      const long long from = j.at("from").get<long long>();
      if (from != static_cast<long long>(frameTimes.size())) {
        return fail("\"from\" is " + std::to_string(from) + ", but the frames before it number " +
                    std::to_string(frameTimes.size()));
      }
      for (const nlohmann::json& dt : j.at("dt")) frameTimes.push_back(dt.get<double>());
    }
    if (a->name == std::string_view("recording")) {
      if (!recording.is_null()) return fail("a script holds one \"recording\" step");
      recording = j;
    }
    steps.push_back({at->get<double>(), a, j, false});
  }
  _name = name;
  _steps = std::move(steps);
  _ran = 0;
  _firstPending = 0;
  _frameTimes = std::move(frameTimes);
  _recording = std::move(recording);
  _cutShort = cutShort;
  return true;
}

void ScenarioScript::RunDue(double realTime, ScriptContext& ctx) {
  // Steps before the first one not run yet are all done: a long recording is not walked every frame.
  while (_firstPending < _steps.size() && _steps[_firstPending].ran) ++_firstPending;
  for (std::size_t i = _firstPending; i < _steps.size() && _ran < _steps.size(); ++i) {
    Step& step = _steps[i];
    if (step.ran || step.at > realTime + AT_EPSILON) continue;
    step.ran = true;
    ++_ran;
    if (ctx.recorder) ctx.recorder->StepRun(*step.action, step.json, realTime);
    std::string error;
    if (!step.action->run(step.json, ctx, error)) {
      engine::Log::Error(_name + ": step " + std::to_string(i) + " (" + step.action->name + "): " + error);
    }
    if (engine::Application::QuitRequested()) break;
  }
}

}  // namespace game
