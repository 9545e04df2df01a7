// Input script actions: each feeds the same queue or pointer path the platform feeds.
#include "game/input_script_actions.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot.h"

namespace game {
namespace {

using Json = nlohmann::json;

// A finger of its own, so a scripted click never ends a real touch or the mouse's press.
constexpr int SCRIPT_POINTER_ID = 90;

engine::InputSystem* InputOrError(std::string& error) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) error = "no input system is running";
  return input;
}

bool CheckKey(const Json& step, std::string& error) {
  const std::string name = step.at("key").get<std::string>();
  if (engine::KeyFromName(name) == engine::Key::None) {
    error = "unknown key \"" + name + "\" (names as in the README's controls table, e.g. \"Space\", \"W\")";
    return false;
  }
  const std::string state = step.at("state").get<std::string>();
  if (state != "down" && state != "up" && state != "tap") {
    error = "\"state\" is \"down\", \"up\" or \"tap\"";
    return false;
  }
  return true;
}

bool RunKey(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  const engine::Key key = engine::KeyFromName(step.at("key").get<std::string>());
  const std::string state = step.at("state").get<std::string>();
  if (state != "up") input->PushKeyDown(key);
  if (state != "down") input->PushKeyUp(key);
  return true;
}

bool RunAxis(const Json& step, ScriptContext&, std::string& error) {
  if (!InputOrError(error)) return false;
  const std::string name = step.at("name").get<std::string>();
  const Json& value = step.at("value");
  if (value.is_null()) {
    engine::VirtualInputManager::ReleaseAxisOverride(name);
  } else {
    engine::VirtualInputManager::SetAxis(name, value.get<float>());
  }
  return true;
}

bool CheckTouch(const Json& step, std::string& error) {
  const std::string phase = step.at("phase").get<std::string>();
  if (phase != "down" && phase != "move" && phase != "up") {
    error = "\"phase\" is \"down\", \"move\" or \"up\"";
    return false;
  }
  if (step.at("id").get<long long>() < 0) {
    error = "\"id\" is 0 or more";
    return false;
  }
  return true;
}

bool RunTouch(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  const std::string phase = step.at("phase").get<std::string>();
  const engine::TouchPhase p = phase == "down"   ? engine::TouchPhase::Began
                               : phase == "move" ? engine::TouchPhase::Moved
                                                 : engine::TouchPhase::Ended;
  input->PushTouch(step.at("id").get<int>(), p, step.at("x").get<float>(), step.at("y").get<float>());
  return true;
}

bool RunAccel(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  input->PushAcceleration(step.at("x").get<float>(), step.at("y").get<float>(), step.at("z").get<float>());
  return true;
}

// A down and up at the centre of the element's screen rectangle, hit-tested like a player's tap: a
// non-interactable button, or one under something else, does not react.
bool RunClick(const Json& step, ScriptContext& ctx, std::string& error) {
  engine::UISystem* ui = engine::UISystem::Current();
  if (!ui) {
    error = "no UI system is running";
    return false;
  }
  engine::Scene* scene = ctx.engine.ActiveScene();
  if (!scene) {
    error = "no scene is loaded";
    return false;
  }
  std::string path = step.at("path").get<std::string>();
  if (!path.empty() && path[0] != '/' && path[0] != '#') path.insert(0, "/");
  engine::LoadContext lc(*scene, ctx.scriptName);
  engine::SceneObject* object = nullptr;
  if (path.find('#') != std::string::npos) {
    engine::Component* c = lc.ResolveComponent(
        path, [](const engine::Component&) { return true; }, "", error);
    if (c) object = &c->Owner();
  } else {
    object = lc.ResolveObject(path, error);
  }
  if (!object) return false;
  if (!object->ActiveInHierarchy()) {
    error = "\"" + path + "\" is not active in the scene";
    return false;
  }
  ui->Tap(SCRIPT_POINTER_ID, engine::RectTransform::ScreenRectOf(*object).Center());
  return true;
}

bool RunAutopilot(const Json& step, ScriptContext&, std::string& error) {
  Autopilot* autopilot = Autopilot::Current();
  if (!autopilot) {
    error = "no autopilot in this run";
    return false;
  }
  autopilot->Enable(step.at("on").get<bool>());
  return true;
}

}  // namespace

void InputScriptActions::AppendTo(std::vector<ScriptAction>& table) {
  table.push_back({"key", {{"key", KIND_STRING, true}, {"state", KIND_STRING, true}}, CheckKey, RunKey});
  table.push_back(
      {"axis", {{"name", KIND_STRING, true}, {"value", KIND_NUMBER | KIND_NULL, true}}, nullptr, RunAxis});
  table.push_back({"touch",
                   {{"id", KIND_INT, true},
                    {"phase", KIND_STRING, true},
                    {"x", KIND_NUMBER, true},
                    {"y", KIND_NUMBER, true}},
                   CheckTouch,
                   RunTouch});
  table.push_back({"accel",
                   {{"x", KIND_NUMBER, true}, {"y", KIND_NUMBER, true}, {"z", KIND_NUMBER, true}},
                   nullptr,
                   RunAccel});
  table.push_back({"click", {{"path", KIND_STRING, true}}, nullptr, RunClick});
  table.push_back({"autopilot", {{"on", KIND_BOOL, true}}, nullptr, RunAutopilot});
}

}  // namespace game
