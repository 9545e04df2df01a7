// Flight feedback: view with speed, propeller with throttle, trails, saturation after take-off.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/color_correction.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/control/airplane_trails.h"
#include "gameplay/control/airplane_user_control.h"
#include "gameplay/control/fov_controller.h"
#include "gameplay/control/saturation_controller.h"
#include "gameplay/control/simple_propeller_animator.h"
#include "gameplay/events/tags.h"
#include "gameplay/level/take_off_publisher.h"
#include "tests/support/game_fixture.h"

using engine::SceneObject;
using engine::Time;
using engine::Vector3;
using testing_support::GameFixture;

namespace {

constexpr double STEP = 0.02;      // one frame = exactly one physics step at the default fixed step
constexpr double DT = 1.0 / 64.0;  // sums exactly in binary
constexpr const char* FOV_MISSING_CONTROL =
    "ZEPHRA StartLevelSequence: an AeroplaneUserControl component is missing in the scene";

// The view angle passed in is the base that the speed effect is added to.
engine::Camera* AddMainCamera(engine::Scene& scene, float fov) {
  SceneObject* o = scene.CreateObject("Main Camera");
  o->Tag("MainCamera");
  auto* camera = o->AddComponent<engine::Camera>();
  camera->fieldOfView = fov;
  return camera;
}

}  // namespace

// The view is base + base * (factor - 1) * (speed / maximum) squared. With 60 and 1.2 the added
// part is 12 times the square: at half speed 12 * 0.25 = 3 gives 63, and at one and a half times
// the maximum 12 * 2.25 = 27 gives 87.
TEST(FOVController, FieldOfViewGrowsWithTheSquareOfTheSpeedUnclamped) {
  struct Case {
    float speedFraction;  // of the controller's maximum speed
    float fov;
  };
  // Base 60 with the default factor 1.2: +12 degrees at the maximum speed, and more beyond it.
  const Case cases[] = {{0.0f, 60.0f}, {0.5f, 63.0f}, {1.0f, 72.0f}, {1.5f, 87.0f}};
  engine::LogCapture log;
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  engine::Camera* camera = AddMainCamera(scene, 60.0f);
  SceneObject* plane = scene.CreateObject("Aeroplane");
  auto* body = plane->AddComponent<engine::RigidBody>();
  // Without gravity the speed stays the one each case sets.
  body->useGravity = false;
  // The first case leaves the body at rest, and it must not fall asleep before the faster ones.
  body->neverSleep = true;
  plane->AddComponent<engine::SphereCollider>();
  plane->AddComponent<engine::AeroplaneController>()->maxSpeed = 30.0f;
  // Found although disabled; disabled, it sends no moves that would change the speed.
  plane->AddComponent<Zephra::AirplaneUserControl>()->Enabled(false);
  scene.CreateObject("Effects")->AddComponent<Zephra::FOVController>();
  f.Start();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.speedFraction);
    // Along a diagonal, so the whole velocity counts, not one component.
    const float speed = 30.0f * c.speedFraction;
    // 0.6 and 0.8 form a vector of length 1, so at the full fraction (18, 0, 24) has length 30.
    // Using only the z part would give about 67.7 degrees instead of 72.
    body->Velocity(Vector3{0.6f * speed, 0.0f, 0.8f * speed});
    f.Step(1, STEP);
    EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-3f);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The speed of 40 would widen the view if the effect ran, and the ten steps would repeat the
// message if it were logged on each frame.
TEST(FOVController, WithoutTheUserControlLogsOnceAndLeavesTheViewAlone) {
  engine::LogCapture log;
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  engine::Camera* camera = AddMainCamera(scene, 50.0f);
  SceneObject* plane = scene.CreateObject("Aeroplane");
  auto* body = plane->AddComponent<engine::RigidBody>();
  body->useGravity = false;
  plane->AddComponent<engine::AeroplaneController>();
  scene.CreateObject("Effects")->AddComponent<Zephra::FOVController>();
  f.Start();
  body->Velocity(Vector3{0.0f, 0.0f, 40.0f});
  f.Step(10, STEP);

  EXPECT_EQ(camera->fieldOfView, 50.0f);
  // Stops the test on any other count, so reading the first line below stays in range.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, FOV_MISSING_CONTROL);
}

