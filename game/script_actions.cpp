// Scenario script actions and the checks of their step forms.
#include "game/script_actions.h"

#include <cstdint>
#include <string>

#include "engine/core/bound_event_codec.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "game/input_script_actions.h"
#include "game/object_probe.h"
#include "game/replay_script_actions.h"
#include "game/trace_writer.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Turns one checked step of a scenario script into an effect on the running game. A table ties
// each action name to its accepted keys, an optional extra check and a run function. Validate goes
// over a step's keys, their JSON kinds and then the action's check, with no scene needed. The run
// functions rely on that having passed: they read required keys without testing them, then look up
// their target in the scene active at that moment. A refusal at either stage is a false return
// with the reason in error.
unsigned KindOf(const Json& j) {
  if (j.is_boolean()) return KIND_BOOL;
  if (j.is_number_integer() || j.is_number_unsigned()) return KIND_INT;
  if (j.is_number_float()) return KIND_FLOAT;
  if (j.is_string()) return KIND_STRING;
  if (j.is_null()) return KIND_NULL;
  return 0;  // arrays and objects: only KIND_ANY takes them
}

// Words a kind mask for the message Validate gives. Number bits are read together, so integer
// alone says "an integer" while float, with or without integer, says "a number". KIND_STRING |
// KIND_INT gives "an integer or a string".
std::string KindsText(unsigned kinds) {
  // Tested first because KIND_ANY has every bit set and would otherwise list each kind.
  if (kinds == KIND_ANY) return "any value";
  std::string out;
  auto add = [&out](const char* name) { out += (out.empty() ? "" : " or ") + std::string(name); };
  if ((kinds & KIND_NUMBER) == KIND_INT) {
    add("an integer");
  } else if (kinds & KIND_NUMBER) {
    add("a number");
  }
  if (kinds & KIND_BOOL) add("true or false");
  if (kinds & KIND_STRING) add("a string");
  if (kinds & KIND_NULL) add("null");
  return out;
}

// Script paths may leave out the leading slash; "#Type" stays as it is.
std::string ScenePath(const Json& step, const char* key = "path") {
  std::string path = step.at(key).get<std::string>();
  // "Door/Lamp" becomes "/Door/Lamp". The empty test comes first so that path[0] is read only when
  // there is a character.
  if (!path.empty() && path[0] != '/' && path[0] != '#') path.insert(0, "/");
  return path;
}

// Asked anew by each step, since an earlier step may have changed the scene. Null means error is
// already filled, so callers just return.
engine::Scene* ActiveScene(ScriptContext& ctx, std::string& error) {
  engine::Scene* scene = ctx.engine.ActiveScene();
  if (!scene) error = "no scene is loaded";
  return scene;
}

const engine::TypeInfo* TypeOf(const engine::Component& c) { return engine::TypeRegistry::Instance().Of(c); }

// "/A/B#Type" or "#Type": that component; "/A/B": the first component on it that `fits`.
engine::Component* ResolveComponent(ScriptContext& ctx, const std::string& path,
                                    const std::function<bool(const engine::Component&)>& fits,
                                    std::string_view wanted, std::string& error) {
  engine::Scene* scene = ActiveScene(ctx, error);
  if (!scene) return nullptr;
  engine::LoadContext lc(*scene, ctx.scriptName);
  const bool typed = path.find('#') != std::string::npos;
  auto any = [](const engine::Component& c) { return !c.IsDestroyed(); };
  // A typed path names its component outright, so `fits` is dropped. If that component lacks the
  // wanted field or operation, the caller's later error can say so about the component itself. An
  // empty `fits` also takes this branch, as calling an empty std::function throws.
  if (typed || !fits) return lc.ResolveComponent(path, any, wanted, error);
  return lc.ResolveComponent(
      path, [&](const engine::Component& c) { return any(c) && fits(c); }, wanted, error);
}

// Finds an object for steps that work on the whole object. One that is found but already destroyed
// counts as a failure, with its path in the message.
engine::SceneObject* ResolveObject(ScriptContext& ctx, const std::string& path, std::string& error) {
  engine::Scene* scene = ActiveScene(ctx, error);
  if (!scene) return nullptr;
  engine::LoadContext lc(*scene, ctx.scriptName);
  engine::SceneObject* object = lc.ResolveObject(path, error);
  if (object && object->IsDestroyed()) {
    error = "the object at \"" + path + "\" is destroyed";
    return nullptr;
  }
  return object;
}

// Without a type in the path, the operation name picks the component: the first one on the object
// whose type has it. The operation's own success or failure becomes the step's result.
bool RunCall(const Json& step, ScriptContext& ctx, std::string& error) {
  const std::string path = ScenePath(step);
  const std::string operation = step.at("call").get<std::string>();
  auto hasOperation = [&operation](const engine::Component& c) {
    const engine::TypeInfo* type = TypeOf(c);
    return type && type->FindOperation(operation);
  };
  engine::Component* target =
      ResolveComponent(ctx, path, hasOperation, "component with an operation \"" + operation + "\"", error);
  if (!target) return false;
  engine::Value arg;
  // A step without "arg" passes the default-constructed Value on to the call.
  if (auto it = step.find("arg"); it != step.end()) engine::JsonToValue(*it, arg);
  return engine::TypeRegistry::Call(*target, operation, arg, error);
}

