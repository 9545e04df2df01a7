// Input script actions: each feeds the same queue or pointer path the platform feeds.
#include "game/input_script_actions.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot.h"
#include "game/input_probe.h"
#include "game/raw_input_names.h"
#include "game/trace_writer.h"

namespace game {
namespace {

using Json = nlohmann::json;

// A finger of its own, so a scripted click never ends a real touch or the mouse's press.
constexpr int SCRIPT_POINTER_ID = 90;

// Fetches the running input system for the Run functions that push to it, or fills error and gives
// null. A caller returns false on null, so the step fails with this message before anything is
// pushed.
engine::InputSystem* InputOrError(std::string& error) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) error = "no input system is running";
  return input;
}

// RunKey looks the key up again without testing for Key::None, and takes a state that is neither
// "up" nor "down" as a tap, so a misspelt key or state has to be turned down here.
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
  // Each test rules out only the opposite state: "down" pushes just the press, "up" just the
  // release, and "tap" passes both. The press must stay first, or a tap would end with the key
  // held.
  if (state != "up") input->PushKeyDown(key);
  if (state != "down") input->PushKeyUp(key);
  return true;
}

// The axis is set through static calls, so the input system is looked up only to refuse the step
// when none is running.
bool RunAxis(const Json& step, ScriptContext&, std::string& error) {
  if (!InputOrError(error)) return false;
  const std::string name = step.at("name").get<std::string>();
  const Json& value = step.at("value");
  // Null gives the axis back by dropping the override, while a number, 0 included, sets the axis.
  // A script that has finished steering an axis therefore sends null and not 0.
  if (value.is_null()) {
    engine::VirtualInputManager::ReleaseAxisOverride(name);
  } else {
    engine::VirtualInputManager::SetAxis(name, value.get<float>());
  }
  return true;
}

// Accepts only phases that PhaseNamed can look up, because RunTouch dereferences the result of the
// same lookup without testing it.
bool CheckTouch(const Json& step, std::string& error) {
  if (!RawInputNames::PhaseNamed(step.at("phase").get<std::string>())) {
    error = "\"phase\" is \"down\", \"move\", \"up\" or \"cancel\"";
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
  const engine::TouchPhase p = *RawInputNames::PhaseNamed(step.at("phase").get<std::string>());
  input->PushTouch(step.at("id").get<int>(), p, step.at("x").get<float>(), step.at("y").get<float>());
  return true;
}

// This step has no check function: the table in AppendTo asks for three numbers, and they are
// pushed as they stand, without scaling or a limit.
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
  // A path may be written without its leading slash: "Canvas/Play" becomes "/Canvas/Play". One
  // that starts with '#' is left alone, since a slash in front would change what it names.
  if (!path.empty() && path[0] != '/' && path[0] != '#') path.insert(0, "/");
  engine::LoadContext lc(*scene, ctx.scriptName);
  engine::SceneObject* object = nullptr;
  // A '#' anywhere means the path names a component, as in "/Canvas/Play#Button". The predicate
  // accepts any component type, because only the owner's rectangle is needed for the tap.
  if (path.find('#') != std::string::npos) {
    engine::Component* c = lc.ResolveComponent(
        path, [](const engine::Component&) { return true; }, "", error);
    if (c) object = &c->Owner();
  } else {
    object = lc.ResolveObject(path, error);
  }
  if (!object) return false;
  // Checked before the tap so that a click on a hidden element fails the step with a reason,
  // instead of tapping whatever else lies at that point.
  if (!object->ActiveInHierarchy()) {
    error = "\"" + path + "\" is not active in the scene";
    return false;
  }
  ui->Tap(SCRIPT_POINTER_ID, engine::RectTransform::ScreenRectOf(*object).Center());
  return true;
}

// The state check shared by mouse and controller buttons. The tap flag says whether the matching
// Run function can carry out "tap", and the message lists only the words that are accepted.
bool CheckState(const Json& step, bool tap, std::string& error) {
  const std::string state = step.at("state").get<std::string>();
  if (state != "down" && state != "up" && (!tap || state != "tap")) {
    error = tap ? "\"state\" is \"down\", \"up\" or \"tap\"" : "\"state\" is \"down\" or \"up\"";
    return false;
  }
  return true;
}

