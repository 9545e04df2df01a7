// Flight model: sign conventions, take-off, cruise, banked turns, levelling and robustness, on real physics.
#include "engine/flight/aeroplane_controller.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/flight/object_resetter.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"

using engine::AeroplaneController;
using engine::Mathf;
using engine::Rotation;
using engine::Time;
using engine::Vector3;
using testing_support::EngineFixture;

namespace {

constexpr float DEG = Mathf::DEG2RAD;

// Flies the aeroplane the way the player's control does: every physics step it commands the
// difference between a wished attitude and the present one, and asks for full throttle (or none).
class Pilot : public engine::Component {
 public:
  const char* TypeName() const override { return "Pilot"; }

  bool holdAttitude = true;  // false: pass roll and pitch straight through, as raw commands
  float wishedRoll = 0.0f;   // radians, right wing down positive
  float wishedPitch = 0.0f;  // radians, nose down positive
  // A factor on the attitude error in radians. At 1, a 60-degree error (1.047) just saturates the
  // command and a small one is corrected softly; at 4 the command stays full down to 0.25 rad,
  // about 14 degrees, which holds a steep bank more tightly.
  float gain = 1.0f;
  float roll = 0.0f;
  float pitch = 0.0f;
  float yaw = 0.0f;
  float wishedThrottle = 1.0f;
  bool airBrakes = false;

 protected:
  void OnPhysicsStep() override {
    auto* plane = GetComponent<AeroplaneController>();
    // Raw roll, pitch and yaw reach Move unclamped, so a test can pass values beyond 1, or not a
    // number.
    float r = roll;
    float p = pitch;
    if (holdAttitude) {
      r = std::clamp(gain * (wishedRoll - plane->RollAngle()), -1.0f, 1.0f);
      p = std::clamp(gain * (wishedPitch - plane->PitchAngle()), -1.0f, 1.0f);
    }
    // The throttle command is a change, not a level: wished 1 with 0.25 present sends 0.75, and
    // the command fades to 0 as the wish is met.
    const float throttle = std::clamp(wishedThrottle - plane->Throttle(), -1.0f, 1.0f);
    plane->Move(r, p, yaw, throttle, airBrakes);
  }
};

// Notes when the aeroplane's contact with the platform ends: the take-off.
class ContactWatch : public engine::Component {
 public:
  const char* TypeName() const override { return "ContactWatch"; }
  engine::SceneObject* platform = nullptr;
  // Stays at -1 until the first parting. Later partings overwrite it, so after a bounce it holds
  // the last one.
  float lastEnd = -1.0f;
  bool touching = false;

 protected:
  void OnCollisionBegin(const engine::Collision& c) override {
    if (c.other == platform) touching = true;
  }
  void OnCollisionEnd(const engine::Collision& c) override {
    if (c.other == platform) {
      touching = false;
      lastEnd = Time::GameTime();
    }
  }
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A 1 kg aeroplane with a box collider, resting on a long flat platform (top at y = 0).
struct Airfield {
  // Declared before the fixture so that it is destroyed after the engine, which is handed its
  // address.
  engine::PhysicsWorld world;
  EngineFixture f;
  engine::SceneObject* platform = nullptr;
  engine::SceneObject* plane = nullptr;
  engine::RigidBody* body = nullptr;
  AeroplaneController* controller = nullptr;
  Pilot* pilot = nullptr;
  ContactWatch* watch = nullptr;

  // With a collider half a metre tall, the default start leaves a drop of 0.05 m: 0.3 - 0.25 above
  // a platform top at 0.
  explicit Airfield(const Vector3& start = {0.0f, 0.3f, 0.0f},
                    const engine::Quaternion& rotation = {1, 0, 0, 0}) {
    f.Engine().AddSystem(&world);
    auto& scene = f.NewScene();
    platform = scene.CreateObject("Platform");
    // The slab spans z from -50 to 350 (150 plus or minus 200), so a take-off run along +z from
    // the origin has 350 m ahead of it.
    platform->GetTransform().Position({0.0f, -0.5f, 150.0f});
    platform->AddComponent<engine::BoxCollider>()->Size({30.0f, 1.0f, 400.0f});

    plane = scene.CreateObject("Aeroplane");
    plane->GetTransform().SetPositionAndRotation(start, rotation);
    body = plane->AddComponent<engine::RigidBody>();
    body->mass = 1.0f;
    body->neverSleep = true;
    plane->AddComponent<engine::BoxCollider>()->Size({1.0f, 0.5f, 2.0f});
    controller = plane->AddComponent<AeroplaneController>();
    pilot = plane->AddComponent<Pilot>();
    watch = plane->AddComponent<ContactWatch>();
    // Set before Start, because a contact that begins while platform is null is not recognised,
    // and touching would stay false.
    watch->platform = platform;
    f.Start();
  }

