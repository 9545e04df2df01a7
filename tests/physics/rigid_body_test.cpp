// RigidBody: force modes, drag, velocity before the world, teleports, kinematic moves, sleeping.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/rotation.h"
#include "engine/physics/physics.h"
#include "tests/physics/physics_test_scene.h"

using engine::ForceMode;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::ContactEvent;
using physics_test::ContactLog;
using physics_test::Count;
using physics_test::PhysicsScene;

namespace {
// Must equal the step that Steps() runs, since the expected speeds and distances below are worked
// out as a rate times DT times a number of steps.
constexpr float DT = 0.02f;  // the engine's default fixed step
}

// Each mode for one step on a 2 kg body without gravity; a force acts for that step only.
TEST(PhysicsRigidBody, ForceModesChangeVelocityForOneStepThenClear) {
  // The push is 10 along x in every case, on 2 kg. Force gives 10 / 2 * 0.02 = 0.1 m/s and Impulse
  // 10 / 2 = 5 m/s, while Acceleration (0.2 m/s) and VelocityChange (10 m/s) ignore the mass.
  struct Case {
    const char* name;
    ForceMode mode;
    bool relative;
    Vector3 expected;  // world velocity after one step
  };
  const Case cases[] = {
      {"force", ForceMode::Force, false, {10.0f / 2.0f * DT, 0.0f, 0.0f}},
      {"impulse", ForceMode::Impulse, false, {5.0f, 0.0f, 0.0f}},
      {"acceleration", ForceMode::Acceleration, false, {10.0f * DT, 0.0f, 0.0f}},
      {"velocity change", ForceMode::VelocityChange, false, {10.0f, 0.0f, 0.0f}},
      // Local axes: along the turned body's own x axis (its Right()).
      {"relative velocity change", ForceMode::VelocityChange, true, {10.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s(false);
    SceneObject* o = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
    o->GetTransform().Rotation(engine::Rotation::Euler({0.0f, 90.0f, 0.0f}));
    auto* body = o->GetComponent<RigidBody>();
    s.Start();
    if (c.relative) {
      body->AddRelativeForce({10.0f, 0.0f, 0.0f}, c.mode);
    } else {
      body->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
    }
    // For the relative case only expected.x is used, as a speed along the body's own x axis in
    // world space.
    const Vector3 expected = c.relative ? o->GetTransform().Right() * c.expected.x : c.expected;
    // Guards the relative case: if the 90 degree turn had not taken effect, local and world x
    // would coincide and a wrongly applied world force would pass too.
    ASSERT_GT(glm::length(o->GetTransform().Right() - Vector3(1.0f, 0.0f, 0.0f)), 0.5f);
    s.Steps(1);
    EXPECT_NEAR(glm::distance(body->Velocity(), expected), 0.0f, 1e-4f);
    // A second step with no new push must leave the velocity alone; a force still held would add
    // its 0.1 m/s again.
    s.Steps(1);
    EXPECT_NEAR(glm::distance(body->Velocity(), expected), 0.0f, 1e-4f);
  }
}

TEST(PhysicsRigidBody, TorqueAtAPointSpinsTheBodyAboutItsCentreOfMass) {
  PhysicsScene s(false);
  SceneObject* o = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* body = o->GetComponent<RigidBody>();
  // Drag acts within the same step as the push, so even 0.05 would leave 2 / (1 + 0.05 * 0.02) =
  // 1.998 rad/s and miss the tolerance.
  body->angularDrag = 0.0f;
  s.Start();
  body->AddTorque({0.0f, 2.0f, 0.0f}, ForceMode::VelocityChange);
  s.Steps(1);
  EXPECT_NEAR(body->AngularVelocity().y, 2.0f, 1e-4f);
  // Spinning about y at 2 rad/s, a point 1 m out along x moves at 2 m/s along -z.
  const Vector3 v = body->GetPointVelocity(body->WorldCenterOfMass() + Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(v.z, -2.0f, 1e-3f);

  // An off-centre push both moves and turns it.
  body->AngularVelocity({0.0f, 0.0f, 0.0f});
  body->AddForceAtPosition({0.0f, 0.0f, 1.0f}, o->GetTransform().Position() + Vector3(1.0f, 0.0f, 0.0f),
                           ForceMode::Impulse);
  s.Steps(1);
  EXPECT_GT(body->Velocity().z, 0.0f);
  // The spin was cleared first, so its sign comes from this push alone: arm (1, 0, 0) cross
  // impulse (0, 0, 1) is (0, -1, 0).
  EXPECT_LT(body->AngularVelocity().y, 0.0f);
}

TEST(PhysicsRigidBody, AnOffsetCentreOfMassIsWherePushesActWhileTheTransformKeepsItsOrigin) {
  PhysicsScene s(false);
  SceneObject* o = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 4.0f});
  auto* body = o->GetComponent<RigidBody>();
  body->centerOfMass = {0.0f, 0.0f, 1.0f};
  body->angularDrag = 0.0f;
  body->Velocity({1.0f, 0.0f, 0.0f});
  s.Start();
  s.Steps(10);
  // Ten steps at 1 m/s make 0.2 m. The transform stays at the object's origin and does not jump to
  // the centre of mass, which travels 1 m ahead of it along z.
  EXPECT_NEAR(glm::distance(o->GetTransform().Position(), Vector3(10.0f * DT, 0.0f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(body->WorldCenterOfMass(), Vector3(10.0f * DT, 0.0f, 1.0f)), 0.0f, 1e-4f);
  // A push through the centre of mass has no arm, so it must add speed without any spin. It also
  // leaves the body unturned for the next push.
  body->AddForceAtPosition({1.0f, 0.0f, 0.0f}, body->WorldCenterOfMass(), ForceMode::Impulse);
  s.Steps(1);
  EXPECT_NEAR(glm::length(body->AngularVelocity()), 0.0f, 1e-5f);
  // The same push at the origin acts on an arm of (0, 0, -1) from the centre of mass, and that
  // cross (1, 0, 0) gives a turn about -y.
  body->AddForceAtPosition({1.0f, 0.0f, 0.0f}, o->GetTransform().Position(), ForceMode::Impulse);
  s.Steps(1);
  EXPECT_LT(body->AngularVelocity().y, -0.01f);  // pushed 1 m behind its centre, it turns
}

TEST(PhysicsRigidBody, DragScalesVelocityByOneOverOnePlusDragTimesDtEachStep) {
  PhysicsScene s(false);
  SceneObject* o = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* body = o->GetComponent<RigidBody>();
  body->drag = 2.0f;
  body->angularDrag = 1.0f;
  body->Velocity({10.0f, 0.0f, 0.0f});
  body->AngularVelocity({0.0f, 1.0f, 0.0f});
  s.Start();
  s.Steps(25);
  // Pins the per-step formula, not just a decay: 10 / 1.04^25 is about 3.751, while a continuous
  // exp(-1) would give 3.679, far outside the tolerance.
  EXPECT_NEAR(body->Velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * DT), 25.0f), 1e-3f);
  EXPECT_NEAR(body->AngularVelocity().y, std::pow(1.0f / (1.0f + 1.0f * DT), 25.0f), 1e-3f);
}

TEST(PhysicsRigidBody, VelocityIsReadableAndWritableBeforeTheBodyIsInTheWorld) {
  PhysicsScene s(false);
  SceneObject* o = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* body = o->GetComponent<RigidBody>();
  EXPECT_EQ(body->Velocity(), Vector3(0.0f));
  // The value has to be held by the component until Start() and then handed to the simulated body,
  // which the distance of 5 * 10 * 0.02 = 1 m below confirms.
  body->Velocity({0.0f, 0.0f, 5.0f});  // the scene is not live yet
  EXPECT_EQ(body->Velocity(), Vector3(0.0f, 0.0f, 5.0f));
  s.Start();
  s.Steps(10);
  EXPECT_NEAR(o->GetTransform().Position().z, 5.0f * 10.0f * DT, 1e-3f);
}

TEST(PhysicsRigidBody, GravityPullsOnlyBodiesThatUseIt) {
  PhysicsScene s;
  EXPECT_EQ(engine::Physics::Gravity(), Vector3(0.0f, -9.81f, 0.0f));
  auto* falling = s.BoxBody("Falling", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f})->GetComponent<RigidBody>();
  auto* floating = s.BoxBody("Floating", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f})->GetComponent<RigidBody>();
  floating->useGravity = false;
  s.Start();
  s.Seconds(1.0f);
  EXPECT_NEAR(falling->Velocity().y, -9.81f, 0.01f);
  EXPECT_EQ(floating->Velocity(), Vector3(0.0f));
  // Gravity is set for the whole world while it runs. One second of the reversed pull cancels the
  // -9.81 m/s gained in the first.
  engine::Physics::Gravity({0.0f, 9.81f, 0.0f});
  s.Seconds(1.0f);
  EXPECT_NEAR(falling->Velocity().y, 0.0f, 0.01f);
  // The body has stood still for two seconds, so setting the flag must take effect even if it has
  // fallen asleep meanwhile.
  floating->useGravity = true;
  s.Seconds(1.0f);
  EXPECT_NEAR(floating->Velocity().y, 9.81f, 0.01f);
}

