// The periodic `state` event of the trace: time scale, fuel, spheres, pause, level start, the aeroplane,
// the control axes and the flight model's last command.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

class GameStateProbe {
 public:
  // Fills the fields of one `state` event from the active scene; absent collaborators give null.
  static void Fill(nlohmann::json& state);
};

}  // namespace game
