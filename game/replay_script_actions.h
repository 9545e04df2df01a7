// Script actions that describe a recording: its settings and its frame times. Both do nothing when
// they run; --replay reads them when the script is loaded.
#pragma once

#include <vector>

#include "game/script_actions.h"

namespace game {

class ReplayScriptActions {
 public:
  static constexpr int RECORDING_VERSION = 1;

  // recording and frames, in that order.
  static void AppendTo(std::vector<ScriptAction>& table);
};

}  // namespace game
