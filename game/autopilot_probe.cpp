// AutopilotProbe: ray queries for the bot, re-cast past whatever it must not take for an obstacle.
#include "game/autopilot_probe.h"

#include <cmath>

#include "engine/core/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "gameplay/scenery/boid_master.h"
#include "gameplay/scenery/boid_unit.h"

namespace game {

namespace {
constexpr int MAX_SKIPS = 4;         // re-casts past ignored colliders before giving up
constexpr float SKIP_NUDGE = 0.05f;  // metres past an ignored hit
}  // namespace

bool AutopilotProbe::Ignored(const engine::SceneObject& hit) const {
  const engine::SceneObject* aeroplane = _aeroplane.Get();
  for (const engine::SceneObject* o = &hit; o; o = o->Parent()) {
    if (o == aeroplane) return true;
  }
  return hit.GetComponentInParent<Zephra::BoidUnit>() || hit.GetComponentInParent<Zephra::BoidMaster>();
}

float AutopilotProbe::Clearance(const engine::Vector3& origin, const engine::Vector3& direction,
                                float maxDistance, engine::Vector3& normal) const {
  const engine::Vector3 dir = engine::Mathf::Normalized(direction);
  if (engine::Mathf::SqrMagnitude(dir) < 0.5f || !(maxDistance > 0.0f))
    return std::numeric_limits<float>::infinity();
  engine::Vector3 from = origin;
  float travelled = 0.0f;
  for (int i = 0; i <= MAX_SKIPS; ++i) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, dir, maxDistance - travelled, engine::Physics::ALL_LAYERS, hit))
      break;
    if (!hit.collider || !Ignored(hit.collider->Owner())) {
      normal = hit.normal;
      return travelled + hit.distance;
    }
    travelled += hit.distance + SKIP_NUDGE;
    if (travelled >= maxDistance) break;
    from = hit.point + dir * SKIP_NUDGE;
  }
  return std::numeric_limits<float>::infinity();
}

float AutopilotProbe::SurfaceHeight(float x, float z, float fromHeight) const {
  constexpr float DEPTH = 2000.0f;
  engine::Vector3 normal{0.0f};
  const float d = Clearance({x, fromHeight, z}, {0.0f, -1.0f, 0.0f}, DEPTH, normal);
  return std::isfinite(d) ? fromHeight - d : NOTHING;
}

}  // namespace game
