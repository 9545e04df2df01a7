// Progress and completion driven by real sphere collections: the counter found by name, the real-time
// slow motion over time scale, physics step, glow and music, the reload, and fade-outs side by side.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/bloom.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/events/tags.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/game_progress_tracker.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch_file.h"

using engine::Time;

namespace {

// A level as its scene file holds it: the counter's widgets disabled and left for the tracker to find
// by name, three spheres out of the aeroplane's way, glow, gameplay music and the completion reload.
const char* const LEVEL = R"({
  "name": "ProgressLevel",
  "objects": [
    {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Bloom"}]},
    {"name": "Music", "components": [{"type": "MusicController", "gameplay": "/Music/Gameplay#AudioSource"}],
     "children": [{"name": "Gameplay", "components": [{"type": "AudioSource", "playOnCreate": false}]}]},
    {"name": "Aeroplane", "tag": "Player", "components": [{"type": "SphereCollider"}]},
    {"name": "Pickup0", "transform": {"position": [200, 0, 0]},
     "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PickupSphere"}]},
    {"name": "Pickup1", "transform": {"position": [400, 0, 0]},
     "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PickupSphere"}]},
    {"name": "Pickup2", "transform": {"position": [600, 0, 0]},
     "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PickupSphere"}]},
    {"name": "Hud", "children": [
      {"name": "PickupIcon", "components": [{"type": "Image", "enabled": false}]},
      {"name": "PickupsCurrent", "components": [{"type": "Text", "text": "0", "enabled": false}]},
      {"name": "PickupsTotal", "components": [{"type": "Text", "text": "?", "enabled": false}]}
    ]},
    {"name": "Progress", "components": [{"type": "GameProgressTracker"}, {"type": "LevelCompleteController"}]}
  ]
})";

struct Load {
  std::string name;
  double realTime;
  float timeScale;
  float fixedDeltaTime;
};

template <class T>
T* Find(const char* path) {
  engine::SceneObject* o = engine::SceneManager::ActiveScene()->FindByPath(path);
  return o ? o->GetComponent<T>() : nullptr;
}

void Collect(int i) {
  const std::string path = "/Pickup" + std::to_string(i);
  engine::Lifecycle::SendTriggerEnter(*Find<Zephra::PickupSphere>(path.c_str()),
                                      *Find<engine::Collider>("/Aeroplane"));
}

}  // namespace

TEST(GameProgressTracker, CountsToTheTotalThenSlowsOutInRealTimeAndReloadsTheLevel) {
  struct Case {
    const char* name;
    double dt;
  };
  for (const Case& c : {Case{"60 frames a second", 1.0 / 60.0}, Case{"20 frames a second", 1.0 / 20.0}}) {
    SCOPED_TRACE(c.name);
    std::vector<Load> loads;
    testing_support::GameFixture f;
    const std::string path = testing_support::ScratchFile("progress_level", LEVEL);
    f.Engine().SetSceneList({{"ProgressLevel", path}});
    std::string error;
    ASSERT_TRUE(f.Engine().LoadSceneNow(0, error)) << error;
    f.Engine().AddSceneLoadedListener([&loads](engine::Scene& s) {
      loads.push_back({s.Name(), Time::RealtimeExact(), Time::TimeScale(), Time::FixedDeltaTime()});
    });
    f.Step(1, c.dt);
    const float fixedStep = Time::FixedDeltaTime();

    auto* icon = Find<engine::Image>("/Hud/PickupIcon");
    auto* current = Find<engine::Text>("/Hud/PickupsCurrent");
    auto* total = Find<engine::Text>("/Hud/PickupsTotal");
    auto* bloom = Find<engine::Bloom>("/Main Camera");
    auto* music = Find<engine::AudioSource>("/Music/Gameplay");
    const float startThreshold = bloom->threshold;
    EXPECT_EQ(total->text, "3");
    EXPECT_EQ(current->text, "0");
    EXPECT_FALSE(icon->Enabled() || current->Enabled() || total->Enabled())
        << "hidden until the first sphere";

    Collect(0);
    EXPECT_EQ(current->text, "1");
    for (engine::Graphic* g : std::vector<engine::Graphic*>{icon, current, total}) {
      EXPECT_TRUE(g->Enabled());
      EXPECT_EQ(g->GetRenderAlpha(), 0.0f);
    }
    f.RunFor(2.5, c.dt);
    EXPECT_NEAR(current->GetRenderAlpha(), 0.5f, 0.03f) << "five scaled seconds to show";
    f.RunFor(2.6, c.dt);
    EXPECT_EQ(icon->GetRenderAlpha(), 1.0f);
    Collect(1);
    EXPECT_EQ(current->text, "2");
    EXPECT_EQ(total->GetRenderAlpha(), 1.0f) << "later spheres only update the count";
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    Collect(2);
    EXPECT_EQ(current->text, "3");
    const double completedAt = Time::RealtimeExact();
    float lowest = 1.0f;
    bool checkedMidway = false;
    // The reload destroys the scene: read the effects each frame while they still exist.
    float intensity = 0.0f, threshold = 0.0f, volume = 1.0f;
    for (int i = 0; i < 2000 && loads.empty(); ++i) {
      intensity = bloom->intensity;
      threshold = bloom->threshold;
      volume = music->Volume();
      ASSERT_FLOAT_EQ(Time::FixedDeltaTime(), fixedStep * Time::TimeScale()) << "the step scales with time";
      ASSERT_LE(Time::TimeScale(), lowest);
      lowest = Time::TimeScale();
      if (!checkedMidway && Time::RealtimeExact() - completedAt >= 2.3 - 1e-9) {
        checkedMidway = true;
        // e^(-t/2) of real time; timed by the slowing scaled clock it would still be near 0.5.
        EXPECT_NEAR(Time::TimeScale(), std::exp(-1.15), 0.03);
      }
      f.Step(1, c.dt);
    }
    EXPECT_TRUE(checkedMidway);
    EXPECT_NEAR(lowest, 0.1f, 0.01f);
    // Flared before the reload; the last sphere's own flash and its restore a scaled second later pull
    // on the intensity meanwhile, the threshold is the slow motion's alone.
    EXPECT_GT(intensity, 2.0f);
    EXPECT_NEAR(threshold, 0.1f * startThreshold, 0.005f);
    EXPECT_LT(volume, 0.12f);

    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].name, "ProgressLevel");
    EXPECT_NEAR(loads[0].realTime - completedAt, 2.0 * std::log(10.0), 0.15);
    EXPECT_EQ(loads[0].timeScale, 1.0f);
    EXPECT_EQ(loads[0].fixedDeltaTime, fixedStep) << "the step it found, back before the reload";
    f.Step(1, c.dt);
    auto* fresh = engine::SceneManager::ActiveScene()->FindObjectOfType<Zephra::GameProgressTracker>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->NumPickupsCollected(), 0);
    EXPECT_EQ(fresh->NumPickupsTotal(), 3);
  }
}

