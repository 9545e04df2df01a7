// AutopilotProbe: the bot's eyes, ray queries that look past its own aeroplane and the birds.
#pragma once

#include <limits>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace game {

// Rays skip triggers (spheres, bounds sensors), the aeroplane itself and the flocks: a bird is
// not terrain, and a floor raised to every passing flock would keep the spheres under them out of
// reach. Nothing here allocates.
class AutopilotProbe {
 public:
  static constexpr float NOTHING = -std::numeric_limits<float>::infinity();

  void Aeroplane(engine::SceneObject* aeroplane) { _aeroplane = aeroplane; }

  // Height of the highest solid surface under (x, z), looking down from `fromHeight`; NOTHING
  // when the ray finds none (open water without a collider, the edge of the world).
  float SurfaceHeight(float x, float z, float fromHeight) const;
  // Distance to the first solid surface along `direction`, within maxDistance; +infinity when
  // clear. `normal` receives the surface normal of a hit.
  float Clearance(const engine::Vector3& origin, const engine::Vector3& direction, float maxDistance,
                  engine::Vector3& normal) const;

 private:
  bool Ignored(const engine::SceneObject& hit) const;

  engine::Ref<engine::SceneObject> _aeroplane;
};

}  // namespace game
