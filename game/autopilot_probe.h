// AutopilotProbe: the bot's eyes, ray queries that look past its own aeroplane and the birds.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

// Rays skip triggers (spheres, bounds sensors), the aeroplane itself and the flocks: a bird is
// not terrain, and a floor raised to every passing flock would keep the spheres under them out of
// reach. Nothing here allocates.
class AutopilotProbe {
 public:
  static constexpr float NOTHING = -std::numeric_limits<float>::infinity();

  // Its rays pass through the aeroplane's own body, and look past whatever else of it they meet.
  void Aeroplane(engine::SceneObject* aeroplane);
  // Forgets which colliders were found to be ignored.
  void Forget() {
    _seenCount = 0;
    _seenNext = 0;
  }
  // Call it once a frame, before the first probe: forgets only when something was re-parented since,
  // the one change that can turn a collider met before into one looked past (or back). A level's probes
  // meet the same few colliders frame after frame; a destroyed one's handle never matches again.
  void Refresh();

  // Height of the highest solid surface under (x, z), looking down from `fromHeight`; NOTHING
  // when the ray finds none (open water without a collider, the edge of the world).
  float SurfaceHeight(float x, float z, float fromHeight) const;
  // A ray to look along with Clearance.
  struct Sight {
    engine::Vector3 origin{0.0f};
    engine::Vector3 direction{0.0f};
    float maxDistance = 0.0f;
  };
  // SurfaceHeight of each point's (x, z) into the height of the same index, the rays cast together;
  // with a sight, its Clearance is cast with them and returned (+infinity without one), the normal of a
  // hit into `normal`. Of the points from `highestFrom` on only the highest surface is wanted: it comes
  // back as SurfaceHeight gives it, the others' may come back lower (NOTHING), never higher.
  float SurfaceHeights(std::span<const engine::Vector3> points, float fromHeight, std::span<float> heights,
                       const Sight* sight = nullptr, engine::Vector3* normal = nullptr,
                       std::size_t highestFrom = std::numeric_limits<std::size_t>::max()) const;
  // Distance to the first solid surface along `direction`, within maxDistance; +infinity when
  // clear. `normal` receives the surface normal of a hit.
  float Clearance(const engine::Vector3& origin, const engine::Vector3& direction, float maxDistance,
                  engine::Vector3& normal) const;

 private:
  // The clearance along a ray whose first cast gave `hit` (`found`: it hit), re-cast past what is ignored.
  float Past(const engine::Vector3& dir, float maxDistance, bool found, engine::RaycastHit hit,
             engine::Vector3& normal) const;
  bool Ignored(const engine::Collider& hit) const;
  bool Looked(const engine::Collider& hit) const;

  struct Seen {
    engine::ObjectHandle collider;
    bool ignored = false;
  };
  static constexpr int SEEN_CAPACITY = 8;

  engine::Ref<engine::SceneObject> _aeroplane;
  engine::Ref<engine::RigidBody> _body;
  mutable Seen _seen[SEEN_CAPACITY];
  mutable int _seenCount = 0;
  mutable int _seenNext = 0;  // the entry a new collider takes once the list is full
  std::uint64_t _parentRevision = 0;
  mutable std::size_t _lead = 0;  // of the highest-only points, the one that was highest last time
};

}  // namespace game
