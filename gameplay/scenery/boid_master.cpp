// BoidMaster: spawns the flock's units from its template before the first frame.
#include "gameplay/scenery/boid_master.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/type_builder.h"
#include "gameplay/scenery/boid_unit.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(BoidMaster);

void BoidMaster::Describe(engine::TypeBuilder<BoidMaster>& type) {
  // Spawn returns the new object, so it cannot be bound to a UI event; code calls it.
  type.Field("boidTemplate", &BoidMaster::boidTemplate)
      .Field("spawnCount", &BoidMaster::spawnCount)
      .Field("spawnRadius", &BoidMaster::spawnRadius)
      .Field("neighborDistance", &BoidMaster::neighborDistance)
      .Field("speed", &BoidMaster::speed)
      .Field("speedVariation", &BoidMaster::speedVariation)
      .Field("rotationCoefficient", &BoidMaster::rotationCoefficient)
      .Field("searchLayer", &BoidMaster::searchLayer);
}

void BoidMaster::OnStart() {
  int count = spawnCount;
  if (count > MAX_SPAWN_COUNT) {
    // Each unit queries its neighbours every frame: far past this the level stops, and memory runs out.
    engine::Log::Error("BoidMaster " + Owner().Path() + ": spawnCount " + std::to_string(spawnCount) +
                       " is more than one flock may hold (" + std::to_string(MAX_SPAWN_COUNT) +
                       "); spawning " + std::to_string(MAX_SPAWN_COUNT));
    count = MAX_SPAWN_COUNT;
  }
  for (int i = 0; i < count; ++i) Spawn();
}

engine::SceneObject* BoidMaster::Spawn() {
  const engine::Vector3 position =
      GetTransform().Position() + engine::Random::InsideUnitSphere() * spawnRadius;
  return Spawn(position);
}

engine::SceneObject* BoidMaster::Spawn(const engine::Vector3& position) {
  const engine::Template* birdTemplate = boidTemplate.Get();
  engine::Scene* scene = Owner().GetScene();
  if (!birdTemplate || !scene) {
    // Once per master: a flock of many units would repeat it for every one.
    if (!_warnedNoTemplate)
      engine::Log::Warning("BoidMaster " + Owner().Path() + ": no boidTemplate to spawn from");
    _warnedNoTemplate = true;
    return nullptr;
  }
  const engine::Quaternion rotation =
      engine::Rotation::Slerp(GetTransform().Rotation(), engine::Random::RotationUniform(), 0.25f);
  engine::SceneObject* unit = scene->Instantiate(*birdTemplate, position, rotation);
  if (!unit) return nullptr;  // the scene has logged why
  if (BoidUnit* boid = unit->GetComponent<BoidUnit>()) {
    boid->master = this;
  } else {
    // Without a BoidUnit the bird simply never moves.
    if (!_warnedNoUnit)
      engine::Log::Warning("BoidMaster " + Owner().Path() + ": boidTemplate has no BoidUnit");
    _warnedNoUnit = true;
  }
  if (engine::Transform* parent = GetTransform().Parent()) unit->GetTransform().SetParent(parent, true);
  return unit;
}

}  // namespace Zephra
