// The periodic `state` event of the trace: time scale, fuel, spheres, pause, level start, the aeroplane,
// the control axes and the flight model's last command.
#pragma once

#include <optional>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/flight/aeroplane_controller.h"

namespace game {

// One look at the game, in plain values: reading it allocates nothing, so a loop may take one every
// frame. An empty optional is a collaborator the scene does not have.
struct GameStateSnapshot {
  float timeScale = 1.0f;
  bool hasScene = false;
  std::optional<float> fuel;
  std::optional<int> collected;
  std::optional<int> total;
  bool paused = false;
  bool levelStarted = false;
  std::optional<glm::vec3> position;
  std::optional<glm::vec3> velocity;
  bool hasInput = false;
  float roll = 0.0f, pitch = 0.0f, yaw = 0.0f;
  std::optional<engine::AeroplaneController::MoveArguments> move;
};

class GameStateProbe {
 public:
  static GameStateSnapshot Read();
  // The spheres alone (`collected`, `total`, `hasScene`): one look through the scene instead of Read's
  // five, for a loop that counts clears twice a second and prints the rest seldom.
  static GameStateSnapshot ReadProgress();
  // Fills the fields of one `state` event from the active scene; absent collaborators give null.
  static void Fill(nlohmann::json& state);
};

}  // namespace game
