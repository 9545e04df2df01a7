// The autopilot flies each shipped level as a player would see it: the aeroplane stays in the
// middle of the picture in landscape and in portrait, and the tank runs low without running dry.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/autopilot.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/control/portrait_field_of_view.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/game_progress_tracker.h"
#include "tests/support/shipped_level.h"

namespace {

using testing_support::GameFixture;

constexpr double DT = 1.0 / 60.0;
constexpr double SAMPLE_EVERY = 0.5;  // real seconds
constexpr float LANDSCAPE = 1280.0f / 720.0f;
constexpr float PORTRAIT = 720.0f / 1280.0f;

struct Flight {
  // Where the aeroplane's centre sat on screen, as the larger of |x| and |y| in normalised device
  // coordinates (1 is the screen's edge; behind the camera counts as off screen).
  std::vector<float> landscape;
  std::vector<float> portrait;
  float lowestFuel = 1e9f;
  float highestFuel = -1e9f;
  int collected = 0;
  int total = 0;
  double secondsFlown = 0.0;
};

// Projected as the renderer does, with the field of view the camera has (or would have) at `aspect`.
float ScreenReach(engine::Camera& camera, float aspect, float verticalFov, const engine::Vector3& at) {
  const float own = camera.fieldOfView;
  camera.fieldOfView = verticalFov;
  const glm::vec4 clip = camera.Projection(aspect) * camera.View() * glm::vec4(at, 1.0f);
  camera.fieldOfView = own;
  if (clip.w <= 1e-4f) return 1e9f;
  return std::max(std::fabs(clip.x / clip.w), std::fabs(clip.y / clip.w));
}

float Fraction(const std::vector<float>& reach, float within) {
  if (reach.empty()) return 0.0f;
  const auto in = std::count_if(reach.begin(), reach.end(), [&](float r) { return r <= within; });
  return static_cast<float>(in) / static_cast<float>(reach.size());
}

float Max(const std::vector<float>& v) { return v.empty() ? 0.0f : *std::max_element(v.begin(), v.end()); }

class ShippedLevelFlight : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    engine::Layers::ResetNames();
    engine::UISystem::ScreenSize({1280.0f, 720.0f});
  }
};

}  // namespace

namespace {

// Flies level `level` with the autopilot from the menu until its last sphere (or `limit` seconds),
// on a landscape screen; every half second from take-off it projects the aeroplane into the main
// camera as drawn, and as a portrait screen would draw it (the camera's portrait widening applied).
Flight Fly(int level, double limit, game::Autopilot::Hands hands = game::Autopilot::Hands::Axes) {
  Zephra::PickupSphere::growingEnabled = true;  // as shipped
  engine::UISystem::ScreenSize({1280.0f, 720.0f});
  game::Autopilot autopilot;
  GameFixture f;
  f.Engine().AddSystem(&autopilot);
  testing_support::LoadShippedLevel(f, level);
  engine::Scene& scene = f.Start();
  autopilot.UseHands(hands);
  autopilot.Enable(true);
  auto* fuel = scene.FindObjectOfType<Zephra::FuelController>();
  auto* progress = scene.FindObjectOfType<Zephra::GameProgressTracker>();
  engine::SceneObject* player = scene.FindByPath("/Airplane");
  Flight flight;
  if (!fuel || !progress || !player) {
    ADD_FAILURE() << "level " << level << " lacks its fuel, progress or aeroplane";
    return flight;
  }
  double takeOff = -1.0;
  double nextSample = 0.0;
  while (engine::Time::RealtimeExact() < limit) {
    f.Step(1, DT);
    const double now = engine::Time::RealtimeExact();
    if (takeOff < 0.0 && autopilot.CurrentPhase() == game::Autopilot::Phase::Pursuing) {
      takeOff = now;
      nextSample = now;
    }
    if (takeOff < 0.0) continue;
    flight.lowestFuel = std::min(flight.lowestFuel, fuel->fuelAmount());
    flight.highestFuel = std::max(flight.highestFuel, fuel->fuelAmount());
    if (now + 1e-9 >= nextSample) {
      nextSample += SAMPLE_EVERY;
      engine::Camera* camera = engine::Camera::Main();
      if (!camera) {
        ADD_FAILURE() << "no main camera";
        break;
      }
      const auto* widen = camera->GetComponent<Zephra::PortraitFieldOfView>();
      const float fov = camera->fieldOfView;
      const engine::Vector3 at = player->GetTransform().Position();
      flight.landscape.push_back(ScreenReach(*camera, LANDSCAPE, fov, at));
      const float portraitFov =
          widen ? Zephra::PortraitFieldOfView::Widened(fov, PORTRAIT, widen->fitAspect) : fov;
      flight.portrait.push_back(ScreenReach(*camera, PORTRAIT, portraitFov, at));
    }
    if (progress->NumPickupsCollected() >= progress->NumPickupsTotal()) break;
  }
  flight.collected = progress->NumPickupsCollected();
  flight.total = progress->NumPickupsTotal();
  flight.secondsFlown = takeOff < 0.0 ? 0.0 : engine::Time::RealtimeExact() - takeOff;
  return flight;
}

}  // namespace