// Compares the model's rotation after eight frames with the angle worked out from throttle and
// time scale. Without a controller or a model the expected turn is 0 degrees.
TEST(SimplePropellerAnimator, TurnsWithThrottleAndScaledTimeAboutTheChosenAxis) {
  struct Case {
    const char* name;
    bool controller, model, aroundX;
    float throttle, timeScale;
  };
  const Case cases[] = {
      {"HalfThrottleAboutY", true, true, false, 0.5f, 1.0f},
      {"FullThrottleAboutX", true, true, true, 1.0f, 1.0f},
      {"IdleStandsStill", true, true, false, 0.0f, 1.0f},
      {"HalfSpeedTime", true, true, true, 1.0f, 0.5f},
      {"PausedStandsStill", true, true, false, 1.0f, 0.0f},
      {"NoController", false, true, false, 1.0f, 1.0f},
      {"NoModel", true, false, false, 1.0f, 1.0f},
  };
  constexpr int FRAMES = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    engine::Scene& scene = f.NewScene();
    SceneObject* plane = scene.CreateObject("Aeroplane");
    engine::AeroplaneController* controller = nullptr;
    if (c.controller) {
      plane->AddComponent<engine::RigidBody>()->useGravity = false;
      // For half throttle the speed is 0.5 * 64 = 32, and 32 * 1 / 64 gives back exactly 0.5.
      controller = plane->AddComponent<engine::AeroplaneController>();
      // One full-throttle request moves the throttle by exactly c.throttle in a frame of DT.
      controller->throttleChangeSpeed = c.throttle / static_cast<float>(DT);
    }
    SceneObject* model = scene.CreateObject("Propeller", plane);
    auto* animator = plane->AddComponent<Zephra::SimplePropellerAnimator>();
    animator->maxRpm = 1.0f;  // small angles keep the expected rotation unambiguous
    animator->rotateAroundX = c.aroundX;
    if (c.model) animator->propellerModel = model;
    f.Start();
    // The throttle is still 0 during this frame. Nothing else on the aeroplane sends commands, so
    // the value requested next holds for all the measured frames.
    f.Step(1, DT);
    if (controller) {
      controller->Move(0.0f, 0.0f, 0.0f, 1.0f, false);
      ASSERT_FLOAT_EQ(controller->Throttle(), c.throttle);
    }
    // Taken once the throttle is set but before any frame uses it, so exactly the eight frames
    // below are measured.
    const engine::Quaternion before = model->GetTransform().LocalRotation();
    // Set only after the throttle request, so that the paused case has full throttle and stands
    // still because of the time scale alone.
    Time::TimeScale(c.timeScale);
    f.Step(FRAMES, DT);
    // The scale is global, and the next case needs normal time to set its throttle.
    Time::TimeScale(1.0f);

    const bool turns = c.controller && c.model;
    // maxRpm × throttle × scaled frame time × 60, per frame.
    const float degrees = turns ? c.throttle * c.timeScale * static_cast<float>(DT) * 60.0f * FRAMES : 0.0f;
    const Vector3 axis = c.aroundX ? engine::VectorRight : engine::VectorUp;
    // The turn is multiplied on the right, so it is about the model's own axis and not the
    // parent's.
    EXPECT_LT(engine::Rotation::Angle(model->GetTransform().LocalRotation(),
                                      before * engine::Rotation::AngleAxis(degrees, axis)),
              1e-3f);
  }
}