// Writes a field through the reader registered for it in the type registry. The component is
// chosen by field name unless the path gives a type.
bool RunSet(const Json& step, ScriptContext& ctx, std::string& error) {
  const std::string path = ScenePath(step);
  const std::string fieldName = step.at("field").get<std::string>();
  auto hasField = [&fieldName](const engine::Component& c) {
    const engine::TypeInfo* type = TypeOf(c);
    return type && type->FindField(fieldName);
  };
  engine::Component* target =
      ResolveComponent(ctx, path, hasField, "component with a field \"" + fieldName + "\"", error);
  if (!target) return false;
  // Looked up again because a typed path skips hasField, so the component found may have no such
  // field or no registered type.
  const engine::TypeInfo* type = TypeOf(*target);
  const engine::FieldInfo* field = type ? type->FindField(fieldName) : nullptr;
  if (!field) {
    error = std::string(target->TypeName()) + " has no field \"" + fieldName + "\"";
    return false;
  }
  // A field without a read function cannot be filled from JSON, and calling the empty one would be
  // an error in itself.
  if (!field->read) {
    error = std::string(target->TypeName()) + "." + fieldName + " is read-only";
    return false;
  }
  // The scene can be dereferenced here: ResolveComponent returns null when none is active, and
  // that case has already left.
  engine::LoadContext lc(*ctx.engine.ActiveScene(), ctx.scriptName);
  std::string reason;
  if (!field->read(*target, step.at("value"), lc, reason)) {
    error = std::string(target->TypeName()) + "." + fieldName + ": " + reason;
    return false;
  }
  return true;
}

