// Reads the game's state for the trace through the first component of each type in the scene.
#include "game/game_state_probe.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/events/tags.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/level/game_progress_tracker.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/pause_controller.h"

namespace game {
namespace {

// Takes a snapshot of the active scene and turns it into JSON for the trace. Fill calls Read,
// which starts from ReadProgress and adds what the player, the controls and the flight model
// report. Nothing is kept between calls: the components are looked up afresh each time, so a scene
// change needs no reset here.
nlohmann::json Vec(const glm::vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// The first match in the scene's object order wins. The pointer is borrowed from the scene, so use
// it within the same read and don't store it.
const engine::SceneObject* Player(const engine::Scene& scene) {
  for (const auto& o : scene.Objects()) {
    if (o->ActiveInHierarchy() && !o->IsDestroyed() && o->CompareTag(Zephra::Tags::Player)) return o.get();
  }
  return nullptr;
}

}  // namespace

// The progress read first: it holds the time scale, the scene and the spheres, and the rest adds to it.
GameStateSnapshot GameStateProbe::Read() {
  GameStateSnapshot s = ReadProgress();
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (!s.hasScene || !scene) return s;
  if (auto* fuel = scene->FindObjectOfType<Zephra::FuelController>()) s.fuel = fuel->fuelAmount();
  if (auto* pause = scene->FindObjectOfType<Zephra::PauseController>()) s.paused = pause->IsPaused();
  if (auto* start = scene->FindObjectOfType<Zephra::StartLevelController>())
    s.levelStarted = start->levelStarted();
  if (const engine::SceneObject* player = Player(*scene)) {
    s.position = player->GetTransform().Position();
    // A player without a rigid body still reports its position; only the velocity stays unset.
    if (auto* body = player->GetComponent<engine::RigidBody>()) s.velocity = body->Velocity();
  }
  // What the player's controls read, and what the flight model was last told.
  if (const engine::InputSystem* input = engine::InputSystem::Current()) {
    // Tells axes at rest from no input system at all: Fill writes zeros for the first and null for
    // the second.
    s.hasInput = true;
    s.roll = input->Virtual().GetAxis("Roll");
    s.pitch = input->Virtual().GetAxis("Pitch");
    s.yaw = input->Virtual().GetAxis("Yaw");
  }
  // Searched for in the whole scene, so it doesn't depend on the tagged player being found.
  if (auto* plane = scene->FindObjectOfType<engine::AeroplaneController>()) s.move = plane->LastMove();
  return s;
}

GameStateSnapshot GameStateProbe::ReadProgress() {
  GameStateSnapshot s;
  // Read before the scene check, so the time scale is valid even when no scene is active.
  s.timeScale = engine::Time::TimeScale();
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (!scene) return s;
  s.hasScene = true;
  if (auto* progress = scene->FindObjectOfType<Zephra::GameProgressTracker>()) {
    s.collected = progress->NumPickupsCollected();
    s.total = progress->NumPickupsTotal();
  }
  return s;
}

// Without a scene only timeScale is written and the other keys are not added; with one, a missing
// value is written as null. Readers have to handle both an absent key and a null.
void GameStateProbe::Fill(nlohmann::json& state) {
  const GameStateSnapshot s = Read();
  state["timeScale"] = s.timeScale;
  if (!s.hasScene) return;
  // Tests whether a value is present, not what it is: 0 pickups collected gives 0, while a scene
  // without a progress tracker gives null.
  const auto orNull = [](const auto& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  };
  state["fuel"] = orNull(s.fuel);
  state["collected"] = orNull(s.collected);
  state["total"] = orNull(s.total);
  state["paused"] = s.paused;
  state["levelStarted"] = s.levelStarted;
  state["position"] = s.position ? Vec(*s.position) : nlohmann::json(nullptr);
  state["velocity"] = s.velocity ? Vec(*s.velocity) : nlohmann::json(nullptr);
  if (s.hasInput) {
    state["axes"] = nlohmann::json{{"Roll", s.roll}, {"Pitch", s.pitch}, {"Yaw", s.yaw}};
  } else {
    state["axes"] = nullptr;
  }
  if (s.move) {
    const engine::AeroplaneController::MoveArguments& m = *s.move;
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