  // Starts the aeroplane in the air at cruise speed and a full tank of throttle.
  void Launch(float height = 200.0f) {
    // The pilot is off while pose and speed are replaced, so it sends no command during the first
    // step in the air.
    pilot->Enabled(false);
    plane->GetTransform().SetPositionAndRotation({0.0f, height, 0.0f}, Rotation::Identity());
    body->Velocity({0.0f, 0.0f, controller->MaxSpeed()});
    f.Step(1);
    pilot->Enabled(true);
    // Let the throttle come up before measuring anything.
    f.RunFor(3.0);
  }

  float Heading() const {
    const Vector3 forward = plane->GetTransform().Forward();
    // Zero along +z and growing to the right, towards +x. The result wraps at half a turn, so a
    // long turn has to be summed from small differences, as the bank test does.
    return std::atan2(forward.x, forward.z);
  }
};

TEST(AeroplaneControllerTest, AnglesFollowTheDocumentedSigns) {
  struct Case {
    Vector3 euler;  // degrees
    float roll;     // expected, degrees
    float pitch;
  };
  // Roll has the opposite sign to the Euler z angle, pitch the same sign as x. The row with yaw 70
  // checks that heading leaves both alone.
  const Case cases[] = {
      {{0, 0, 0}, 0, 0},         {{0, 0, -30}, 30, 0},   // right wing down
      {{0, 0, 45}, -45, 0},                              // left wing down
      {{20, 0, 0}, 0, 20},                               // nose down
      {{-35, 0, 0}, 0, -35},                             // nose up
      {{-20, 70, -40}, 40, -20}, {{0, 0, 180}, 180, 0},  // upside down
  };
  // The angles come from the pose alone: no body or world needed.
  engine::LogCapture log;
  EngineFixture f;
  auto* plane = f.NewScene().CreateObject("Aeroplane");
  auto* controller = plane->AddComponent<AeroplaneController>();
  f.Start();
  for (const Case& c : cases) {
    plane->GetTransform().Rotation(Rotation::Euler(c.euler));
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    EXPECT_NEAR(std::fabs(controller->RollAngle()), std::fabs(c.roll * DEG), 1e-4f);
    // Plus and minus 180 degrees are the same attitude, so for the upside-down row the size is
    // compared above and the sign check is left out.
    if (std::fabs(c.roll) < 179.0f) {
      EXPECT_NEAR(controller->RollAngle(), c.roll * DEG, 1e-4f);
    }
    EXPECT_NEAR(controller->PitchAngle(), c.pitch * DEG, 1e-4f);
  }
}

TEST(AeroplaneControllerTest, PositiveCommandsRollRightPitchDownAndYawRight) {
  struct Case {
    float roll, pitch, yaw;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}}) {
    Airfield a;
    a.Launch();
    const float heading = a.Heading();
    // Otherwise the attitude feedback would replace roll and pitch and steer back to level. The
    // pilot still holds the throttle.
    a.pilot->holdAttitude = false;
    a.pilot->roll = c.roll;
    a.pilot->pitch = c.pitch;
    a.pilot->yaw = c.yaw;
    a.f.RunFor(0.3);
    SCOPED_TRACE(testing::Message() << "command " << c.roll << " " << c.pitch << " " << c.yaw);
    if (c.roll > 0) {
      EXPECT_GT(a.controller->RollAngle(), 10 * DEG);
    }
    if (c.pitch > 0) {
      EXPECT_GT(a.controller->PitchAngle(), 5 * DEG);
    }
    if (c.yaw > 0) {
      EXPECT_GT(a.Heading() - heading, 3 * DEG);
    }
  }
}

TEST(AeroplaneControllerTest, LiftsOffFromThePlatformWithinThreeToSixSeconds) {
  Airfield a;
  a.pilot->Enabled(false);
  a.f.RunFor(1.0);  // settle on the platform
  ASSERT_TRUE(a.watch->touching);
  const float restHeight = a.plane->GetTransform().Position().y;
  const float start = Time::GameTime();

  // As in the game: the aerodynamic pull stays off for the first 3 seconds of control.
  const float aerodynamicEffect = a.controller->aerodynamicEffect;
  a.controller->aerodynamicEffect = 0.0f;
  a.pilot->Enabled(true);
  a.f.RunFor(3.0);
  a.controller->aerodynamicEffect = aerodynamicEffect;
  a.f.RunFor(7.0);

  ASSERT_FALSE(a.watch->touching);
  // The game clock already ran while the aeroplane settled, so the start is subtracted. An
  // aeroplane still on the platform is caught by the touching check above, before this time is
  // used.
  const float liftOff = a.watch->lastEnd - start;
  EXPECT_GE(liftOff, 3.0f);
  EXPECT_LE(liftOff, 6.0f);
  EXPECT_GT(a.plane->GetTransform().Position().y, restHeight + 2.0f) << "it climbs away";
}

