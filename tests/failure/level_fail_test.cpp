// Level failure driven by the real tank and revive provider: the grace second, the real-time fail
// fade to a frozen game behind the menu, the revive (also during the fade), the glow shared with pickups.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/bloom.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_group.h"
#include "gameplay/events/tags.h"
#include "gameplay/failure/level_fail_controller.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/take_off_publisher.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch_file.h"

using engine::Time;

namespace {

constexpr float SCENE_INTENSITY = 0.75f;
constexpr float SCENE_THRESHOLD = 0.25f;

// A camera with bloom, an aeroplane on its platform with a one-second tank, a revive provider that
// grants at the end of the request's frame, the fail menu (inactive) and two spheres out of the way.
struct FailLevel {
  FailLevel() {
    engine::Scene& scene = f.NewScene("FailLevel");
    engine::SceneObject* camera = scene.CreateObject("Main Camera");
    camera->AddComponent<engine::Camera>();
    bloom = camera->AddComponent<engine::Bloom>();
    bloom->intensity = SCENE_INTENSITY;
    bloom->threshold = SCENE_THRESHOLD;

    platform = scene.CreateObject("Platform");
    platform->Tag(Zephra::Tags::TakeOffPlatform);
    engine::SceneObject* aeroplane = scene.CreateObject("Aeroplane");
    aeroplane->Tag(Zephra::Tags::Player);
    publisher = aeroplane->AddComponent<Zephra::TakeOffPublisher>();
    body = aeroplane->AddComponent<engine::SphereCollider>();
    fuel = aeroplane->AddComponent<Zephra::FuelController>();
    fuel->consumptionRate = 100.0f;

    offer = scene.CreateObject("Revive")->AddComponent<Zephra::RevivePermissionProvider>();
    offer->bypassAdsProvider = true;

    engine::SceneObject* menuObject = scene.CreateObject("FailMenu");
    menu = menuObject->AddComponent<engine::UIGroup>();
    menuObject->SetActive(false);
    controller = scene.CreateObject("LevelFail")->AddComponent<Zephra::LevelFailController>();
    controller->levelFailMenu = menu;

    for (int i = 0; i < 2; ++i) {
      engine::SceneObject* s = scene.CreateObject("Pickup" + std::to_string(i));
      s->GetTransform().Position({200.0f * static_cast<float>(i + 1), 0.0f, 0.0f});
      s->AddComponent<engine::SphereCollider>()->isTrigger = true;
      spheres.push_back(s->AddComponent<Zephra::PickupSphere>());
    }
    f.Start();
    f.Step();
  }

  bool MenuShown() const { return menu->Owner().ActiveSelf(); }
  void Collect(int i) { engine::Lifecycle::SendTriggerEnter(*spheres[static_cast<std::size_t>(i)], *body); }

  // Take-off, then steps until the tank has run empty (its empty moment is raised in that frame).
  void RunUntilEmpty(double dt = 1.0 / 60.0) {
    engine::Collision leave;
    leave.other = platform;
    engine::Lifecycle::SendCollisionEnd(*publisher, leave);
    for (int i = 0; i < 10000 && fuel->fuelAmount() > 0.0f; ++i) f.Step(1, dt);
    ASSERT_LE(fuel->fuelAmount(), 0.0f);
  }
  // Steps until the fail fade has shown the menu (its first step); false when it never does.
  bool RunUntilFadeStarts(double dt = 1.0 / 60.0) {
    for (int i = 0; i < 1000 && !MenuShown(); ++i) f.Step(1, dt);
    return MenuShown();
  }
  bool RunUntilFrozen(double dt = 1.0 / 60.0) {
    for (int i = 0; i < 1000 && Time::TimeScale() > 0.0f; ++i) f.Step(1, dt);
    return Time::TimeScale() == 0.0f;
  }

  testing_support::GameFixture f;  // first: everything below lives in its scene
  engine::Bloom* bloom = nullptr;
  engine::SceneObject* platform = nullptr;
  Zephra::TakeOffPublisher* publisher = nullptr;
  engine::SphereCollider* body = nullptr;
  Zephra::FuelController* fuel = nullptr;
  Zephra::RevivePermissionProvider* offer = nullptr;
  engine::UIGroup* menu = nullptr;
  Zephra::LevelFailController* controller = nullptr;
  std::vector<Zephra::PickupSphere*> spheres;
};

}  // namespace

