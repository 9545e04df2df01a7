// The physics world's Bullet world, whose step walks only the objects that can move, against Bullet's own
// world: the same scene of static boxes (asleep, as the physics world keeps them), falling and resting
// bodies and a kinematic pusher, piled into islands and falling asleep, with objects taken out and put
// back in between, ends bit for bit alike.
#include "engine/physics/stepped_world.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Rig {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape box{btVector3(1.0f, 0.5f, 1.5f)};
  btSphereShape ball{0.6f};
  btBoxShape ground{btVector3(40.0f, 1.0f, 40.0f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit Rig(bool stepped) {
    if (stepped) {
      world =
          std::make_unique<engine::physics_detail::SteppedWorld>(&dispatcher, &broadphase, &solver, &config);
    } else {
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    }
    world->setForceUpdateAllAabbs(false);
    for (int i = 0; i < 12; ++i) {
      auto& o = statics.emplace_back(std::make_unique<btCollisionObject>());
      o->setCollisionShape(i == 0 ? static_cast<btCollisionShape*>(&ground) : &box);
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f * static_cast<float>(i)),
                                       btVector3(i == 0 ? 0.0f : 3.0f * static_cast<float>(i % 4) - 4.0f,
                                                 i == 0 ? -1.0f : 0.5f, 2.5f * static_cast<float>(i / 4))));
      o->forceActivationState(ISLAND_SLEEPING);
      world->addCollisionObject(o.get());
    }
    for (int i = 0; i < 9; ++i) {
      const bool kinematic = i == 0;
      btCollisionShape* shape = i % 2 ? static_cast<btCollisionShape*>(&ball) : &box;
      btVector3 inertia(0, 0, 0);
      if (!kinematic) shape->calculateLocalInertia(2.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : 2.0f, nullptr, shape, inertia);
      auto& b = bodies.emplace_back(std::make_unique<btRigidBody>(info));
      b->setWorldTransform(
          btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 0.2f * static_cast<float>(i)),
                      btVector3(1.3f * static_cast<float>(i) - 5.0f, 2.0f + static_cast<float>(i),
                                0.7f * static_cast<float>(i))));
      if (kinematic) {
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setActivationState(DISABLE_DEACTIVATION);
      }
      world->addRigidBody(b.get());
    }
  }

  ~Rig() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
    for (auto& o : statics) world->removeCollisionObject(o.get());
  }

  void Run() {
    const float dt = 1.0f / 50.0f;
    for (int step = 0; step < 400; ++step) {
      // The pusher sweeps across the boxes; objects leave and come back, reordering the world's array.
      btTransform t = bodies[0]->getWorldTransform();
      t.setOrigin(btVector3(-8.0f + 0.04f * static_cast<float>(step), 1.0f, 3.0f));
      bodies[0]->setWorldTransform(t);
      if (step == 100) world->removeCollisionObject(statics[3].get());
      if (step == 120) world->removeRigidBody(bodies[4].get());
      if (step == 150) world->addCollisionObject(statics[3].get());
      if (step == 180) world->addRigidBody(bodies[4].get());
      world->stepSimulation(dt, 0, dt);
    }
  }
};

TEST(SteppedWorld, StepsBitForBitAsBulletsOwnWorld) {
  Rig own(false);
  Rig stepped(true);
  own.Run();
  stepped.Run();
  int moved = 0;
  for (std::size_t i = 0; i < own.bodies.size(); ++i) {
    SCOPED_TRACE(i);
    const btTransform& a = own.bodies[i]->getWorldTransform();
    const btTransform& b = stepped.bodies[i]->getWorldTransform();
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    const btVector3 va = own.bodies[i]->getLinearVelocity();
    const btVector3 vb = stepped.bodies[i]->getLinearVelocity();
    EXPECT_EQ(std::memcmp(&va, &vb, sizeof va), 0);
    moved +=
        a.getOrigin().distance(btVector3(1.3f * static_cast<float>(i) - 5.0f, 2.0f + static_cast<float>(i),
                                         0.7f * static_cast<float>(i))) > 0.5f
            ? 1
            : 0;
  }
  EXPECT_GE(moved, 6);  // the bodies fell and were pushed: the step had work to do
  EXPECT_GT(own.dispatcher.getNumManifolds(), 0);
}

}  // namespace
