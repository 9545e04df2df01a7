#include "engine/physics/stepped_islands.h"

namespace engine::physics_detail {

// As Bullet's: the bodies that are neither static nor kinematic numbered in the array's order, every
// object's solver mark and hit fraction reset, then the union of the touching pairs.
void SteppedIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  int index = 0;
  for (int k = 0; k < _movers.size(); ++k) {
    btCollisionObject* object = objects[_movers[k]];
    if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
    object->setCompanionId(-1);
    object->setHitFraction(btScalar(1.));
  }
  initUnionFind(index);
  findUnions(dispatcher, world);
}

// As Bullet's: each such body's island and its place in the array.
void SteppedIslands::storeIslandActivationState(btCollisionWorld* world) {
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  int index = 0;
  for (int k = 0; k < _movers.size(); ++k) {
    const int i = _movers[k];
    btCollisionObject* object = objects[i];
    if (!object->isStaticOrKinematicObject()) {
      object->setIslandTag(getUnionFind().find(index));
      getUnionFind().getElement(index).m_sz = i;
      object->setCompanionId(-1);
      ++index;
    } else {
      object->setIslandTag(-1);
      object->setCompanionId(-2);
    }
  }
}

}  // namespace engine::physics_detail
