// Script actions that go through the player's input paths: keys, virtual axes, touches, tilt, UI clicks,
// the mouse, game controllers and the screen size, the bot that plays through them, and the input probe.
#pragma once

#include <vector>

#include "game/script_actions.h"

namespace game {

class InputScriptActions {
 public:
  // key, axis, touch, accel, click, autopilot, probe-input, mouse, controller-axis, controller-button,
  // controller-accel and screen, in that order.
  static void AppendTo(std::vector<ScriptAction>& table);
};

}  // namespace game
