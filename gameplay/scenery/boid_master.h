// BoidMaster: one bird flock; spawns its units and holds the parameters they read every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace Zephra {

class BoidMaster : public engine::Component {
  ENGINE_COMPONENT(BoidMaster)

 public:
  engine::Ref<engine::Template> boidTemplate;  // carries a BoidUnit and a collider on the search layer
  int spawnCount = 10;
  float spawnRadius = 100.0f;
  float neighborDistance = 10.0f;  // search radius; the separation push falls to zero here
  float speed = 10.0f;
  float speedVariation = 1.0f;       // relative swing of the speed about its base value
  float rotationCoefficient = 5.0f;  // the remaining turn decays by exp(-k * dt) per frame
  int searchLayer = 0;               // layer mask of the colliders that count as neighbours

  // The most units one master spawns; a larger spawnCount is logged and spawns this many.
  static constexpr int MAX_SPAWN_COUNT = 10000;

  // A unit at a random point within spawnRadius of the master; null when it cannot be built.
  engine::SceneObject* Spawn();
  // A unit at a world position; null when it cannot be built.
  engine::SceneObject* Spawn(const engine::Vector3& position);

 protected:
  void OnStart() override;

 private:
  bool _warnedNoTemplate = false;
  bool _warnedNoUnit = false;
};

}  // namespace Zephra