TEST(AeroplaneControllerTest, CruiseSettlesNearMaxSpeedAndHoldsItsHeight) {
  Airfield a;
  a.Launch();
  a.f.RunFor(30.0);
  float speedSum = 0.0f;
  float minY = 1e9f;
  float maxY = -1e9f;
  // Five seconds at 60 frames a second. The 30 seconds before it let the flight settle, so speed
  // and height are judged on the steady part.
  constexpr int SAMPLES = 5 * 60;
  for (int i = 0; i < SAMPLES; ++i) {
    a.f.Step(1);
    speedSum += a.controller->ForwardSpeed();
    minY = std::min(minY, a.plane->GetTransform().Position().y);
    maxY = std::max(maxY, a.plane->GetTransform().Position().y);
  }
  const float cruise = speedSum / SAMPLES;
  EXPECT_NEAR(cruise, a.controller->MaxSpeed(), 0.15f * a.controller->MaxSpeed());
  EXPECT_LT(maxY - minY, 10.0f) << "level flight neither climbs away nor sinks";
  EXPECT_NEAR(a.controller->Throttle(), 1.0f, 0.01f);
  EXPECT_NEAR(a.controller->EnginePower(), a.controller->maxEnginePower,
              0.01f * a.controller->maxEnginePower);
}

TEST(AeroplaneControllerTest, SixtyDegreeBankHeldForTenSecondsTurnsAtLeastHalfACircle) {
  for (const float side : {1.0f, -1.0f}) {
    Airfield a;
    a.Launch();
    a.pilot->gain = 4.0f;
    a.pilot->wishedRoll = side * 60.0f * DEG;
    a.f.RunFor(2.0);  // roll in
    float turned = 0.0f;
    float previous = a.Heading();
    float bankSum = 0.0f;
    const float startHeight = a.plane->GetTransform().Position().y;
    for (int i = 0; i < 10 * 60; ++i) {
      a.f.Step(1);
      const float heading = a.Heading();
      // DeltaAngle gives the short way round in degrees: from 179 to -179 counts as 2, not -358.
      // Adding these up frame by frame lets turned pass 180 without wrapping.
      turned += Mathf::DeltaAngle(previous * Mathf::RAD2DEG, heading * Mathf::RAD2DEG);
      previous = heading;
      bankSum += a.controller->RollAngle();
    }
    const float bank = bankSum / (10 * 60) * Mathf::RAD2DEG;
    EXPECT_NEAR(bank, side * 60.0f, 5.0f);
    EXPECT_GE(side * turned, 180.0f) << "a right bank turns right, a left bank left";
    EXPECT_LT(std::fabs(a.plane->GetTransform().Position().y - startHeight), 15.0f) << "and keeps its height";
  }
}

TEST(AeroplaneControllerTest, CentredInputLevelsTheWingsWithinThreeSeconds) {
  // 120 lies past the vertical, so levelling is also tried from a partly inverted attitude.
  for (const float bank : {60.0f, -60.0f, 120.0f}) {
    Airfield a;
    a.Launch();
    a.pilot->gain = 4.0f;
    a.pilot->wishedRoll = bank * DEG;
    a.f.RunFor(2.0);
    ASSERT_NEAR(std::fabs(a.controller->RollAngle()), std::fabs(bank) * DEG, 15 * DEG);
    // Raw centred commands: the controller's own levelling, no help from a control loop.
    a.pilot->holdAttitude = false;
    a.pilot->roll = 0.0f;
    a.pilot->pitch = 0.0f;
    float levelAt = -1.0f;
    for (int i = 0; i < 4 * 60; ++i) {
      a.f.Step(1);
      // Keeps the first frame within 3 degrees: i = 89 gives 90 / 60 = 1.5 s. The loop runs for 4
      // s, so levelling that comes too late still gets a time that breaks the 3 s limit.
      if (levelAt < 0.0f && std::fabs(a.controller->RollAngle()) < 3.0f * DEG) levelAt = (i + 1) / 60.0f;
    }
    // Needed beside the upper bound, since an unset -1 would pass that one.
    EXPECT_GE(levelAt, 0.0f);
    EXPECT_LE(levelAt, 3.0f);
    EXPECT_LT(std::fabs(a.controller->RollAngle()), 3.0f * DEG) << "and they stay level";
  }
}

