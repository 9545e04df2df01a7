// The three fuel gauges in one HUD beside a real tank: invisible until take-off (only with a tank),
// fades on the five channels, and what each shows for a run of tank levels.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_group.h"
#include "gameplay/events/tags.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/fuel/fuel_progress_bar_circle.h"
#include "gameplay/fuel/fuel_progress_bar_dial.h"
#include "gameplay/fuel/fuel_progress_bar_rect.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/pause_controller.h"
#include "tests/support/game_fixture.h"

using engine::Image;
using engine::SceneObject;

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;

// The aeroplane on its platform (with or without a tank), a pause controller, a revive provider that
// grants at the end of the request's frame, and the gauges: a filling circle, a shrinking circle, a
// dial whose needle sits under a turned parent, and a bar whose slider fills its full picture.
struct Hud {
  explicit Hud(bool withTank) {
    engine::Scene& scene = f.NewScene("HudLevel");
    platform = scene.CreateObject("Platform");
    platform->Tag(Zephra::Tags::TakeOffPlatform);
    SceneObject* aeroplane = scene.CreateObject("Aeroplane");
    aeroplane->Tag(Zephra::Tags::Player);
    publisher = aeroplane->AddComponent<Zephra::TakeOffPublisher>();
    if (withTank) {
      fuel = aeroplane->AddComponent<Zephra::FuelController>();
      fuel->consumptionRate = 0.0f;  // the tank holds what a case puts in
    }
    pause = scene.CreateObject("Pause")->AddComponent<Zephra::PauseController>();
    offer = scene.CreateObject("Revive")->AddComponent<Zephra::RevivePermissionProvider>();
    offer->bypassAdsProvider = true;

    SceneObject* c = Gauge(scene, "Circle");
    circle = c->AddComponent<Zephra::FuelProgressBarCircle>();
    circle->barFuelFull = circleFull = Picture(scene, "Full", c);
    circle->barFuelLow = circleLow = Picture(scene, "Low", c);

    SceneObject* s = Gauge(scene, "Shrink");
    shrink = s->AddComponent<Zephra::FuelProgressBarCircle>();
    shrink->decreaseByScaling = true;
    shrink->barFuelFull = shrinkFull = Picture(scene, "Full", s);
    shrink->barFuelLow = shrinkLow = Picture(scene, "Low", s);

    SceneObject* d = Gauge(scene, "Dial");
    d->GetTransform().Rotation(engine::Rotation::AngleAxis(30.0f, engine::VectorForward));
    dial = d->AddComponent<Zephra::FuelProgressBarDial>();
    dial->barFuelFull = dialFull = Picture(scene, "Full", d);
    dial->barFuelLow = dialLow = Picture(scene, "Low", d);
    dial->dialHand = hand = Picture(scene, "Hand", d);

    SceneObject* b = Gauge(scene, "Bar");
    slider = b->AddComponent<engine::Slider>();
    bar = b->AddComponent<Zephra::FuelProgressBarRect>();
    bar->barFuelFull = barFull = Picture(scene, "Full", b);
    bar->barFuelLow = barLow = Picture(scene, "Low", b);
    barFull->GetComponent<engine::RectTransform>()->anchorMax = {1.0f, 0.8f};
    slider->fillRect = barFull->GetComponent<engine::RectTransform>();
    slider->onValueChanged.Bind(*bar, "HandleSliderValueChanged");  // the scene's binding

    f.Start();
    f.Step();
  }