TEST(PhysicsRigidBody, WritingTheTransformTeleportsADynamicBodyKeepingItsVelocity) {
  PhysicsScene s(false);
  SceneObject* o = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* body = o->GetComponent<RigidBody>();
  s.Start();
  body->Velocity({1.0f, 0.0f, 0.0f});
  s.Steps(5);
  o->GetTransform().Position({100.0f, 50.0f, 0.0f});
  o->GetTransform().Rotation(engine::Rotation::Euler({0.0f, 45.0f, 0.0f}));
  s.Steps(1);
  // One step of the kept 1 m/s is added to the new place, giving 100.02. The jump itself must not
  // be turned into speed, as it is for a kinematic body, and the velocity stays along world x
  // though the body was turned.
  EXPECT_NEAR(o->GetTransform().Position().x, 100.0f + DT, 1e-4f);
  EXPECT_NEAR(o->GetTransform().Position().y, 50.0f, 1e-4f);
  EXPECT_NEAR(o->GetTransform().EulerAngles().y, 45.0f, 1e-2f);
  EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
}

TEST(PhysicsRigidBody, KinematicBodiesFollowTheirTransformOrMovesAndPushDynamicOnes) {
  PhysicsScene s(false);
  SceneObject* pusher = s.BoxBody("Pusher", {-3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* kinematic = pusher->GetComponent<RigidBody>();
  kinematic->isKinematic = true;
  SceneObject* ball = s.SphereBody("Ball", {0.0f, 0.0f, 0.0f}, 0.5f);
  s.Start();
  s.Steps(1);
  // Moved by its transform.
  pusher->GetTransform().Position({-2.0f, 0.0f, 0.0f});
  s.Steps(1);
  EXPECT_NEAR(pusher->GetTransform().Position().x, -2.0f, 1e-5f);
  // A kinematic body's velocity is derived from the distance moved: 1 m within one 0.02 s step is
  // 50 m/s.
  EXPECT_NEAR(kinematic->Velocity().x, 1.0f / DT, 1e-2f);
  // Moved by MovePosition: the transform reaches the target in the step.
  for (int i = 0; i < 60; ++i) {
    // Each target is 0.08 m past the transform as the last step left it, so a transform that
    // lagged behind would cut the total short. Sixty moves make 4.8 m, from -2 to 2.8.
    kinematic->MovePosition(pusher->GetTransform().Position() + Vector3(4.0f * DT, 0.0f, 0.0f));
    s.Steps(1);
  }
  EXPECT_NEAR(pusher->GetTransform().Position().x, -2.0f + 60.0f * 4.0f * DT, 1e-3f);
  EXPECT_NEAR(kinematic->Velocity().x, 4.0f, 1e-2f);
  EXPECT_GT(ball->GetTransform().Position().x, 1.0f);  // pushed out of the way
  EXPECT_GT(ball->GetComponent<RigidBody>()->Velocity().x, 1.0f);
}

TEST(PhysicsRigidBody, ARestingBodySleepsKeepingItsContactAndWakesWhenItsVelocityIsSet) {
  std::vector<ContactEvent> log;
  PhysicsScene s;
  s.StaticBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  SceneObject* crate = s.BoxBody("Crate", {0.0f, 0.6f, 0.0f}, {1.0f, 1.0f, 1.0f});
  crate->AddComponent<ContactLog>("crate", &log);
  SceneObject* plane = s.BoxBody("Plane", {5.0f, 0.6f, 0.0f}, {1.0f, 1.0f, 1.0f});
  // A control under the same conditions: it settles as the crate does, so only this flag can keep
  // it awake.
  plane->GetComponent<RigidBody>()->neverSleep = true;
  s.Start();
  s.Seconds(5.0f);
  auto* body = crate->GetComponent<RigidBody>();
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_FALSE(plane->GetComponent<RigidBody>()->IsSleeping());
  // Falling asleep must not look like losing contact: one begin from landing, and no end until the
  // crate really lifts off.
  EXPECT_EQ(Count(log, "begin", "crate"), 1);
  EXPECT_EQ(Count(log, "end", "crate"), 0);
  body->Velocity({0.0f, 4.0f, 0.0f});
  s.Seconds(0.2f);
  EXPECT_FALSE(body->IsSleeping());
  // From a resting height of 0.5, 0.2 s at 4 m/s less gravity's 0.2 m reaches about 1.1.
  EXPECT_GT(crate->GetTransform().Position().y, 0.9f);
  EXPECT_EQ(Count(log, "end", "crate"), 1);
}

TEST(PhysicsRigidBody, ADisabledBodyLeavesItsCollidersStaticAndReparentingJoinsABody) {
  PhysicsScene s;
  SceneObject* crate = s.BoxBody("Crate", {0.0f, 10.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  SceneObject* lid = s.StaticBox("Lid", {5.0f, 10.0f, 0.0f}, {1.0f, 0.2f, 1.0f});
  SceneObject* ball = s.SphereBody("Ball", {0.0f, 14.0f, 0.0f}, 0.5f);
  s.Start();
  s.Seconds(0.5f);
  const float heldAt = crate->GetTransform().Position().y;
  crate->GetComponent<RigidBody>()->Enabled(false);
  s.Seconds(2.0f);
  // The crate hangs where it was, and the ball lands on it.
  EXPECT_NEAR(crate->GetTransform().Position().y, heldAt, 1e-4f);
  // The centres rest 1 m apart, half the crate's height plus the ball's radius, which shows that
  // the collider is still solid without its body.
  EXPECT_NEAR(ball->GetTransform().Position().y, heldAt + 1.0f, 0.05f);
  EXPECT_EQ(crate->GetComponent<engine::BoxCollider>()->AttachedRigidBody(), nullptr);

  // A static collider put under a body becomes part of it and falls with it.
  crate->GetComponent<RigidBody>()->Enabled(true);
  // The lid has no body of its own, so it joins its new parent's. It must keep its world height of
  // 10 when reparented, for the drop of about 1.2 m in half a second to bring it below 9.
  lid->GetTransform().SetParent(&crate->GetTransform());
  s.Seconds(0.5f);
  EXPECT_EQ(lid->GetComponent<engine::BoxCollider>()->AttachedRigidBody(), crate->GetComponent<RigidBody>());
  EXPECT_LT(lid->GetTransform().Position().y, 9.0f);
}

TEST(PhysicsRigidBody, AWorldDestroyedBeforeItsSceneLeavesTheComponentsAlone) {
  testing_support::EngineFixture fixture;
  auto world = std::make_unique<engine::PhysicsWorld>();
  // The engine gets only a raw pointer; the test keeps ownership so that it can destroy the world
  // while the scene lives on.
  fixture.Engine().AddSystem(world.get());
  engine::Scene& scene = fixture.NewScene();
  SceneObject* crate = scene.CreateObject("Crate");
  crate->AddComponent<engine::BoxCollider>();
  crate->AddComponent<RigidBody>();
  fixture.Start();
  fixture.Step(5, 0.02);
  world.reset();  // takes itself out of the engine; the scene's teardown must not reach it
  // Stepping on shows that the engine no longer calls the destroyed world and that the collider
  // and body get by without one. The fixture then tears the scene down at the end of the test,
  // after the world has gone.
  fixture.Step(2, 0.02);
  EXPECT_EQ(engine::PhysicsWorld::Current(), nullptr);
}
