// The actions a scenario script step can take: one table entry each, with the keys it accepts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class Runtime;
}  // namespace engine

namespace game {

class InputRecorder;
class TraceWriter;

// What a running step can reach. Later actions (input, autopilot) add their systems here.
struct ScriptContext {
  engine::Engine& engine;
  TraceWriter& trace;
  std::string scriptName;              // for LoadContext file names in messages
  engine::Runtime* runtime = nullptr;  // the screen size goes to input, UI and render at once
  InputRecorder* recorder = nullptr;   // a run being recorded: told every step that runs
};

// JSON kinds a step key accepts, combined with |.
enum StepKind : unsigned {
  KIND_BOOL = 1u << 0,
  KIND_INT = 1u << 1,
  KIND_FLOAT = 1u << 2,
  KIND_STRING = 1u << 3,
  KIND_NULL = 1u << 4,
  KIND_ANY = ~0u,
  KIND_NUMBER = KIND_INT | KIND_FLOAT,
  KIND_SCALAR = KIND_BOOL | KIND_NUMBER | KIND_STRING,
};

struct StepKey {
  const char* name;
  unsigned kinds;
  bool required;
};

struct ScriptAction {
  const char* name;
  std::vector<StepKey> keys;  // besides "at" and "do"; any other key is refused at load time
  // Checks past the keys' kinds (null: none); false with a reason.
  std::function<bool(const nlohmann::json& step, std::string& error)> check;
  // Runs the step; false with a reason when something it names does not exist or refuses.
  std::function<bool(const nlohmann::json& step, ScriptContext& ctx, std::string& error)> run;
  // A recording copies the step as it ran, unless the step only pushes raw input (the recording
  // captures that where the input is applied) or describes the recording itself.
  bool copiedToRecordings = true;
};

class ScriptActions {
 public:
  static const ScriptAction* Find(std::string_view name);
  static std::string Names();  // "call, set, ..." for messages
  // Checks a step's keys against the action's table entry and its own check.
  static bool Validate(const ScriptAction& action, const nlohmann::json& step, std::string& error);

 private:
  static const std::vector<ScriptAction>& Table();
};

}  // namespace game
