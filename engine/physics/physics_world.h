// The physics system on Bullet: bodies and colliders, the fixed step, contact events and queries.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math_types.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
class RigidBody;

// One world step (StepPhysics):
//  1. structural changes since the last step (colliders and bodies enabled, disabled, re-parented);
//  2. transforms to bodies: static colliders and kinematic bodies follow their transforms, a dynamic
//     body whose transform code wrote since the last step is teleported there (velocity kept);
//     pending velocities and forces are applied;
//  3. one Bullet step of dt;
//  4. dynamic poses back to transforms, linear and angular drag; a body whose pose or velocity left finite
//     values is put back at rest where it last was finite (one warning per body), so no transform is
//     ever written a non-finite pose;
//  5. contact pairs diffed against the previous step, then delivered: all begins and enters first,
//     then all ends and exits, each group in the order of the pair's (lower, higher) collider
//     instance ids. Each side is told through every component on the collider's object and, for a
//     collider below its rigid body, on the body's object too.
// A collision begins in the first step in which one of its points touches or receives an impulse,
// and ends when none does. A pair needs a dynamic body on one side (a trigger pair: any rigid
// body); layers that ignore each other never pair. Trigger overlaps are tested on the shapes
// themselves after the step, so enter and exit follow the geometry.
// A collider leaving the world (disabled, or its object deactivated) ends its pairs in the next
// step, and each side that still receives contacts is told; a destroyed collider ends its pairs
// when its destruction runs (end of the frame), and only the other side is told, so the collider
// handed over is still readable. A scene being unloaded ends nothing.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The most recently constructed live world; null when there is none.
  static PhysicsWorld* Current();

  Vector3 Gravity() const;
  void Gravity(const Vector3& g);

  void StepPhysics(float dt) override;
  void SceneUnloading(Scene& scene) override;
  void SceneLoaded(Scene& scene) override;

  // Queries see the transforms as they are now (the world catches up with moved objects first).
  int OverlapSphere(const Vector3& centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out,
                    bool includeTriggers = true);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
               RaycastHit& hit, bool hitTriggers = false, const RigidBody* passThrough = nullptr);
  int RaycastBatch(std::span<const Physics::Ray> rays, std::uint32_t layerMask, std::span<RaycastHit> hits,
                   bool hitTriggers = false, const RigidBody* passThrough = nullptr);
  // Raycast with the physics engine's own per-collider test on every collider the segment's bounds meet,
  // without Raycast's short cuts (a ray straight down into a terrain, a ray starting inside a shape).
  // Slower; what Raycast is checked against.
  bool ReferenceRaycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        std::uint32_t layerMask, RaycastHit& hit, bool hitTriggers = false,
                        const RigidBody* passThrough = nullptr);

  struct Stats {
    int bodies = 0;
    int colliders = 0;
    int openPairs = 0;  // collision and trigger pairs currently touching
    std::uint64_t steps = 0;
    std::uint64_t bulletAllocations = 0;  // process-wide count of Bullet's heap allocations
  };
  Stats GetStats() const;

 private:
  friend class RigidBody;
  friend class Collider;
  struct Impl;

  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderDestroyed(Collider& collider);
  void ColliderResized(Collider& collider);

  std::unique_ptr<Impl> _impl;
  PhysicsWorld* _previous = nullptr;
};

}  // namespace engine
