// Script actions that go through the player's input paths: keys, virtual axes, touches, tilt, UI clicks,
// and the bot that plays through them.
#pragma once

#include <vector>

#include "game/script_actions.h"

namespace game {

class InputScriptActions {
 public:
  // key, axis, touch, accel, click and autopilot, in that order.
  static void AppendTo(std::vector<ScriptAction>& table);
};

}  // namespace game
