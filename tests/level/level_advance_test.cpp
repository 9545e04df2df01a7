// The completion path of a shipped level: the slow motion hands over to the progression bindings,
// which unlock and open the next level; every way out of the slow motion leaves time running normally.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch_file.h"

using engine::SceneManager;
using engine::Time;

namespace {

// Two spheres, the tracker, the advancing controller bound to the level's `test`, and a selection
// loader for the "leave during the slow motion" case.
std::string Level(const std::string& name) {
  return R"({"name": ")" + name + R"(", "objects": [
    {"name": "Aeroplane", "tag": "Player", "components": [{"type": "SphereCollider"}]},
    {"name": "Pickup0", "transform": {"position": [200, 0, 0]},
     "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PickupSphere"}]},
    {"name": "Pickup1", "transform": {"position": [400, 0, 0]},
     "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "PickupSphere"}]},
    {"name": "Level", "components": [
      {"type": "GameProgressTracker"}, {"type": "test"}, {"type": "LevelManager"},
      {"type": "LevelAdvanceController", "onLevelCleared": [{"target": "/Level#test", "call": "LevelClear"}]}]}
  ]})";
}

void UseLevels(testing_support::GameFixture& f) {
  std::vector<engine::SceneEntry> entries;
  for (int i = 0; i <= 3; ++i) {
    const std::string name = i == 0 ? "LevelSelect" : "Level" + std::to_string(i);
    entries.push_back({name, testing_support::ScratchFile(
                                 "advance_" + std::to_string(i),
                                 i == 0 ? R"({"name": "LevelSelect", "objects": []})" : Level(name))});
  }
  f.Engine().SetSceneList(std::move(entries));
}

void CollectAll() {
  engine::Scene* scene = SceneManager::ActiveScene();
  auto* plane = scene->FindByPath("/Aeroplane")->GetComponent<engine::Collider>();
  for (const char* path : {"/Pickup0", "/Pickup1"}) {
    engine::Lifecycle::SendTriggerEnter(*scene->FindByPath(path)->GetComponent<Zephra::PickupSphere>(),
                                        *plane);
  }
}

struct Arrival {
  std::string scene;
  float timeScale = 0.0f;
  float fixedDeltaTime = 0.0f;
};

}  // namespace

TEST(LevelAdvance, ACompletedLevelOpensTheNextOneWithTimeRunningNormally) {
  struct Case {
    const char* name;
    int levelReach;
    int level;
    bool leaveDuringSlowMotion;  // the player leaves for the selection half-way through
    const char* arrivesAt;
    int reachAfter;
  };
  const Case cases[] = {
      {"clearing the highest level unlocks and opens the next", 1, 1, false, "Level2", 2},
      {"the last level leads to the scene after it", 3, 3, false, "LevelSelect", 4},
      {"a replay of a cleared level starts it again", 3, 1, false, "Level1", 3},
      {"leaving during the slow motion", 1, 1, true, "LevelSelect", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Arrival> arrivals;
    testing_support::GameFixture f;
    UseLevels(f);
    if (c.level == 3) {
      // The scene after the last level: here the selection, standing in for the closing scene.
      auto list = f.Engine().SceneList();
      list.push_back(list[0]);
      f.Engine().SetSceneList(std::move(list));
    }
    engine::Prefs::SetInt("LevelReach", c.levelReach);
    std::string error;
    ASSERT_TRUE(f.Engine().LoadSceneNow(c.level, error)) << error;
    f.Step(2);
    const float fixedStep = Time::FixedDeltaTime();
    f.Engine().AddSceneLoadedListener([&arrivals](engine::Scene& s) {
      arrivals.push_back({s.Name(), Time::TimeScale(), Time::FixedDeltaTime()});
    });

    CollectAll();
    for (int i = 0; i < 600 && arrivals.empty(); ++i) {
      f.Step();
      if (c.leaveDuringSlowMotion && i == 120) {
        ASSERT_LT(Time::TimeScale(), 0.7f) << "still in the slow motion";
        SceneManager::LoadScene(0);
      }
    }
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].scene, c.arrivesAt);
    EXPECT_EQ(arrivals[0].timeScale, 1.0f);
    EXPECT_EQ(arrivals[0].fixedDeltaTime, fixedStep);
    f.Step(30);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "nothing of the old level slows the new one";
    EXPECT_EQ(Time::FixedDeltaTime(), fixedStep);
    EXPECT_EQ(engine::Prefs::GetInt("LevelReach", 1), c.reachAfter);
  }
}