  static SceneObject* Gauge(engine::Scene& scene, const char* name) {
    SceneObject* o = scene.CreateObject(name);
    o->AddComponent<engine::RectTransform>();
    o->AddComponent<engine::UIGroup>();
    return o;
  }
  static Image* Picture(engine::Scene& scene, const char* name, SceneObject* parent) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>();
    return o->AddComponent<Image>();
  }

  std::vector<float> Alphas() const {
    std::vector<float> out;
    for (const engine::Component* g : std::vector<const engine::Component*>{circle, shrink, dial, bar}) {
      out.push_back(g->Owner().GetComponent<engine::UIGroup>()->Alpha());
    }
    return out;
  }
  void TakeOff() {
    engine::Collision leave;
    leave.other = platform;
    engine::Lifecycle::SendCollisionEnd(*publisher, leave);
  }
  // Puts `amount` in the tank through a revive, and lets the gauges show it.
  void Fill(float amount) {
    fuel->reviveFuelAmount = amount;
    offer->RequestRevive();
    f.Step(2);
    ASSERT_EQ(fuel->fuelAmount(), amount);
  }

  testing_support::GameFixture f;  // first: everything below lives in its scene
  SceneObject* platform = nullptr;
  Zephra::TakeOffPublisher* publisher = nullptr;
  Zephra::FuelController* fuel = nullptr;
  Zephra::PauseController* pause = nullptr;
  Zephra::RevivePermissionProvider* offer = nullptr;
  Zephra::FuelProgressBarCircle* circle = nullptr;
  Zephra::FuelProgressBarCircle* shrink = nullptr;
  Zephra::FuelProgressBarDial* dial = nullptr;
  Zephra::FuelProgressBarRect* bar = nullptr;
  engine::Slider* slider = nullptr;
  Image* circleFull = nullptr;
  Image* circleLow = nullptr;
  Image* shrinkFull = nullptr;
  Image* shrinkLow = nullptr;
  Image* dialFull = nullptr;
  Image* dialLow = nullptr;
  Image* hand = nullptr;
  Image* barFull = nullptr;
  Image* barLow = nullptr;
};

void ExpectAlphas(const Hud& hud, float expected, float tolerance, const char* when) {
  for (float a : hud.Alphas()) EXPECT_NEAR(a, expected, tolerance) << when;
}

}  // namespace

TEST(FuelGauges, StayInvisibleUntilTakeOffAndFadeInRealTimeWithTheFlowOfTheGame) {
  Hud hud(true);
  ExpectAlphas(hud, 0.0f, 0.0f, "invisible with a full tank before take-off");
  hud.f.RunFor(1.0);
  ExpectAlphas(hud, 0.0f, 0.0f, "still invisible");

  struct Stage {
    const char* name;
    std::function<void()> act;
    float target;
  };
  const Stage stages[] = {
      {"take-off", [&] { hud.TakeOff(); }, 1.0f},
      {"pause, in real time at time scale 0", [&] { hud.pause->Pause(); }, 0.0f},
      {"resume", [&] { hud.pause->Unpause(); }, 1.0f},
      {"empty tank, in its first frame", [&] { hud.fuel->consumptionRate = 1.0e5f; }, 0.0f},
      {"revive",
       [&] {
         hud.fuel->consumptionRate = 0.0f;  // the revived tank holds
         hud.offer->RequestRevive();
       },
       1.0f},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.name);
    s.act();
    hud.f.RunFor(0.5);
    ExpectAlphas(hud, 0.5f, 0.1f, "half way after half a second");
    hud.f.RunFor(0.6);
    ExpectAlphas(hud, s.target, 0.0f, "done after a second");
  }
}

TEST(FuelGauges, PausingBeforeTakeOffAndResumingFadesThemIn) {
  Hud hud(true);
  hud.pause->Pause();
  hud.f.Step();
  hud.pause->Unpause();
  hud.f.RunFor(1.1);
  ExpectAlphas(hud, 1.0f, 0.0f, "shown although the aeroplane never left the platform");
}