// Without counter widgets, glow, music or a completion controller, counting and completion still work
// and play goes on. A sphere made after the first frame is not in the total, so its collection starts
// a second fade-out beside the first; both share the physics step found before either began.
TEST(GameProgressTracker, FadeOutsSideBySideEndWithTheStepFoundBeforeTheFirstAndPlayGoesOn) {
  testing_support::GameFixture f;
  engine::Scene& scene = f.NewScene("Bare");
  engine::SceneObject* aeroplane = scene.CreateObject("Aeroplane");
  aeroplane->Tag(Zephra::Tags::Player);
  auto* body = aeroplane->AddComponent<engine::SphereCollider>();
  auto MakeSphere = [&scene](const char* name) {
    engine::SceneObject* s = scene.CreateObject(name);
    s->AddComponent<engine::SphereCollider>()->isTrigger = true;
    return s->AddComponent<Zephra::PickupSphere>();
  };
  Zephra::PickupSphere* first = MakeSphere("Pickup0");
  auto* tracker = scene.CreateObject("Progress")->AddComponent<Zephra::GameProgressTracker>();
  Time::FixedDeltaTime(0.01f);  // the scene's own step, not the default
  engine::Scene& live = f.Start();
  f.Step();
  Zephra::PickupSphere* late = MakeSphere("Late");
  f.Step();
  EXPECT_EQ(tracker->NumPickupsTotal(), 1);

  engine::Lifecycle::SendTriggerEnter(*first, *body);
  f.RunFor(1.0);
  const float scaleAtSecond = Time::TimeScale();
  ASSERT_LT(scaleAtSecond, 0.7f);
  engine::Lifecycle::SendTriggerEnter(*late, *body);
  EXPECT_EQ(tracker->NumPickupsCollected(), 2);

  // The first ends after about 4.6 s and puts time back to 1; the second at once slows it again.
  float previous = Time::TimeScale();
  int jumps = 0;
  for (int i = 0; i < 1000 && !(Time::TimeScale() == 1.0f && Time::FixedDeltaTime() == 0.01f); ++i) {
    f.Step();
    if (Time::TimeScale() > previous + 0.5f) ++jumps;
    ASSERT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f * Time::TimeScale()) << "frame " << i;
    previous = Time::TimeScale();
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.01f);

  f.RunFor(1.0);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.01f);
  EXPECT_EQ(engine::SceneManager::ActiveScene(), &live) << "no completion controller: no reload";
}
