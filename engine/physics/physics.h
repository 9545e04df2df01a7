// Static physics facade: gravity, the layer collision matrix and queries on the current world.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
class RigidBody;

class Physics {
 public:
  static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;
  static constexpr Vector3 DEFAULT_GRAVITY{0.0f, -9.81f, 0.0f};

  // The current world's gravity (the default when there is none).
  static Vector3 Gravity();
  static void Gravity(const Vector3& g);

  // Layer collision matrix, symmetric, process-wide: every layer collides with every layer until told.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static std::uint32_t LayerCollisionMask(int layer);  // the layers that `layer` collides with
  static void ResetLayerCollisions();
  static std::uint64_t LayerMatrixRevision();  // grows on every change

  // Every collider on the mask's layers that overlaps the sphere, in instance-id order, into `out`
  // (cleared first; no allocation once it has capacity). Triggers are included unless told.
  static int OverlapSphere(const Vector3& centre, float radius, std::uint32_t layerMask,
                           std::vector<Collider*>& out, bool includeTriggers = true);
  // The nearest hit along the ray; triggers are skipped unless told, and the body `passThrough` (its
  // colliders and the triggers riding on it) is not seen at all: a vehicle looking out from inside itself.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers = false,
                      const RigidBody* passThrough = nullptr);

  // One ray of a batch: what Raycast takes.
  struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, -1.0f, 0.0f};
    float maxDistance = 0.0f;
    // The batch's rays marked so form one group of which only the nearest hit is wanted: each is cut
    // off a little beyond the nearest hit of the group's rays before it, so one that cannot be the
    // nearest may come back without a hit. Every hit that does come back is as Raycast gives it.
    bool nearestOnly = false;
  };
  // Each ray cast as Raycast would cast it at this moment, into the hit of the same index (a miss leaves
  // it as Raycast does, without a collider); the world catches up once for all of them. Rays beyond
  // the hits given are not cast. Returns the number of rays that hit.
  static int RaycastBatch(std::span<const Ray> rays, std::uint32_t layerMask, std::span<RaycastHit> hits,
                          bool hitTriggers = false, const RigidBody* passThrough = nullptr);
};

}  // namespace engine
