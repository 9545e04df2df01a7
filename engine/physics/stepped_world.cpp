#include "engine/physics/stepped_world.h"

#include <new>

#include "engine/physics/stepped_islands.h"

namespace engine::physics_detail {

SteppedWorld::SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* pairCache,
                           btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, pairCache, solver, configuration) {
  // The base made its own manager and frees whichever it holds as it made it: aligned, in place.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  void* memory = btAlignedAlloc(sizeof(SteppedIslands), 16);
  m_islandManager = new (memory) SteppedIslands(_moverIndices);
}

void SteppedWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  _moversDirty = true;
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void SteppedWorld::removeCollisionObject(btCollisionObject* object) {
  _moversDirty = true;
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SteppedWorld::addRigidBody(btRigidBody* body) {
  _moversDirty = true;
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void SteppedWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  _moversDirty = true;
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void SteppedWorld::removeRigidBody(btRigidBody* body) {
  _moversDirty = true;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void SteppedWorld::RefreshMovers() {
  if (!_moversDirty) return;
  _moversDirty = false;
  _movers.resize(0);
  _moverIndices.resize(0);
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (btRigidBody::upcast(object) || !object->isStaticObject()) {
      _movers.push_back(object);
      _moverIndices.push_back(i);
    } else {
      // What Bullet's island walk would leave on it after every step.
      object->setIslandTag(-1);
      object->setCompanionId(-2);
      object->setHitFraction(btScalar(1.));
    }
  }
}

void SteppedWorld::calculateSimulationIslands() {
  RefreshMovers();
  btDiscreteDynamicsWorld::calculateSimulationIslands();
}

// As Bullet's: the bounds of every active object; a static collider is asleep and is left.
void SteppedWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
  RefreshMovers();
  for (int i = 0; i < _movers.size(); ++i) {
    btCollisionObject* object = _movers[i];
    if (object->isActive()) updateSingleAabb(object);
  }
}

// As Bullet's: the kinematic bodies that are awake keep their pose for the next step's velocity.
void SteppedWorld::saveKinematicState(btScalar timeStep) {
  RefreshMovers();
  for (int i = 0; i < _movers.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(_movers[i]);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

}  // namespace engine::physics_detail
