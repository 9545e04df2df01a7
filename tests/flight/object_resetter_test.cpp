// Object resetter: start poses of the object and its descendants come back after the delay, bodies stopped.
#include "engine/flight/object_resetter.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

using engine::Mathf;
using engine::ObjectResetter;
using engine::Rotation;
using engine::Time;
using engine::Vector3;
using testing_support::EngineFixture;

namespace {

// A floating body with a child and a grandchild (one of them inactive), all moved after the start.
struct ResetScene {
  // Declared before the fixture, so it outlives the engine that holds a pointer to it.
  engine::PhysicsWorld world;
  EngineFixture f;
  engine::SceneObject* root = nullptr;
  engine::SceneObject* child = nullptr;
  engine::SceneObject* grandchild = nullptr;
  engine::RigidBody* body = nullptr;
  ObjectResetter* resetter = nullptr;

  ResetScene() {
    f.Engine().AddSystem(&world);
    auto& scene = f.NewScene();
    root = scene.CreateObject("Aeroplane");
    root->GetTransform().SetPositionAndRotation({1, 20, 3}, Rotation::Euler(0, 30, 0));
    body = root->AddComponent<engine::RigidBody>();
    // With no gravity the body has no reason to leave its start pose, so AtStart can still hold
    // long after a reset.
    body->useGravity = false;
    body->neverSleep = true;
    root->AddComponent<engine::BoxCollider>();
    child = scene.CreateObject("Propeller", root);
    child->GetTransform().LocalPosition({0, 0, 1});
    grandchild = scene.CreateObject("Trail", child);
    grandchild->GetTransform().LocalPosition({0.5f, 0, 0});
    // Inactive before the resetter starts: its pose must be recorded and restored all the same.
    grandchild->SetActive(false);
    resetter = root->AddComponent<ObjectResetter>();
    f.Start();
    f.Step(1);  // start: poses recorded
  }

  // Call it only after the constructor's first frame, or the disturbed poses would be the ones
  // recorded. The ten frames let the velocities carry the body away from its start.
  void Disturb() {
    body->Velocity({5, 6, 7});
    body->AngularVelocity({1, 2, 3});
    child->GetTransform().LocalRotation(Rotation::Euler(0, 0, 77));
    grandchild->GetTransform().LocalPosition({9, 9, 9});
    f.Step(10);
  }

  // The root is compared in world space, its descendants in local space. For the child only the
  // rotation is checked and for the grandchild only the position, the parts that Disturb changes.
  bool AtStart() const {
    return Mathf::Distance(root->GetTransform().Position(), {1, 20, 3}) < 1e-3f &&
           Rotation::Equal(root->GetTransform().Rotation(), Rotation::Euler(0, 30, 0)) &&
           Rotation::Equal(child->GetTransform().LocalRotation(), Rotation::Identity()) &&
           Mathf::Distance(grandchild->GetTransform().LocalPosition(), {0.5f, 0, 0}) < 1e-6f;
  }
  bool Still() const {
    return Mathf::Magnitude(body->Velocity()) < 1e-4f && Mathf::Magnitude(body->AngularVelocity()) < 1e-4f;
  }
};

TEST(ObjectResetterTest, RestoresEveryPoseAndStopsTheBodyAfterTheDelay) {
  ResetScene s;
  // Root, child and the inactive grandchild.
  EXPECT_EQ(s.resetter->RecordedCount(), 3u);
  s.Disturb();
  // Guards the test itself: without a real disturbance the later checks would pass for nothing.
  ASSERT_FALSE(s.AtStart());

  // The two runs end at 0.15 and 0.25 seconds, on either side of the delay with a few frames to
  // spare.
  s.resetter->DelayedReset(0.2f);
  s.f.RunFor(0.15);
  EXPECT_FALSE(s.AtStart()) << "not before the delay";
  s.f.RunFor(0.1);
  EXPECT_TRUE(s.AtStart());
  EXPECT_TRUE(s.Still());

  // The world took the teleport: the body stays where it was put.
  s.f.RunFor(0.5);
  EXPECT_TRUE(s.AtStart());
  EXPECT_TRUE(s.Still());
}

TEST(ObjectResetterTest, AZeroDelayResetsOnTheNextFrameNotInsideTheCall) {
  ResetScene s;
  s.Disturb();
  s.resetter->StartRoutine(s.resetter->ResetRoutine(0.0f));
  // No frame has run since the routine was started, so the poses must still be the disturbed ones.
  EXPECT_FALSE(s.AtStart());
  s.f.Step(1);
  EXPECT_TRUE(s.AtStart());
  EXPECT_TRUE(s.Still());
}

TEST(ObjectResetterTest, HoldsWhileTheTimeScaleIsZero) {
  ResetScene s;
  s.Disturb();
  s.resetter->DelayedReset(0.2f);
  Time::TimeScale(0.0f);
  // Ten times the delay passes in real time, but none of it counts at time scale 0.
  s.f.RunFor(2.0);
  EXPECT_FALSE(s.AtStart());
  Time::TimeScale(1.0f);
  // The full 0.2 seconds are still to run after the resume, and 0.25 covers them.
  s.f.RunFor(0.25);
  EXPECT_TRUE(s.AtStart());
  EXPECT_TRUE(s.Still());
}

}  // namespace
