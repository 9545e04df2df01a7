// SteppedWorld: Bullet's dynamics world with the walks of its step over every collision object cut to
// the objects they can act on. The physics world keeps its static colliders asleep for good (it moves
// their bounds itself), so the step's bounds update finds nothing to do for them, a static object is
// never a kinematic body whose state is saved, and it takes no part in an island (SteppedIslands); the
// walks visit the others alone, in the order of the world's own array, so every bound is updated and
// every body numbered in the same order as before.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics_detail {

class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* pairCache, btConstraintSolver* solver,
               btCollisionConfiguration* configuration);

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void calculateSimulationIslands() override;

 private:
  // Every object but the static ones that are no body, in the world's array order.
  void RefreshMovers();

  btAlignedObjectArray<btCollisionObject*> _movers;
  btAlignedObjectArray<int> _moverIndices;  // their places in the world's array
  bool _moversDirty = true;
};

}  // namespace engine::physics_detail