TEST(LevelFail, AfterAScaledSecondTimeFallsInRealTimeToExactlyZeroBehindAnOpaqueMenu) {
  struct Case {
    const char* name;
    double dt;
  };
  for (const Case& c : {Case{"60 frames a second", 1.0 / 60.0}, Case{"20 frames a second", 1.0 / 20.0}}) {
    SCOPED_TRACE(c.name);
    FailLevel level;
    level.RunUntilEmpty(c.dt);
    const double emptyAt = Time::RealtimeExact();
    for (int i = 0; i < 1000 && !level.MenuShown(); ++i) {
      ASSERT_EQ(Time::TimeScale(), 1.0f) << "the world runs on through the grace second";
      level.f.Step(1, c.dt);
    }
    ASSERT_TRUE(level.MenuShown());
    EXPECT_NEAR(Time::RealtimeExact() - emptyAt, 1.0, c.dt + 1e-6);
    EXPECT_EQ(level.menu->Alpha(), 0.0f);
    const double fadeAt = Time::RealtimeExact();

    level.f.RunFor(0.5, c.dt);
    // e^(-1.5 t) of real time; a fade timed by the slowing scaled clock would still be near 0.7.
    EXPECT_NEAR(Time::TimeScale(), std::exp(-0.75), 0.03);
    EXPECT_FLOAT_EQ(level.menu->Alpha(), 1.0f - Time::TimeScale());
    EXPECT_GT(level.bloom->intensity, SCENE_INTENSITY);
    EXPECT_LT(level.bloom->threshold, SCENE_THRESHOLD);

    float previous = Time::TimeScale();
    for (int i = 0; i < 1000 && Time::TimeScale() > 0.0f; ++i) {
      level.f.Step(1, c.dt);
      ASSERT_LT(Time::TimeScale(), previous);
      previous = Time::TimeScale();
    }
    EXPECT_NEAR(Time::RealtimeExact() - fadeAt, 1.5, 0.1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(level.menu->Alpha(), 1.0f);
    EXPECT_GT(level.bloom->intensity, 2.2f);
    EXPECT_LT(level.bloom->threshold, 0.03f);

    const float frozenFuel = level.fuel->fuelAmount();
    level.f.RunFor(2.0, c.dt);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(level.menu->Alpha(), 1.0f);
    EXPECT_TRUE(level.MenuShown());
    EXPECT_EQ(level.fuel->fuelAmount(), frozenFuel);
  }
}

TEST(LevelFail, AReviveRunsTimeAtExactlyOneAndHidesTheMenuInOneFrameThenTheGlowSettlesBack) {
  FailLevel level;
  level.RunUntilEmpty();
  ASSERT_TRUE(level.RunUntilFrozen());
  level.fuel->consumptionRate = 1.0f;  // the revived half tank lasts well past the checks

  level.offer->RequestRevive();  // the fail menu's revive control
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(level.MenuShown());
  level.f.Step();  // granted at the end of this frame
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(level.MenuShown());
  EXPECT_FLOAT_EQ(level.fuel->fuelAmount(), 0.5f);

  int frames = 0;
  for (; frames < 600 && level.bloom->threshold != SCENE_THRESHOLD; ++frames) {
    ASSERT_LT(level.bloom->threshold, 0.05f) << "the threshold drifts towards 0 until the snap";
    level.f.Step();
  }
  EXPECT_NEAR(frames, 45, 4) << "about three quarters of a second";
  EXPECT_EQ(level.bloom->intensity, SCENE_INTENSITY);
  EXPECT_EQ(level.bloom->threshold, SCENE_THRESHOLD);

  level.f.RunFor(3.0);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_FALSE(level.MenuShown());
  EXPECT_LT(level.fuel->fuelAmount(), 0.5f) << "the burn resumed";
}

// The revive wins over a fail fade that is still running: the fade stops where it is and time runs at 1.
TEST(LevelFail, AReviveGrantedWhileTheFailFadeStillRunsWins) {
  struct Case {
    const char* name;
    bool fadeStarted;
  };
  for (const Case& c : {Case{"in the grace second", false}, Case{"half way through the fade", true}}) {
    SCOPED_TRACE(c.name);
    FailLevel level;
    level.RunUntilEmpty();
    if (c.fadeStarted) {
      ASSERT_TRUE(level.RunUntilFadeStarts());
      level.f.RunFor(0.5);
      ASSERT_LT(Time::TimeScale(), 0.6f);
      ASSERT_GT(level.menu->Alpha(), 0.4f);
    } else {
      level.f.RunFor(0.5);
      ASSERT_FALSE(level.MenuShown());
    }
    level.fuel->consumptionRate = 1.0f;

    level.offer->RequestRevive();
    level.f.Step();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(level.MenuShown());
    for (int i = 0; i < 180; ++i) {
      level.f.Step();
      ASSERT_EQ(Time::TimeScale(), 1.0f) << "frame " << i << ": the stopped fade must not freeze the game";
      ASSERT_FALSE(level.MenuShown());
      // In the grace second the fade had not touched the glow, so nothing may pull it about.
      if (!c.fadeStarted) {
        ASSERT_EQ(level.bloom->threshold, SCENE_THRESHOLD) << "frame " << i;
      }
    }
    EXPECT_EQ(level.bloom->intensity, SCENE_INTENSITY);
    EXPECT_EQ(level.bloom->threshold, SCENE_THRESHOLD);
  }
}

// The fail fade and two pickup flashes drive the one bloom without coordination; each puts back the
// values it found when it began: the fade what it read at its start, a sphere what it read at its own.
TEST(LevelFail, TheFailFadeAndPickupFlashesEachRestoreTheBloomTheyFound) {
  FailLevel level;
  level.RunUntilEmpty();
  level.f.RunFor(0.5);
  level.Collect(0);  // a flash in the grace second, still settling back when the fade starts
  EXPECT_EQ(level.bloom->intensity, 0.5f);
  ASSERT_TRUE(level.RunUntilFadeStarts());
  // What the fade read in this frame; its first step changes nothing.
  const float found = level.bloom->intensity;
  EXPECT_GT(found, 0.5f);
  EXPECT_LT(found, SCENE_INTENSITY);
  ASSERT_TRUE(level.RunUntilFrozen());
  level.fuel->consumptionRate = 1.0f;

  level.offer->RequestRevive();
  level.f.Step();
  ASSERT_EQ(Time::TimeScale(), 1.0f);
  level.f.RunFor(0.2);
  level.Collect(1);  // a second flash while the revive's glow settles
  EXPECT_EQ(level.bloom->intensity, 0.5f);
  for (int i = 0; i < 600 && level.bloom->threshold != SCENE_THRESHOLD; ++i) level.f.Step();
  EXPECT_EQ(level.bloom->threshold, SCENE_THRESHOLD);
  EXPECT_EQ(level.bloom->intensity, found)
      << "the revive's end restores what the fade found, not the scene's value";

  level.f.RunFor(1.0);  // the second sphere's own end, a scaled second after its flash
  EXPECT_EQ(level.bloom->intensity, SCENE_INTENSITY) << "the sphere restores what it found at its start";
  EXPECT_EQ(level.bloom->threshold, SCENE_THRESHOLD);
}

TEST(LevelFailReload, WithoutTheFailMenuAnEmptyTankReloadsTheLevelAtOnceAtTimeScaleOne) {
  struct Load {
    std::string name;
    float timeScale;
  };
  std::vector<Load> loads;
  testing_support::GameFixture f;
  const std::string path = testing_support::ScratchFile("quick_fail", R"({"name": "QuickFail", "objects": [
    {"name": "Platform", "tag": "TakeOffPlatform"},
    {"name": "Aeroplane", "tag": "Player", "components": [
      {"type": "TakeOffPublisher"}, {"type": "FuelController", "consumptionRate": 100}]},
    {"name": "LevelFail", "components": [{"type": "LevelFailController", "showLevelFailMenu": false}]}
  ]})");
  f.Engine().SetSceneList({{"QuickFail", path}});
  std::string error;
  ASSERT_TRUE(f.Engine().LoadSceneNow(0, error)) << error;
  f.Engine().AddSceneLoadedListener([&loads](engine::Scene& s) {
    loads.push_back({s.Name(), Time::TimeScale()});
  });
  f.Step();

  engine::Scene* before = engine::SceneManager::ActiveScene();
  auto* fuel = before->FindObjectOfType<Zephra::FuelController>();
  engine::Collision leave;
  leave.other = before->FindByPath("/Platform");
  engine::Lifecycle::SendCollisionEnd(*before->FindObjectOfType<Zephra::TakeOffPublisher>(), leave);
  Time::TimeScale(0.5f);  // failing from a slowed game
  for (int i = 0; i < 1000 && loads.empty(); ++i) {
    ASSERT_GT(fuel->fuelAmount(), 0.0f) << "the reload comes in the frame the tank runs empty";
    f.Step();
  }
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].name, "QuickFail");
  EXPECT_EQ(loads[0].timeScale, 1.0f);
  EXPECT_NE(engine::SceneManager::ActiveScene(), before);
}