TEST_P(ShippedLevelFlight, KeepsTheAeroplaneInViewAndTheTankLowButNeverDry) {
  const int level = GetParam();
  const Flight flight = Fly(level, 240.0);
  ASSERT_EQ(flight.collected, flight.total) << "level " << level << " cleared by the autopilot";
  ASSERT_GT(flight.total, 0);
  RecordProperty("secondsFlown", std::to_string(flight.secondsFlown));
  for (const auto& [name, reach] :
       {std::pair{"landscape", &flight.landscape}, std::pair{"portrait", &flight.portrait}}) {
    SCOPED_TRACE(name);
    EXPECT_GE(Fraction(*reach, 0.7f), 0.95f) << "samples in the central 70 %, farthest " << Max(*reach);
    EXPECT_LE(Max(*reach), 0.9f) << "never out of the central 90 %";
  }
  EXPECT_LT(flight.lowestFuel, 0.6f) << "a clean flight still uses the tank";
  EXPECT_GT(flight.lowestFuel, 0.05f) << "and never comes near to empty";
  EXPECT_LE(flight.highestFuel, 1.6f) << "pickups do not overfill it";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelFlight, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "Level" + std::to_string(p.param);
                         });

// Play pressed and the stick never touched: the aeroplane rolls off the deck, climbs clear of the
// ground ahead and cruises on, straight and level, instead of veering off or flying into a hill.
TEST(ShippedLevelHandsOff, TakesOffStraightAndClimbsToACruiseHeight) {
  engine::UISystem::ScreenSize({1280.0f, 720.0f});
  GameFixture f;
  testing_support::LoadShippedLevel(f, 1);
  engine::Scene& scene = f.Start();
  auto* publisher = scene.FindObjectOfType<Zephra::UIEventsPublisher>();
  engine::SceneObject* player = scene.FindByPath("/Airplane");
  ASSERT_TRUE(publisher && player);
  f.RunFor(1.0);
  publisher->PublishPlay();
  const engine::Transform& t = player->GetTransform();
  const float deckEnd = -146.0f;
  for (int i = 0; i < 60 * 30 && t.Position().z < deckEnd; ++i) f.Step(1, DT);
  ASSERT_GE(t.Position().z, deckEnd) << "off the deck within 30 s of play";

  const double start = engine::Time::RealtimeExact();
  float lastZ = t.Position().z, lowestLate = 1e9f, highest = -1e9f, widestTurn = 0.0f;
  while (engine::Time::RealtimeExact() - start < 15.0) {
    f.Step(1, DT);
    const engine::Vector3 p = t.Position();
    const engine::Vector3 nose = t.Forward();
    ASSERT_GE(p.z, lastZ) << "never put back on the runway, at " << engine::Time::RealtimeExact() - start
                          << " s";
    lastZ = p.z;
    widestTurn = std::max(widestTurn, std::fabs(std::atan2(nose.x, nose.z)) * 57.29578f);
    if (engine::Time::RealtimeExact() - start > 6.0) lowestLate = std::min(lowestLate, p.y);
    highest = std::max(highest, p.y);
  }
  EXPECT_LE(widestTurn, 3.0f) << "degrees off the runway's heading";
  EXPECT_GE(lowestLate, 20.0f) << "clear of the trees on the hills ahead";
  EXPECT_LE(highest, 60.0f) << "levels off well under the bounds' ceiling";
  engine::Layers::ResetNames();
}

// Tilt steering on (a phone's first-run setting): the pilot banks by tilting the device and climbs
// and dives with a thumb on the pitch stick, the only pitch control the tilt set of controls shows.
TEST(ShippedLevelTiltPilot, ClearsLevelOneWithTiltAndThePitchStick) {
  Zephra::ControlsPrefs::IsTiltEnabled(true);
  const Flight flight = Fly(1, 200.0, game::Autopilot::Hands::TiltAndPitchStick);
  Zephra::ControlsPrefs::IsTiltEnabled(false);
  engine::Layers::ResetNames();
  EXPECT_EQ(flight.collected, flight.total) << "spheres collected";
  EXPECT_GT(flight.total, 0);
}
