// Reads the input state through the same virtual names gameplay reads.
#include "game/input_probe.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/tilt_input.h"
#include "game/trace_writer.h"
#include "gameplay/control/airplane_touch_control.h"
#include "gameplay/control/key_button.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Gathers the current input into one ordered JSON object. Describe starts from the fixed desktop
// names, adds those that the scene's components name, drops the added ones that the virtual
// registry does not know, and reads the rest by name. Touches and acceleration come from the raw
// state instead.
constexpr const char* DESKTOP_AXES[] = {"Roll",     "Pitch",   "Yaw",    "Horizontal",
                                        "Vertical", "Mouse X", "Mouse Y"};
constexpr const char* DESKTOP_BUTTONS[] = {"Brakes", "Cancel", "Submit"};

// Keeps the order of first appearance and skips empty names and repeats: a touch control whose
// horizontal axis is "Roll" adds nothing, as the desktop list already holds it.
void AddName(std::vector<std::string>& names, const std::string& name) {
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

nlohmann::ordered_json InputProbe::Describe(const engine::InputSystem& input, const engine::Scene* scene) {
  std::vector<std::string> axes(std::begin(DESKTOP_AXES), std::end(DESKTOP_AXES));
  std::vector<std::string> buttons(std::begin(DESKTOP_BUTTONS), std::end(DESKTOP_BUTTONS));
  // Without a scene only the desktop names are reported.
  if (scene) {
    for (const auto& object : scene->Objects()) {
      // A destroyed object can still be in the list; its names no longer count.
      if (object->IsDestroyed()) continue;
      if (const auto* touch = object->GetComponent<Zephra::AirplaneTouchControl>()) {
        AddName(axes, touch->horizontalAxisName);
        AddName(axes, touch->verticalAxisName);
      }
      if (const auto* tilt = object->GetComponent<engine::TiltInput>()) AddName(axes, tilt->axisName);
      if (const auto* key = object->GetComponent<Zephra::KeyButton>()) {
        for (const std::string& name : key->axis) AddName(buttons, name);
      }
    }
  }

  const engine::VirtualInputRegistry& virtualInput = input.Virtual();
  // A name the scene names but nobody registers now (a disabled tilt) is left out, unwarned.
  const std::size_t desktopAxes = std::size(DESKTOP_AXES);
  // Walks backwards so that an erase does not shift entries still to be checked, and stops at the
  // desktop names, which are kept unchecked. With 7 desktop axes and 9 names, i takes the values 8
  // and 7.
  for (std::size_t i = axes.size(); i-- > desktopAxes;) {
    if (!virtualInput.AxisExists(axes[i])) axes.erase(axes.begin() + static_cast<std::ptrdiff_t>(i));
  }
  const std::size_t desktopButtons = std::size(DESKTOP_BUTTONS);
  // The same walk for the buttons, sparing the first three.
  for (std::size_t i = buttons.size(); i-- > desktopButtons;) {
    if (!virtualInput.ButtonExists(buttons[i]))
      buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(i));
  }
  Json out;
  Json axisValues = Json::object();
  for (const std::string& name : axes) axisValues[name] = TraceWriter::FloatValue(virtualInput.GetAxis(name));
  out["axes"] = std::move(axisValues);
  // Made an array at once, so that with no button held the output is an empty list and not null.
  Json held = Json::array();
  for (const std::string& name : buttons) {
    if (virtualInput.GetButton(name)) held.push_back(name);
  }
  out["buttonsHeld"] = std::move(held);
  Json touches = Json::array();
  const engine::RawInputState& raw = input.Raw();
  for (int i = 0; i < raw.TouchCount(); ++i) {
    const engine::Touch t = raw.GetTouch(i);
    touches.push_back(Json{{"id", t.fingerId},
                           {"x", TraceWriter::FloatValue(t.position.x)},
                           {"y", TraceWriter::FloatValue(t.position.y)}});
  }
  out["touches"] = std::move(touches);
  const engine::Vector3 a = raw.Acceleration();
  out["accel"] =
      Json::array({TraceWriter::FloatValue(a.x), TraceWriter::FloatValue(a.y), TraceWriter::FloatValue(a.z)});
  return out;
}

}  // namespace game