TEST(FuelGauges, WithoutATankEachLogsOnceDisablesItselfAndKeepsTheSceneLook) {
  engine::LogCapture log;
  Hud hud(false);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FuelController not found."));
  EXPECT_FALSE(hud.circle->Enabled() || hud.shrink->Enabled() || hud.dial->Enabled() || hud.bar->Enabled());
  ExpectAlphas(hud, 1.0f, 0.0f, "the scene's look");
  hud.TakeOff();
  hud.pause->Pause();
  hud.pause->Unpause();
  hud.f.RunFor(1.1);
  ExpectAlphas(hud, 1.0f, 0.0f, "deaf to the channels");
  EXPECT_EQ(hud.circleFull->FillAmount(), 1.0f);
  EXPECT_EQ(hud.slider->Value(), 0.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

// In order, since the full picture keeps the colour last set while the tank stands at or above blendStart.
TEST(FuelGauges, ShowTheTankByFillScaleNeedleAndSliderAndBlendTheFullPictureOut) {
  Hud hud(true);
  struct Case {
    float fuel;
    float fullAlpha;  // the full picture's colour alpha, the same on all three kinds
  };
  const Case cases[] = {
      {1.0f, 1.0f},          // the scene's white
      {0.5f, 1.0f},          // at blendStart: untouched
      {0.35f, 0.5f},         //
      {0.2f, 0.0f},          // at blendEnd
      {0.0f, -2.0f / 3.0f},  // not clamped
      {0.3f, 1.0f / 3.0f},   //
      {0.55f, 1.0f / 3.0f},  // a refill above blendStart leaves it as faded as it was
      {1.25f, 1.0f / 3.0f},  // the needle turns past its end
      {-0.1f, -1.0f},        // and past the other; the bar's slider stops at 0, with the same blend
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fuel " + std::to_string(c.fuel));
    hud.Fill(c.fuel);
    const float clamped = std::clamp(c.fuel, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(hud.circleFull->FillAmount(), clamped);
    EXPECT_FLOAT_EQ(hud.circleLow->FillAmount(), clamped);
    EXPECT_EQ(hud.shrinkFull->GetTransform().LocalScale(), engine::Vector3(c.fuel, c.fuel, 1.0f));
    EXPECT_EQ(hud.shrinkLow->GetTransform().LocalScale(), engine::Vector3(c.fuel, c.fuel, 1.0f));
    EXPECT_EQ(hud.shrinkFull->FillAmount(), 1.0f) << "scaling leaves the fill alone";

    // The needle's world rotation is (90 - 180 x fuel) degrees about z, whatever its parent's turn.
    const float angle = (90.0f - 180.0f * c.fuel) * DEG;
    const engine::Vector3 right = hud.hand->GetTransform().Right();
    EXPECT_NEAR(right.x, std::cos(angle), 1e-5f);
    EXPECT_NEAR(right.y, std::sin(angle), 1e-5f);
    EXPECT_EQ(hud.dialLow->GetTransform().LocalRotation(), engine::Rotation::Identity()) << "never touched";

    EXPECT_FLOAT_EQ(hud.slider->Value(), clamped);
    const engine::Vector2 fullAnchor = hud.barFull->GetComponent<engine::RectTransform>()->anchorMax;
    EXPECT_EQ(fullAnchor, engine::Vector2(clamped, 0.8f)) << "the slider's fill";
    EXPECT_EQ(hud.barLow->GetComponent<engine::RectTransform>()->anchorMax, fullAnchor);

    const float barAlpha = c.fuel < 0.0f ? -2.0f / 3.0f : c.fullAlpha;  // from the clamped slider value
    EXPECT_NEAR(hud.circleFull->color.a, c.fullAlpha, 1e-5f);
    EXPECT_NEAR(hud.shrinkFull->color.a, c.fullAlpha, 1e-5f);
    EXPECT_NEAR(hud.dialFull->color.a, c.fullAlpha, 1e-5f);
    EXPECT_NEAR(hud.barFull->color.a, barAlpha, 1e-5f);
    EXPECT_EQ(hud.circleLow->color, engine::Color::White()) << "the low picture keeps its colour";
  }
}

TEST(FuelGauges, TheBarBlendsOnlyWhenItsSliderMoves) {
  Hud hud(true);
  hud.Fill(0.3f);
  const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
  hud.barFull->color = red;
  hud.circleFull->color = red;
  hud.f.Step(3);
  EXPECT_EQ(hud.barFull->color, red) << "a steady tank moves no slider, so nothing blends";
  EXPECT_NE(hud.circleFull->color, red) << "the circle blends every frame";

  hud.Fill(1.25f);
  hud.barFull->color = red;
  hud.Fill(1.1f);
  EXPECT_EQ(hud.barFull->color, red) << "above the slider's range the value stays at 1";
  hud.Fill(0.25f);
  EXPECT_NEAR(hud.barFull->color.a, 1.0f / 6.0f, 1e-5f);
}