// A move ({"x", "y"}) or a button ({"button", "state"}), one of the two.
bool CheckMouse(const Json& step, std::string& error) {
  const bool move = step.contains("x") || step.contains("y");
  const bool button = step.contains("button") || step.contains("state");
  // Equality catches both wrong mixtures: {} makes both flags false, and {"x", "button"} makes
  // both true. The other two tests catch half a pair, such as {"x"} without "y", which at() in
  // RunMouse would otherwise throw on.
  if (move == button || (move && !(step.contains("x") && step.contains("y"))) ||
      (button && !(step.contains("button") && step.contains("state")))) {
    error = "\"mouse\" is a move {\"x\", \"y\"} or a button {\"button\", \"state\"}";
    return false;
  }
  if (button && !RawInputNames::MouseButtonNamed(step.at("button").get<std::string>())) {
    error = "\"button\" is \"Left\", \"Right\" or \"Middle\"";
    return false;
  }
  // A move has no state to look at. A button must not be "tap", because RunMouse pushes a single
  // event and would take any word but "down" as a release.
  return !button || CheckState(step, false, error);
}

bool RunMouse(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  // Looking for "x" alone is enough to tell the two forms apart, since CheckMouse lets neither a
  // mixture nor a half pair through.
  if (step.contains("x")) {
    input->PushMouseMove(step.at("x").get<float>(), step.at("y").get<float>());
  } else {
    input->PushMouseButton(*RawInputNames::MouseButtonNamed(step.at("button").get<std::string>()),
                           step.at("state").get<std::string>() == "down");
  }
  return true;
}

// Guards the unchecked dereference in RunControllerAxis. Only the axis name is tested; the value
// is pushed as given, with no range applied here.
bool CheckControllerAxis(const Json& step, std::string& error) {
  if (!RawInputNames::ControllerAxisNamed(step.at("axis").get<std::string>())) {
    error = "\"axis\" is LeftX, LeftY, RightX, RightY, LeftTrigger or RightTrigger";
    return false;
  }
  return true;
}

bool RunControllerAxis(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  input->PushControllerAxis(*RawInputNames::ControllerAxisNamed(step.at("axis").get<std::string>()),
                            step.at("value").get<float>());
  return true;
}

bool CheckControllerButton(const Json& step, std::string& error) {
  if (!RawInputNames::ControllerButtonNamed(step.at("button").get<std::string>())) {
    error = "unknown controller button \"" + step.at("button").get<std::string>() +
            "\" (A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, LeftStick, RightStick, DPadUp, "
            "DPadDown, DPadLeft, DPadRight)";
    return false;
  }
  // Unlike a mouse button, a controller button may be tapped, as RunControllerButton can push both
  // halves.
  return CheckState(step, true, error);
}

bool RunControllerButton(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  const engine::ControllerButton button =
      *RawInputNames::ControllerButtonNamed(step.at("button").get<std::string>());
  const std::string state = step.at("state").get<std::string>();
  // Works as in RunKey: "tap" passes both tests, giving a press and then a release, and the other
  // two states pass one test each.
  if (state != "up") input->PushControllerButton(button, true);
  if (state != "down") input->PushControllerButton(button, false);
  return true;
}

// Kept apart from RunAccel because the controller's acceleration has its own push call and does
// not go in as the device's tilt.
bool RunControllerAccel(const Json& step, ScriptContext&, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  input->PushControllerAcceleration(step.at("x").get<float>(), step.at("y").get<float>(),
                                    step.at("z").get<float>());
  return true;
}

bool CheckScreen(const Json& step, std::string& error) {
  for (const char* key : {"width", "height"}) {
    // Read as long long so the range is tested before RunScreen narrows to int: 5000000000 is
    // refused here instead of being cut down to some other size. Both limits, 1 and 16384, are
    // allowed.
    const long long v = step.at(key).get<long long>();
    if (v < 1 || v > 16384) {
      error = "\"" + std::string(key) + "\" is 1 to 16384 pixels";
      return false;
    }
  }
  return true;
}

// As a window resize reports it: input, UI layout and rendering learn the size together.
bool RunScreen(const Json& step, ScriptContext& ctx, std::string& error) {
  const int width = step.at("width").get<int>();
  const int height = step.at("height").get<int>();
  // When the script has a runtime, its ScreenSize takes the whole change, and the function returns
  // so that the size is not pushed a second time below.
  if (ctx.runtime) {
    ctx.runtime->ScreenSize(width, height);
    return true;
  }
  // Without a runtime, input and UI are told one by one. The input system is looked up first, so a
  // step that fails for lack of one leaves the UI size as it was.
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  input->PushScreenSize(width, height);
  engine::UISystem::ScreenSize(engine::Vector2(static_cast<float>(width), static_cast<float>(height)));
  return true;
}

