// Flock fixtures: a scene file with a bird template on its own layer and one master, for the flock tests.
#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "gameplay/scenery/boid_master.h"
#include "gameplay/scenery/boid_unit.h"
#include "tests/support/game_fixture.h"

namespace flock_testing {

constexpr int BIRD_LAYER = 8;
constexpr int BIRD_MASK = 1 << BIRD_LAYER;
constexpr float BIRD_RADIUS = 1.0f;
constexpr double DT = 1.0 / 64.0;  // sums exactly in binary

struct FlockOptions {
  int spawnCount = 0;
  float spawnRadius = 4.0f;
  float speed = 0.0f;  // still birds unless a test is about speed
  float speedVariation = 0.0f;
  float rotationCoefficient = 5.0f;
  float neighborDistance = 10.0f;
  bool parented = false;  // the master under "/Sky"
};

// The master sits at (10, 20, 30) facing +x (yawed 90 degrees).
inline std::string FlockSceneText(const FlockOptions& o) {
  const std::string master =
      R"({"name": "Master", "transform": {"position": [10, 20, 30], "rotation": [0, 90, 0]},
      "components": [{"type": "BoidMaster", "boidTemplate": "@Bird", "spawnCount": )" +
      std::to_string(o.spawnCount) + R"(, "spawnRadius": )" + std::to_string(o.spawnRadius) +
      R"(, "neighborDistance": )" + std::to_string(o.neighborDistance) + R"(, "speed": )" +
      std::to_string(o.speed) + R"(, "speedVariation": )" + std::to_string(o.speedVariation) +
      R"(, "rotationCoefficient": )" + std::to_string(o.rotationCoefficient) + R"(, "searchLayer": )" +
      std::to_string(BIRD_MASK) + "}]}";
  const std::string objects =
      o.parented ? R"({"name": "Sky", "transform": {"position": [1, 2, 3]}, "children": [)" + master + "]}"
                 : master;
  return R"({"name": "Flock",
    "templates": {"Bird": {"name": "Bird", "layer": )" +
         std::to_string(BIRD_LAYER) + R"(, "components": [
        {"type": "SphereCollider", "radius": )" +
         std::to_string(BIRD_RADIUS) + R"(, "isTrigger": true}, {"type": "BoidUnit"}]}},
    "objects": [)" +
         objects + "]}";
}

inline Zephra::BoidMaster& StartFlock(testing_support::GameFixture& f, const FlockOptions& o) {
  f.LoadText(FlockSceneText(o));
  engine::Scene& scene = f.Start();
  return *scene.FindObjectOfType<Zephra::BoidMaster>();
}

}  // namespace flock_testing