// Describes an object without changing it. A path with "#Type" finds the component first and then
// describes the object that owns it, so both path forms give a whole object.
bool RunProbe(const Json& step, ScriptContext& ctx, std::string& error) {
  const std::string path = ScenePath(step);
  engine::SceneObject* object = nullptr;
  if (path.find('#') != std::string::npos) {
    engine::Component* c = ResolveComponent(ctx, path, nullptr, "", error);
    if (c) object = &c->Owner();
  } else {
    object = ResolveObject(ctx, path, error);
  }
  if (!object) return false;
  nlohmann::ordered_json probe = ObjectProbe::Describe(*object);
  if (ctx.trace.IsOpen()) {
    ctx.trace.Write("probe", probe);
  } else {
    // With no trace open the probe goes to the log instead. The replace handler matters because
    // dump throws on bad UTF-8 by default.
    engine::Log::Info("probe " +
                      probe.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  return true;
}

bool RunActivate(const Json& step, ScriptContext& ctx, std::string& error) {
  engine::SceneObject* object = ResolveObject(ctx, ScenePath(step), error);
  if (!object) return false;
  object->SetActive(step.at("active").get<bool>());
  return true;
}

bool RunEnable(const Json& step, ScriptContext& ctx, std::string& error) {
  engine::Component* c = ResolveComponent(ctx, ScenePath(step), nullptr, "", error);
  if (!c) return false;
  c->Enabled(step.at("enabled").get<bool>());
  return true;
}

// Asks the engine for a scene by name or by index. The upper bound is tested here and not in
// SceneNameOrIndex, because a check sees only the step while the scene list comes from the engine.
bool RunLoad(const Json& step, ScriptContext& ctx, std::string& error) {
  const Json& scene = step.at("scene");
  if (scene.is_string()) {
    const std::string name = scene.get<std::string>();
    // A name outside the list may still be the loose scene started with --scene; the engine decides.
    ctx.engine.RequestLoad(name);
  } else {
    const int index = scene.get<int>();
    // With 3 scenes, index 2 is requested and index 3 is refused. Negative values and those too
    // large for int were refused by SceneNameOrIndex, so get<int> keeps the value.
    if (index >= static_cast<int>(ctx.engine.SceneList().size())) {
      error = "scene index " + std::to_string(index) + " is not in the scene list (" +
              std::to_string(ctx.engine.SceneList().size()) + " scenes)";
      return false;
    }
    ctx.engine.RequestLoad(index);
  }
  return true;
}

// Only raises the quit request. The window's frame callback tests it at the start of its next call
// and ends the loop there.
bool RunQuit(const Json&, ScriptContext&, std::string&) {
  engine::Application::Quit();
  return true;
}

// "enable" has no field or operation name to choose a component by, so its path must carry the
// type.
bool NeedsType(const Json& step, std::string& error) {
  if (step.at("path").get<std::string>().find('#') == std::string::npos) {
    error = "\"path\" names a component: \"/Object#Type\" or \"#Type\"";
    return false;
  }
  return true;
}

bool NonEmptyPath(const Json& step, std::string& error) {
  if (step.at("path").get<std::string>().empty()) {
    error = "\"path\" is empty";
    return false;
  }
  return true;
}

// Kinds are checked before this runs, so "scene" is either a string or an integer here. An empty
// name and -1 are both refused.
bool SceneNameOrIndex(const Json& step, std::string& error) {
  const Json& scene = step.at("scene");
  if (scene.is_string() ? scene.get<std::string>().empty() : scene.get<long long>() < 0) {
    error = "\"scene\" is a scene name or an index of 0 or more";
    return false;
  }
  // RunLoad reads the index as an int, so 2147483647 passes and 2147483648 is refused before it
  // could be narrowed.
  if (scene.is_number() && scene.get<long long>() > INT32_MAX) {
    error = "\"scene\" index is out of range";
    return false;
  }
  return true;
}

// For actions on a whole object. The empty test runs first so that an empty path gets its own
// message.
bool ObjectPath(const Json& step, std::string& error) {
  if (!NonEmptyPath(step, error)) return false;
  if (step.at("path").get<std::string>().find('#') != std::string::npos) {
    error = "\"path\" names an object, without \"#Type\"";
    return false;
  }
  return true;
}

}  // namespace

// Adding an action is one entry here: its name, its keys and what it does.
const std::vector<ScriptAction>& ScriptActions::Table() {
  // Built on first use and const from then on, so the pointers Find returns stay valid and a
  // loaded step can hold one.
  static const std::vector<ScriptAction> table = [] {
    std::vector<ScriptAction> t = {
        {"call",
         {{"path", KIND_STRING, true}, {"call", KIND_STRING, true}, {"arg", KIND_SCALAR | KIND_NULL, false}},
         NonEmptyPath,
         RunCall},
        {"set",
         {{"path", KIND_STRING, true}, {"field", KIND_STRING, true}, {"value", KIND_ANY, true}},
         NonEmptyPath,
         RunSet},
        {"probe", {{"path", KIND_STRING, true}}, NonEmptyPath, RunProbe},
        {"activate", {{"path", KIND_STRING, true}, {"active", KIND_BOOL, true}}, ObjectPath, RunActivate},
        {"enable", {{"path", KIND_STRING, true}, {"enabled", KIND_BOOL, true}}, NeedsType, RunEnable},
        {"load", {{"scene", KIND_STRING | KIND_INT, true}}, SceneNameOrIndex, RunLoad},
        {"quit", {}, nullptr, RunQuit},
    };
    // Both append while the vector is still local and may reallocate. No pointer into it has been
    // given out yet.
    InputScriptActions::AppendTo(t);
    ReplayScriptActions::AppendTo(t);
    return t;
  }();
  return table;
}

// Names match exactly, case included, and the first entry wins if two share a name. Null means
// there is no such action.
const ScriptAction* ScriptActions::Find(std::string_view name) {
  for (const ScriptAction& a : Table()) {
    if (name == a.name) return &a;
  }
  return nullptr;
}

std::string ScriptActions::Names() {
  std::string out;
  for (const ScriptAction& a : Table()) out += (out.empty() ? "" : ", ") + std::string(a.name);
  return out;
}

// Works in three passes: the keys present, the required keys missing, then the action's own check.
// That order lets the checks use at() and get() without guarding against an absent key or a wrong
// kind, which would throw. It stops at the first problem.
bool ScriptActions::Validate(const ScriptAction& action, const Json& step, std::string& error) {
  for (const auto& [key, value] : step.items()) {
    // These belong to every step, so no table entry lists them.
    if (key == "at" || key == "do") continue;
    const StepKey* stepKey = nullptr;
    for (const StepKey& k : action.keys) {
      if (key == k.name) stepKey = &k;
    }
    if (!stepKey) {
      std::string known;
      for (const StepKey& k : action.keys) known += (known.empty() ? "" : ", ") + std::string(k.name);
      error = "unknown key \"" + key + "\" for \"" + action.name + "\"" +
              (known.empty() ? std::string(" (it takes none)") : " (it takes " + known + ")");
      return false;
    }
    // KIND_ANY needs its own test: KindOf gives 0 for arrays and objects, and 0 & ~0u is still 0,
    // which would refuse them.
    if (stepKey->kinds != KIND_ANY && !(KindOf(value) & stepKey->kinds)) {
      error = "\"" + key + "\" must be " + KindsText(stepKey->kinds);
      return false;
    }
  }
  for (const StepKey& k : action.keys) {
    if (k.required && !step.contains(k.name)) {
      error = "\"" + std::string(action.name) + "\" needs \"" + k.name + "\"";
      return false;
    }
  }
  return !action.check || action.check(step, error);
}

}  // namespace game
