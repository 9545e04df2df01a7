// Reads the game's state for the trace through the first component of each type in the scene.
#include "game/game_state_probe.h"

#include "engine/companions/aeroplane_controller.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/events/tags.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/level/game_progress_tracker.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/pause_controller.h"

namespace game {
namespace {

nlohmann::json Vec(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

const engine::SceneObject* Player(const engine::Scene& scene) {
  for (const auto& o : scene.Objects()) {
    if (o->ActiveInHierarchy() && !o->IsDestroyed() && o->CompareTag(Zephra::Tags::Player)) return o.get();
  }
  return nullptr;
}

}  // namespace

void GameStateProbe::Fill(nlohmann::json& state) {
  state["timeScale"] = engine::Time::TimeScale();
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (!scene) return;
  auto* fuel = scene->FindObjectOfType<Zephra::FuelController>();
  state["fuel"] = fuel ? nlohmann::json(fuel->fuelAmount()) : nlohmann::json(nullptr);
  auto* progress = scene->FindObjectOfType<Zephra::GameProgressTracker>();
  state["collected"] = progress ? nlohmann::json(progress->NumPickupsCollected()) : nlohmann::json(nullptr);
  state["total"] = progress ? nlohmann::json(progress->NumPickupsTotal()) : nlohmann::json(nullptr);
  auto* pause = scene->FindObjectOfType<Zephra::PauseController>();
  state["paused"] = pause ? pause->IsPaused() : false;
  auto* start = scene->FindObjectOfType<Zephra::StartLevelController>();
  state["levelStarted"] = start ? start->levelStarted() : false;
  const engine::SceneObject* player = Player(*scene);
  state["position"] = player ? Vec(player->GetTransform().Position()) : nlohmann::json(nullptr);
  auto* body = player ? player->GetComponent<engine::RigidBody>() : nullptr;
  state["velocity"] = body ? Vec(body->Velocity()) : nlohmann::json(nullptr);

  // What the player's controls read, and what the flight model was last told.
  if (const engine::InputSystem* input = engine::InputSystem::Current()) {
    nlohmann::json axes = nlohmann::json::object();
    for (const char* name : {"Roll", "Pitch", "Yaw"}) axes[name] = input->Virtual().GetAxis(name);
    state["axes"] = std::move(axes);
  } else {
    state["axes"] = nullptr;
  }
  auto* plane = scene->FindObjectOfType<engine::AeroplaneController>();
  if (plane) {
    const engine::AeroplaneController::MoveArguments& m = plane->LastMove();
    state["move"] = nlohmann::json{{"roll", m.roll},
                                   {"pitch", m.pitch},
                                   {"yaw", m.yaw},
                                   {"throttle", m.throttle},
                                   {"airBrakes", m.airBrakes}};
  } else {
    state["move"] = nullptr;
  }
}

}  // namespace game