TEST(AirplaneTrails, SwitchesTheContainerAndClearsOnlyActiveTrails) {
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  SceneObject* plane = scene.CreateObject("Aeroplane");
  SceneObject* container = scene.CreateObject("Trails", plane);
  auto* left = scene.CreateObject("Left", container)->AddComponent<engine::TrailRenderer>();
  auto* right = scene.CreateObject("Right", container)->AddComponent<engine::TrailRenderer>();
  auto* trails = plane->AddComponent<Zephra::AirplaneTrails>();
  trails->trailsContainer = container;
  f.Start();
  // Moves one unit before each frame, because a trail needs movement to lay down points.
  auto fly = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      plane->GetTransform().Translate(Vector3{0.0f, 0.0f, 1.0f});
      f.Step(1, DT);
    }
  };
  fly(10);
  ASSERT_GT(left->PointCount(), 1u);
  ASSERT_GT(right->PointCount(), 1u);

  // Switches off one trail and leaves the container on, which separates a skipped trail from a
  // switched-off container.
  right->Owner().SetActive(false);
  const std::size_t rightPoints = right->PointCount();
  trails->ClearTrails();
  EXPECT_EQ(left->PointCount(), 0u);
  EXPECT_EQ(right->PointCount(), rightPoints) << "an inactive trail is skipped";

  // As the crash and bounds reactions call them: after the switch-off nothing is active to clear.
  fly(5);
  // The left trail was just cleared, so these points come from the five new frames.
  const std::size_t leftPoints = left->PointCount();
  ASSERT_GT(leftPoints, 0u);
  trails->DeactivateTrails();
  trails->ClearTrails();
  EXPECT_FALSE(container->ActiveSelf());
  // The points survive because the container was switched off before the clear; calling the two
  // the other way round would have removed them.
  EXPECT_EQ(left->PointCount(), leftPoints);

  trails->ActivateTrails();
  EXPECT_TRUE(container->ActiveSelf());
  // With the container on again, the same call now removes the points that were kept.
  trails->ClearTrails();
  EXPECT_EQ(left->PointCount(), 0u);

  // From here the component has lost its reference while the container itself lives on and is
  // active.
  trails->trailsContainer.Reset();
  trails->DeactivateTrails();
  trails->ClearTrails();
  trails->ActivateTrails();
  EXPECT_TRUE(container->ActiveSelf()) << "with no container every call is ignored";
}

namespace {

// An aeroplane whose take-off publisher is told of a platform contact and, later, its end: the real
// owner then raises the take-off event for every subscriber.
struct TakeOffScene {
  SceneObject* plane = nullptr;
  SceneObject* platform = nullptr;
  Zephra::TakeOffPublisher* publisher = nullptr;
  engine::ColorCorrection* effect = nullptr;
  Zephra::SaturationController* controller = nullptr;

  // Sends the contact's begin and end straight to the publisher, so no physical landing is needed.
  // The platform must have its box collider by then. The call returns right after the end is sent,
  // so a caller can take the time of take-off immediately.
  void TakeOff(GameFixture& f) {
    engine::Collision contact;
    contact.other = platform;
    contact.collider = platform->GetComponent<engine::BoxCollider>();
    engine::Lifecycle::SendCollisionBegin(*publisher, contact);
    f.RunFor(1.1, DT);
    engine::Lifecycle::SendCollisionEnd(*publisher, contact);
  }
};

// The returned pointers refer to objects owned by the scene and are good only while it lives. With
// effect false, s.effect stays null.
TakeOffScene BuildTakeOffScene(engine::Scene& scene, bool effect, bool effectActive) {
  TakeOffScene s;
  SceneObject* camera = scene.CreateObject("Main Camera");
  camera->AddComponent<engine::Camera>();
  if (effect) {
    // On an object of its own, so a case can hide it from the start-up search.
    SceneObject* holder = scene.CreateObject("Grade", camera);
    s.effect = holder->AddComponent<engine::ColorCorrection>();
    // Neither 0 nor 1, the two values the controller sets, so an untouched effect can be
    // recognised.
    s.effect->saturation = 0.2f;
    holder->SetActive(effectActive);
  }
  s.platform = scene.CreateObject("Platform");
  s.platform->Tag(Zephra::Tags::TakeOffPlatform);
  // Far below the aeroplane, so the only contacts are those sent by TakeOff.
  s.platform->GetTransform().Position(Vector3{0.0f, -50.0f, 0.0f});
  s.platform->AddComponent<engine::BoxCollider>();
  s.plane = scene.CreateObject("Aeroplane");
  s.publisher = s.plane->AddComponent<Zephra::TakeOffPublisher>();
  s.controller = scene.CreateObject("Effects")->AddComponent<Zephra::SaturationController>();
  return s;
}

}  // namespace

