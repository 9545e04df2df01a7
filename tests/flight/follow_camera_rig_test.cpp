// Follow camera rig: smoothing towards the target, turning, the "Player" fallback, physics timing.
#include "engine/flight/follow_camera_rig.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

using engine::FollowCameraRig;
using engine::Mathf;
using engine::Rotation;
using engine::Time;
using engine::Vector3;
using testing_support::EngineFixture;

namespace {

// rig -> "Pivot" -> camera, and a target ten metres to the right, turned 90 degrees to the right.
struct RigScene {
  EngineFixture f;
  engine::SceneObject* target = nullptr;
  engine::SceneObject* rigObject = nullptr;
  FollowCameraRig* rig = nullptr;

  // With tagOnly the rig's target field stays null and the target only carries the "Player" tag,
  // so the rig has to find it by itself.
  explicit RigScene(bool tagOnly = false) {
    auto& scene = f.NewScene();
    target = scene.CreateObject("Aeroplane");
    target->GetTransform().SetPositionAndRotation({10, 0, 0}, Rotation::Euler(0, 90, 0));
    rigObject = scene.CreateObject("Rig");
    auto* pivot = scene.CreateObject("Pivot", rigObject);
    // The offset sits on the pivot, so the rig object's own position can be compared directly with
    // the target's.
    pivot->GetTransform().LocalPosition({0, 10, -15});
    scene.CreateObject("Camera", pivot);
    rig = rigObject->AddComponent<FollowCameraRig>();
    if (tagOnly) {
      target->Tag("Player");
    } else {
      rig->target = target;
    }
    // Start comes last, so the rig starts with its target or the tag already in place.
    f.Start();
  }
  Vector3 RigPosition() const { return rigObject->GetTransform().Position(); }
  // Yaw is measured from +z towards +x: a forward of (1, 0, 0) gives atan2(1, 0), which is 90
  // degrees.
  float RigYaw() const {
    const Vector3 forward = rigObject->GetTransform().Forward();
    return std::atan2(forward.x, forward.z) * Mathf::RAD2DEG;
  }
};

TEST(FollowCameraRigTest, GlidesToTheTargetAndHoldsStillWhenDisabled) {
  RigScene s;
  s.f.RunFor(1.0);
  // Exponential smoothing at moveSpeed 3 for one second.
  EXPECT_NEAR(s.RigPosition().x, 10.0f * (1.0f - std::exp(-3.0f)), 0.05f);
  // Start and target share y = 0, so smoothing must not bring in any height.
  EXPECT_NEAR(s.RigPosition().y, 0.0f, 1e-5f);

  s.rig->Enabled(false);
  // The pose is taken after disabling and compared exactly, since a disabled rig must not write
  // its transform at all.
  const Vector3 held = s.RigPosition();
  const engine::Quaternion heldRotation = s.rigObject->GetTransform().Rotation();
  s.target->GetTransform().Position({-30, 5, 40});
  s.f.RunFor(1.0);
  EXPECT_EQ(s.RigPosition(), held);
  EXPECT_TRUE(Rotation::Equal(s.rigObject->GetTransform().Rotation(), heldRotation));

  s.rig->Enabled(true);
  // The gap is about 56 metres; five seconds at speed 3 scale it by exp(-15), far below the 0.1
  // limit.
  s.f.RunFor(5.0);
  EXPECT_LT(Mathf::Distance(s.RigPosition(), {-30, 5, 40}), 0.1f);
}

TEST(FollowCameraRigTest, TurnsTowardsTheHeadingAtTurnSpeed) {
  struct Case {
    float turnSpeed;
    float yawAfterOneSecond;  // degrees
  };
  // Speed 0 never turns, speed 1 covers 90 x (1 - 0.368), about 56.9 degrees, and at speed 50 the
  // remainder exp(-50) vanishes.
  for (const Case& c : {Case{0.0f, 0.0f}, Case{1.0f, 90.0f * (1.0f - std::exp(-1.0f))}, Case{50.0f, 90.0f}}) {
    RigScene s;
    // Set after the scene has started, so the rig must read the field while it runs.
    s.rig->turnSpeed = c.turnSpeed;
    s.f.RunFor(1.0);
    SCOPED_TRACE(testing::Message() << "turnSpeed " << c.turnSpeed);
    EXPECT_NEAR(s.RigYaw(), c.yawAfterOneSecond, 0.5f);
    EXPECT_GT(s.RigPosition().x, 9.0f) << "it follows the position whatever the turn speed";
  }
}

TEST(FollowCameraRigTest, WithoutTiltKeepsTheHeadingLevel) {
  RigScene s;
  s.rig->followTilt = false;
  // Fast enough to finish the turn within the second, so any tilt taken from the target would show
  // in full.
  s.rig->turnSpeed = 50.0f;
  s.target->GetTransform().Rotation(Rotation::Euler(-40, 90, -30));  // climbing and banked
  s.f.RunFor(1.0);
  EXPECT_NEAR(s.rigObject->GetTransform().Forward().y, 0.0f, 1e-4f);
  // Up stays vertical only without pitch and without roll; the yaw check then shows that the
  // heading is still followed.
  EXPECT_NEAR(s.rigObject->GetTransform().Up().y, 1.0f, 1e-4f);
  EXPECT_NEAR(s.RigYaw(), 90.0f, 0.5f);
}

TEST(FollowCameraRigTest, FollowsThePlayerTagWhenNoTargetIsSet) {
  RigScene s(true);
  s.f.RunFor(1.0);
  // Target() must return the object found by its tag, as nothing was assigned.
  EXPECT_EQ(s.rig->Target(), s.target);
  EXPECT_GT(s.RigPosition().x, 9.0f);
}

TEST(FollowCameraRigTest, WarnsOnceWhenThereIsNothingToFollow) {
  // Created before the scene starts, so a warning logged during start-up is counted too.
  engine::LogCapture log;
  EngineFixture f;
  auto& scene = f.NewScene();
  auto* rigObject = scene.CreateObject("Rig");
  // A position away from the origin, so a rig that drifted to zero would be noticed.
  rigObject->GetTransform().Position({1, 2, 3});
  rigObject->AddComponent<FollowCameraRig>();
  f.Start();
  f.RunFor(1.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(rigObject->GetTransform().Position(), Vector3(1, 2, 3));
}

// A dynamic body moves only in physics steps; the rig moves with those steps, after them.
TEST(FollowCameraRigTest, FollowsAPhysicsBodyWithoutLagAndOnlyWhenItSteps) {
  // Declared before the fixture and so destroyed after it: the engine is given a pointer to this
  // world.
  engine::PhysicsWorld world;
  EngineFixture f;
  f.Engine().AddSystem(&world);
  auto& scene = f.NewScene();
  auto* target = scene.CreateObject("Aeroplane");
  auto* body = target->AddComponent<engine::RigidBody>();
  // Without gravity the body keeps to the z axis, so its x stays 0 and the rig's x shows the
  // smoothing alone.
  body->useGravity = false;
  body->neverSleep = true;
  body->Velocity({0, 0, 20});
  auto* rigObject = scene.CreateObject("Rig");
  rigObject->GetTransform().Position({10, 0, 0});
  auto* rig = rigObject->AddComponent<FollowCameraRig>();
  rig->target = target;
  f.Start();

  // 60 frames per second against 50 steps: the first frame runs no step, the second one.
  f.Step(1);
  EXPECT_EQ(rigObject->GetTransform().Position(), Vector3(10, 0, 0)) << "no step, no move";
  // Two frames make 0.033 seconds, enough for one step of 0.02: x becomes 10 x exp(-0.06), about
  // 9.42.
  f.Step(1);
  EXPECT_NEAR(rigObject->GetTransform().Position().x, 10.0f * std::exp(-3.0f * 0.02f), 1e-3f);

  // At this speed one step closes the whole gap. A rig that moved before the physics step would
  // trail by 20 x 0.02 = 0.4 metres and fail the limit.
  rig->moveSpeed = 1e4f;
  for (int i = 0; i < 30; ++i) {
    f.Step(1);
    ASSERT_LT(Mathf::Distance(rigObject->GetTransform().Position(), target->GetTransform().Position()), 1e-3f)
        << "frame " << i << ": the rig sees the pose of this frame's steps";
  }

  rig->moveSpeed = 3.0f;
  Time::TimeScale(0.0f);
  // The target jumps far away while time stands still, so any movement of the rig would be plain
  // to see.
  target->GetTransform().Position({0, 50, 0});
  const Vector3 held = rigObject->GetTransform().Position();
  f.Step(30);
  EXPECT_EQ(rigObject->GetTransform().Position(), held) << "time scale 0 holds it";
}

}  // namespace
