// The last sphere shows the level's time and the best so far; a best is stored per level at once,
// and only when beaten.
#include "gameplay/level/level_cleared_panel.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "game/content/audio_library.h"
#include "gameplay/events/ui_events_publisher.h"
#include "tests/support/game_fixture.h"
#include "tests/support/zephra_binary_fixture.h"

using Zephra::LevelClearedPanel;

namespace {

std::string FixtureText() {
  return testing_support::ReadAll(testing_support::SCENARIOS + "level_fixture.json");
}

struct Cleared {
  bool shown = false;
  float seconds = 0.0f;
  float alpha = 0.0f;
  std::string time, best;
};

// The small level (three spheres straight ahead of the deck, flown hands-off) at scene index `index`
// (level 1 of the list by default; -1 is a scene from outside it). `storedBest` > 0 is the best stored
// before the flight (the fixture starts with an empty store).
Cleared FlyTheFixture(float storedBest = 0.0f, int index = 1) {
  testing_support::GameFixture f;
  if (storedBest > 0.0f) engine::Prefs::SetFloat("LevelBestTime1", storedBest);
  game::AudioLibrary::RegisterAll();  // the fixture's music; kept once registered
  engine::Scene& scene = f.LoadText(FixtureText());
  scene.Index(index);
  engine::SceneObject* panelObject = scene.CreateObject("LevelCleared", scene.FindByPath("/Canvas"));
  panelObject->SetActive(false);
  auto* group = panelObject->AddComponent<engine::UIGroup>();
  auto* time = scene.CreateObject("Time", panelObject)->AddComponent<engine::Text>();
  auto* best = scene.CreateObject("Best", panelObject)->AddComponent<engine::Text>();
  auto* panel = scene.FindByPath("/Level")->AddComponent<LevelClearedPanel>();
  panel->panel = group;
  panel->timeText = time;
  panel->bestText = best;
  f.Start();
  f.RunFor(1.0);
  scene.FindObjectOfType<Zephra::UIEventsPublisher>()->PublishPlay();
  for (int i = 0; i < 60 * 60 && !panel->Shown(); ++i) f.Step();
  Cleared c{panel->Shown(), panel->LevelSeconds(), 0.0f, time->text, best->text};
  f.RunFor(0.5);  // real time: the slow motion does not hold the fade
  c.alpha = group->Alpha();
  return c;
}

}  // namespace

TEST(LevelClearedPanel, ShowsTheTimeAndKeepsTheBestPerLevel) {
  const Cleared first = FlyTheFixture();
  ASSERT_TRUE(first.shown) << "the third sphere clears the level";
  EXPECT_GT(first.seconds, 3.0f);
  EXPECT_LT(first.seconds, 40.0f);
  EXPECT_EQ(first.time, "Time " + LevelClearedPanel::FormatTime(first.seconds));
  EXPECT_EQ(first.best, "Best time set");
  EXPECT_EQ(first.alpha, 1.0f);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("LevelBestTime1"), first.seconds);

  // A best nobody can beat stays, and is shown.
  const Cleared slower = FlyTheFixture(1.0f);
  EXPECT_EQ(slower.best, "Best 0:01.0");
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("LevelBestTime1"), 1.0f);

  // A slower best is beaten and replaced.
  const Cleared faster = FlyTheFixture(600.0f);
  EXPECT_EQ(faster.best, "New best! (was 10:00.0)");
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("LevelBestTime1"), faster.seconds);

  // A scene from outside the list shows its time but claims no best, for it stores none.
  const Cleared unlisted = FlyTheFixture(0.0f, -1);
  ASSERT_TRUE(unlisted.shown);
  EXPECT_EQ(unlisted.time, "Time " + LevelClearedPanel::FormatTime(unlisted.seconds));
  EXPECT_EQ(unlisted.best, "");
  EXPECT_FALSE(engine::Prefs::HasKey("LevelBestTime-1"));
}

TEST(LevelClearedPanel, FormatsMinutesSecondsAndTenths) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0:00.0"}, {9.96f, "0:10.0"}, {65.25f, "1:05.3"}, {600.0f, "10:00.0"}, {-1.0f, "-:--.-"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(LevelClearedPanel::FormatTime(seconds), text) << seconds;
}