// Follows one take-off through the delay and the rise, then sends another to see that the effect
// does not start over.
TEST(SaturationController, AfterTakeOffRisesSmoothlyFromZeroToExactlyOne) {
  engine::LogCapture log;
  GameFixture f;
  TakeOffScene s = BuildTakeOffScene(f.NewScene(), true, true);
  f.Start();
  f.Step(1, DT);
  s.TakeOff(f);
  const double takeOff = Time::TimeExact();
  EXPECT_EQ(s.effect->saturation, 0.2f) << "the scene's own value until the delay is over";

  // Frame by frame: untouched for half a second, then 0, then a smooth rise snapped to 1 past 0.99.
  std::vector<float> values;
  // A negative time means the moment has not been seen yet, so each one is recorded once, at its
  // first frame.
  double firstZero = -1.0;
  double reachedOne = -1.0;
  // Two seconds cover the delay of 0.5 and the rise of about 0.784, with time left to see that the
  // value stays at 1.
  while (Time::TimeExact() - takeOff < 2.0) {
    f.Step(1, DT);
    const float v = s.effect->saturation;
    if (firstZero < 0.0 && v == 0.0f) firstZero = Time::TimeExact() - takeOff;
    if (reachedOne < 0.0 && v == 1.0f) reachedOne = Time::TimeExact() - takeOff;
    if (firstZero < 0.0) {
      EXPECT_EQ(v, 0.2f);
    } else {
      // Starts with the 0 itself, so the order check below covers the whole rise.
      values.push_back(v);
    }
  }
  EXPECT_NEAR(firstZero, 0.5, DT + 1e-9);
  // About 50 frames of 1/64 second. Both ends are seen only at frame boundaries, hence the
  // tolerance of two frames.
  EXPECT_NEAR(reachedOne - firstZero, 0.784, 2 * DT);
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  // Exact equality holds only because the last part of the rise is snapped to 1.
  EXPECT_EQ(values.back(), 1.0f);

  // A later take-off only confirms the full saturation.
  s.TakeOff(f);
  // A restarted effect would need about 1.284 seconds to return to 1, so after one second it would
  // still be below.
  f.RunFor(1.0, DT);
  EXPECT_EQ(s.effect->saturation, 1.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

// The subscription depends on an effect being found at the start and ends for good with the first
// disable. Both cases must therefore leave the event with no subscriber and the saturation as it
// was.
TEST(SaturationController, HearsNoTakeOffWithoutAnEffectAtStartOrOnceDisabled) {
  struct Case {
    const char* name;
    bool effectAtStart;  // false: the effect's object is inactive before the first frame, active later
    bool disableFirst;   // disabled and enabled again before take-off
  };
  const Case cases[] = {{"NoEffectAtStart", false, false}, {"DisabledOnce", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    GameFixture f;
    TakeOffScene s = BuildTakeOffScene(f.NewScene(), true, c.effectAtStart);
    f.Start();
    f.Step(1, DT);
    if (c.disableFirst) {
      // Enabling again straight away shows that it does not bring the subscription back.
      s.controller->Enabled(false);
      s.controller->Enabled(true);
    }
    // In the first case the effect appears only now, after the start-up search has passed it by.
    // In the second it was active all along.
    s.effect->Owner().SetActive(true);
    // The event is static, so this also requires that no earlier test left a subscriber behind.
    EXPECT_FALSE(Zephra::TakeOffPublisher::OnTakeOffEvent.HasSubscribers());
    s.TakeOff(f);
    // Longer than the delay and the rise together, so an effect that had started would show by
    // now.
    f.RunFor(2.0, DT);
    EXPECT_EQ(s.effect->saturation, 0.2f);
    EXPECT_TRUE(log.Lines().empty()) << "no effect is not an error: nothing is logged";
  }
}
