// What the `probe-input` trace event holds: every virtual axis, the held buttons, the touches and the tilt.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class InputSystem;
class Scene;
}  // namespace engine

namespace game {

class InputProbe {
 public:
  // {"axes": {<name>: value, ...}, "buttonsHeld": [<name>, ...], "touches": [{"id", "x", "y"}, ...],
  // "accel": [x, y, z]}. Axes are the desktop names and those the scene's touch joystick and tilt
  // register, in that order; buttons likewise (the desktop ones, then those the scene's key buttons
  // name). Touches are this frame's, in the order the input state holds them.
  static nlohmann::ordered_json Describe(const engine::InputSystem& input, const engine::Scene* scene);
};

}  // namespace game
