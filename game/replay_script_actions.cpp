// The checks of the `recording` and `frames` steps.
#include "game/replay_script_actions.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace game {
namespace {

using Json = nlohmann::json;

// Reads version and seed with at(), which throws on a missing key, so the table in AppendTo has to
// keep both required. The first broken rule sets error and ends the check.
bool CheckRecording(const Json& step, std::string& error) {
  if (step.at("version").get<long long>() != ReplayScriptActions::RECORDING_VERSION) {
    error =
        "this build reads recordings of version " + std::to_string(ReplayScriptActions::RECORDING_VERSION);
    return false;
  }
  // Seeds are unsigned 64-bit: one past the signed range is still a seed.
  if (!step.at("seed").is_number_unsigned()) {
    error = "\"seed\" is 0 or more";
    return false;
  }
  if (step.contains("level") && step.contains("scene")) {
    error = "a recording starts in a \"level\" or a \"scene\" file, not both";
    return false;
  }
  // Read as an int: 4294967297 would otherwise wrap to level 1.
  if (step.contains("level") &&
      (!step.at("level").is_number_unsigned() ||
       step.at("level").get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))) {
    error = "\"level\" is a scene-list index, 0 to " + std::to_string(INT_MAX);
    return false;
  }
  // The table lets any kind through for this key, so the shape is tested here. The array, size and
  // integer tests come first because && stops there, before get could throw on a string.
  if (const auto it = step.find("screen"); it != step.end()) {
    const bool ok = it->is_array() && it->size() == 2 && (*it)[0].is_number_integer() &&
                    (*it)[1].is_number_integer() && (*it)[0].get<long long>() >= 16 &&
                    (*it)[1].get<long long>() >= 16 && (*it)[0].get<long long>() <= 16384 &&
                    (*it)[1].get<long long>() <= 16384;
    if (!ok) {
      error = "\"screen\" is [width, height] in pixels, each 16 to 16384";
      return false;
    }
  }
  // Null has to be ruled out before get<double>, which throws on it. Zero is refused; a missing
  // key passes.
  if (const auto it = step.find("dt"); it != step.end() && !it->is_null() && it->get<double>() <= 0.0) {
    error = "\"dt\" is the fixed frame time, above 0, or null";
    return false;
  }
  if (const auto it = step.find("prefs"); it != step.end() && !it->is_object()) {
    error = "\"prefs\" is the preferences file's object";
    return false;
  }
  return true;
}

// Looks at one step alone; ScenarioScript::LoadText checks that the steps follow on: after a first
// list of 3 times, the next from must be 3.
bool CheckFrames(const Json& step, std::string& error) {
  if (step.at("from").get<long long>() < 0) {
    error = "\"from\" is a frame index, 0 or more";
    return false;
  }
  const Json& dt = step.at("dt");
  if (!dt.is_array() || dt.empty()) {
    error = "\"dt\" is a list of frame times";
    return false;
  }
  // is_number comes first, since get<double> throws on a string. 1.0 itself passes, 0 does not.
  for (const Json& t : dt) {
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() <= 0.0 ||
        t.get<double>() > 1.0) {
      error = "\"dt\" holds frame times in seconds, above 0 and at most 1";
      return false;
    }
  }
  return true;
}

// Returns true because RunDue logs false as a failed step. The data has already been taken by
// LoadText, which stores it as the script's recording and frame times.
bool NothingToDo(const Json&, ScriptContext&, std::string&) { return true; }

}  // namespace

const char* ReplayScriptActions::Platform() {
#ifdef __EMSCRIPTEN__
  return "web";
#else
  return "native";
#endif
}

// LoadText picks these two steps out by name, so an entry renamed only here would no longer fill
// the script's recording or frame times.
void ReplayScriptActions::AppendTo(std::vector<ScriptAction>& table) {
  constexpr bool NOT_COPIED = false;  // a recording writes its own
  table.push_back({"recording",
                   {{"version", KIND_INT, true},
                    {"seed", KIND_INT, true},
                    {"level", KIND_INT, false},
                    {"scene", KIND_STRING, false},
                    {"screen", KIND_ANY, false},
                    {"dt", KIND_NUMBER | KIND_NULL, false},
                    {"touchMouse", KIND_BOOL, false},
                    {"autopilot", KIND_BOOL, false},
                    {"prefs", KIND_ANY, false},
                    {"platform", KIND_STRING, false}},
                   CheckRecording,
                   NothingToDo,
                   NOT_COPIED});
  table.push_back(
      {"frames", {{"from", KIND_INT, true}, {"dt", KIND_ANY, true}}, CheckFrames, NothingToDo, NOT_COPIED});
}

}  // namespace game
