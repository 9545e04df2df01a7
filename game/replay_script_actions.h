// Script actions that describe a recording: its settings and its frame times. Both do nothing when
// they run; --replay reads them when the script is loaded.
#pragma once

#include <vector>

#include "game/script_actions.h"

namespace game {

class ReplayScriptActions {
 public:
  static constexpr int RECORDING_VERSION = 1;
  // The build a recording names ("native" or "web"): the C libraries' trigonometric functions differ in
  // their last bits between the two, so a flight replays the same only in the kind of build that made it.
  // Recordings that name none were made natively.
  static const char* Platform();

  // recording and frames, in that order.
  static void AppendTo(std::vector<ScriptAction>& table);
};

}  // namespace game
