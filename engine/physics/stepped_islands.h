// SteppedIslands: Bullet's island manager with its two walks over every collision object (numbering the
// bodies for the union of touching ones, then storing each body's island) cut to the objects that are
// not static colliders. A static collider takes no part in an island: Bullet only ever gives it the
// island -1 and the solver's "no body" mark -2, which the world sets once when the list is made.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class SteppedIslands final : public btSimulationIslandManager {
 public:
  // `movers`: the indices in the world's object array of every object but the static colliders, in
  // order; kept current by the world before each step.
  explicit SteppedIslands(const btAlignedObjectArray<int>& movers) : _movers(movers) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;

 private:
  const btAlignedObjectArray<int>& _movers;
};

}  // namespace engine::physics_detail