TEST(AeroplaneControllerTest, AirBrakesSlowTheAeroplane) {
  Airfield a;
  a.Launch();
  a.pilot->airBrakes = true;
  a.pilot->wishedThrottle = 0.0f;
  a.f.RunFor(2.0);
  EXPECT_TRUE(a.controller->AirBrakes());
  // The bound is not 0 because the pilot's command shrinks with the throttle that is left, so the
  // throttle closes gradually.
  EXPECT_LT(a.controller->Throttle(), 0.2f);
  EXPECT_LT(a.controller->ForwardSpeed(), 0.6f * a.controller->MaxSpeed());
}

TEST(AeroplaneControllerTest, StaysFiniteAndBoundedUnderRandomCommands) {
  Airfield a;
  a.Launch(400.0f);
  a.pilot->holdAttitude = false;
  // A fixed seed repeats the same commands with a given standard library, so a failure can be
  // reproduced. The range reaches 1.5 to go past the -1 to 1 that the pilot keeps to when it holds
  // an attitude.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> any(-1.5f, 1.5f);
  float fastest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    a.pilot->roll = any(rng);
    a.pilot->pitch = any(rng);
    a.pilot->yaw = any(rng);
    a.pilot->wishedThrottle = any(rng);
    a.pilot->airBrakes = any(rng) > 0.5f;
    // Placed after the draws, so it replaces this round's roll without shifting the random
    // sequence. It hits six rounds, i = 0, 50 and so on up to 250.
    if (i % 50 == 0) a.pilot->roll = std::nanf("");
    // Commands last from 1 to 7 frames: i = 50 gives 1 + 50 % 7 = 2.
    a.f.Step(1 + i % 7);
    ASSERT_TRUE(Finite(a.body->Velocity())) << "after " << i << " commands";
    ASSERT_TRUE(Finite(a.body->AngularVelocity()));
    ASSERT_TRUE(Finite(a.plane->GetTransform().Position()));
    ASSERT_TRUE(std::isfinite(a.controller->RollAngle()) && std::isfinite(a.controller->PitchAngle()));
    ASSERT_GE(a.controller->Throttle(), 0.0f);
    ASSERT_LE(a.controller->Throttle(), 1.0f);
    fastest = std::max(fastest, Mathf::Magnitude(a.body->Velocity()));
    ASSERT_LT(Mathf::Magnitude(a.body->AngularVelocity()), 20.0f);
  }
  EXPECT_LT(fastest, 3.0f * a.controller->MaxSpeed());
}

TEST(AeroplaneControllerTest, MovesAtTimeScaleZeroAddNothing) {
  Airfield a;
  a.Launch();
  a.pilot->Enabled(false);
  const Vector3 before = a.body->Velocity();
  Time::TimeScale(0.0f);
  for (int i = 0; i < 100; ++i) {
    a.controller->Move(1.0f, 1.0f, 1.0f, 1.0f, false);
    a.f.Step(1);
  }
  EXPECT_EQ(a.body->Velocity(), before) << "no step runs, nothing moves";
  Time::TimeScale(1.0f);
  a.f.Step(2);
  // If the 100 paused calls had been stored up, their sum would land in the first steps after the
  // pause. Ordinary flight changes the velocity a little in two frames too, hence a bound and not
  // equality.
  EXPECT_LT(Mathf::Distance(a.body->Velocity(), before), 1.0f) << "no force piled up while paused";
}

TEST(AeroplaneControllerTest, FliesAgainAfterAReset) {
  Airfield a;
  auto* resetter = a.plane->AddComponent<engine::ObjectResetter>();
  a.f.Step(1);  // the resetter records the pose on the platform
  a.f.RunFor(12.0);
  ASSERT_GT(a.plane->GetTransform().Position().y, 3.0f);
  resetter->DelayedReset(0.2f);
  // The reset is due at 0.2 s, which leaves 0.05 s, about three frames, for the aeroplane to move
  // again. Height and speed are therefore checked against small bounds, not exact values.
  a.f.RunFor(0.25);
  EXPECT_LT(a.plane->GetTransform().Position().y, 0.5f);
  EXPECT_LT(Mathf::Magnitude(a.body->Velocity()), 1.0f);
  a.f.RunFor(10.0);
  EXPECT_TRUE(Finite(a.body->Velocity()));
  EXPECT_GT(a.plane->GetTransform().Position().y, 3.0f) << "full throttle takes it off again";
}

TEST(AeroplaneControllerTest, WithoutARigidBodyLogsOnceAndDoesNothing) {
  engine::LogCapture log;
  EngineFixture f;
  auto& scene = f.NewScene();
  auto* plane = scene.CreateObject("Aeroplane");
  auto* controller = plane->AddComponent<AeroplaneController>();
  f.Start();
  controller->Move(1, 1, 1, 1, true);
  controller->Move(1, 1, 1, 1, true);
  // The capture begins before Start, so an error at start-up and another from Move would together
  // already be too many.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(controller->ForwardSpeed(), 0.0f);
}

}  // namespace