bool RunProbeInput(const Json&, ScriptContext& ctx, std::string& error) {
  engine::InputSystem* input = InputOrError(error);
  if (!input) return false;
  const nlohmann::ordered_json probe = InputProbe::Describe(*input, ctx.engine.ActiveScene());
  // The probe goes to one place only: the trace when it is open, otherwise the log as a single
  // line. The replace handler keeps dump from throwing on text that is not valid UTF-8.
  if (ctx.trace.IsOpen()) {
    ctx.trace.Write("input", probe);
  } else {
    engine::Log::Info("input " +
                      probe.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  return true;
}

// "axes" flies through the control axes as a keyboard or gamepad would; "tilt" flies as a phone player
// with tilt steering on: device tilt for roll and a thumb on the pitch stick.
bool CheckAutopilot(const Json& step, std::string& error) {
  // "hands" is optional. Without it, RunAutopilot leaves the present choice alone and only
  // switches the autopilot on or off.
  if (!step.contains("hands")) return true;
  const std::string& hands = step.at("hands").get_ref<const std::string&>();
  if (hands == "axes" || hands == "tilt") return true;
  error = "\"hands\" is \"axes\" or \"tilt\"";
  return false;
}

bool RunAutopilot(const Json& step, ScriptContext&, std::string& error) {
  Autopilot* autopilot = Autopilot::Current();
  if (!autopilot) {
    error = "no autopilot in this run";
    return false;
  }
  // The hands are chosen before Enable, so the autopilot is never switched on with the previous
  // choice. They are also changed when "on" is false. CheckAutopilot has limited the words, so
  // anything but "tilt" here is "axes".
  if (step.contains("hands")) {
    autopilot->UseHands(step.at("hands").get_ref<const std::string&>() == "tilt"
                            ? Autopilot::Hands::TiltAndPitchStick
                            : Autopilot::Hands::Axes);
  }
  autopilot->Enable(step.at("on").get<bool>());
  return true;
}

}  // namespace

void InputScriptActions::AppendTo(std::vector<ScriptAction>& table) {
  // Raw device input reaches a recording where the input state applies it, so these steps are not
  // copied into one.
  constexpr bool RAW = false;
  // An entry holds the step's name, its fields with the JSON kinds allowed and whether each is
  // required, then the check, the run function and the recording flag. Run functions read required
  // fields with at(), so turning a true into false here also needs a contains() test there.
  table.push_back({"key", {{"key", KIND_STRING, true}, {"state", KIND_STRING, true}}, CheckKey, RunKey, RAW});
  // Kinds combine as bits: null is allowed next to a number because RunAxis takes it as the
  // release. The recording flag is left at its default, as this step sets the axis directly and
  // not through the raw input queue.
  table.push_back(
      {"axis", {{"name", KIND_STRING, true}, {"value", KIND_NUMBER | KIND_NULL, true}}, nullptr, RunAxis});
  table.push_back({"touch",
                   {{"id", KIND_INT, true},
                    {"phase", KIND_STRING, true},
                    {"x", KIND_NUMBER, true},
                    {"y", KIND_NUMBER, true}},
                   CheckTouch,
                   RunTouch,
                   RAW});
  table.push_back({"accel",
                   {{"x", KIND_NUMBER, true}, {"y", KIND_NUMBER, true}, {"z", KIND_NUMBER, true}},
                   nullptr,
                   RunAccel,
                   RAW});
  table.push_back({"click", {{"path", KIND_STRING, true}}, nullptr, RunClick});
  table.push_back(
      {"autopilot", {{"on", KIND_BOOL, true}, {"hands", KIND_STRING, false}}, CheckAutopilot, RunAutopilot});
  table.push_back({"probe-input", {}, nullptr, RunProbeInput});
  // All four fields are optional here because the table cannot express "one pair or the other";
  // CheckMouse enforces that.
  table.push_back({"mouse",
                   {{"x", KIND_NUMBER, false},
                    {"y", KIND_NUMBER, false},
                    {"button", KIND_STRING, false},
                    {"state", KIND_STRING, false}},
                   CheckMouse,
                   RunMouse,
                   RAW});
  table.push_back({"controller-axis",
                   {{"axis", KIND_STRING, true}, {"value", KIND_NUMBER, true}},
                   CheckControllerAxis,
                   RunControllerAxis,
                   RAW});
  table.push_back({"controller-button",
                   {{"button", KIND_STRING, true}, {"state", KIND_STRING, true}},
                   CheckControllerButton,
                   RunControllerButton,
                   RAW});
  table.push_back({"controller-accel",
                   {{"x", KIND_NUMBER, true}, {"y", KIND_NUMBER, true}, {"z", KIND_NUMBER, true}},
                   nullptr,
                   RunControllerAccel,
                   RAW});
  // KIND_INT goes with the integer reads in CheckScreen and RunScreen. The step carries RAW
  // because the size is pushed as input too.
  table.push_back(
      {"screen", {{"width", KIND_INT, true}, {"height", KIND_INT, true}}, CheckScreen, RunScreen, RAW});
}

}  // namespace game
