// UI-group fades in real time, the cross-fade between two groups, and the image fade-in on play.
#include "gameplay/ui/fader.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/ui/cross_fade_ui_groups.h"
#include "gameplay/ui/fade_in_on_start.h"
#include "tests/support/game_fixture.h"

using engine::UIGroup;
using testing_support::GameFixture;
using Zephra::Fader;

namespace {

// A power of two, so real time and alpha steps add up exactly.
constexpr double DT = 0.125;

// The scene owns the group, so the returned pointer is good only while its object lives. Alpha is
// written before the scene starts, which fixes the value a later fade begins from.
UIGroup* MakeGroup(engine::Scene& scene, const char* name, float alpha,
                   engine::SceneObject* parent = nullptr) {
  auto* group = scene.CreateObject(name, parent)->AddComponent<UIGroup>();
  group->Alpha(alpha);
  return group;
}

}  // namespace

// Every case runs at time scale 0: the fades measure real time, so a paused game does not hold them.
TEST(Fader, FadesInRealTimeAndCallsBackOnceOnTheFrameAfterTheBound) {
  struct Case {
    bool fadeIn;
    float from, speed;
    int framesToBound;  // -1: never reaches it
    float alphaAfterTwoFrames;
  };
  // framesToBound is the distance to the bound divided by speed times DT, rounded up. Row one
  // covers 1 at 0.125 a frame, so 8 frames; row two covers 1 at 0.25, so 4; row three covers 0.5
  // at 0.375, so 2, with the sum of 1.25 cut to 1.
  const Case cases[] = {
      {true, 0.0f, 1.0f, 8, 0.25f},
      {false, 1.0f, 2.0f, 4, 0.5f},
      {true, 0.5f, 3.0f, 2, 1.0f},  // overshoot: the group keeps the bound, which ends the fade
      {true, 0.25f, 0.0f, -1, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fadeIn " << c.fadeIn << " from " << c.from << " speed " << c.speed);
    // Declared ahead of the fixture so that it is destroyed after it: the callback holds it by
    // reference, and the zero-speed fade is still running when the fixture goes.
    int completions = 0;
    GameFixture f;
    engine::Scene& scene = f.NewScene();
    // The host just lends a component for the routines to run on. Its object has no image, and its
    // own fade plays no part here.
    auto* host = scene.CreateObject("Host")->AddComponent<Zephra::FadeInOnStart>();
    UIGroup* group = MakeGroup(scene, "Group", c.from);
    f.Start();
    f.Step(1, DT);
    // With scaled time standing still, a change of alpha can come only from real time.
    engine::Time::TimeScale(0.0f);

    Fader::FadeAlpha(*host, *group, c.fadeIn, c.speed, [&] { ++completions; });
    EXPECT_EQ(group->Alpha(), c.from) << "the first step measures from a moment earlier in the same frame";
    f.Step(2, DT);
    EXPECT_FLOAT_EQ(group->Alpha(), c.alphaAfterTwoFrames);
    if (c.framesToBound < 0) {
      f.Step(200, DT);
      EXPECT_EQ(group->Alpha(), c.from);
      EXPECT_EQ(completions, 0);
      EXPECT_EQ(f.Engine().Routines().Count(host), 1u) << "runs until its host stops it";
      // The end checks below do not apply to this row, and a framesToBound of -1 would give them a
      // negative step count.
      continue;
    }
    // Two frames have already run. Row three therefore steps zero frames here and must be at its
    // bound already.
    f.Step(c.framesToBound - 2, DT);
    EXPECT_EQ(group->Alpha(), c.fadeIn ? 1.0f : 0.0f);
    EXPECT_EQ(completions, 0) << "the end test comes at the start of the next step";
    f.Step(1, DT);
    EXPECT_EQ(completions, 1);
    // Twenty spare frames would show a second callback or a routine that failed to end.
    f.Step(20, DT);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(f.Engine().Routines().Count(host), 0u);
  }
}

TEST(Fader, AGroupAtItsBoundCompletesInsideTheCallAndAnInactiveGroupIsNotFadedAtAll) {
  int completions = 0;
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  auto* host = scene.CreateObject("Host")->AddComponent<Zephra::FadeInOnStart>();
  UIGroup* shown = MakeGroup(scene, "Shown", 1.0f);
  UIGroup* hidden = MakeGroup(scene, "Hidden", 1.0f);
  engine::SceneObject* closedParent = scene.CreateObject("Closed");
  UIGroup* underClosed = MakeGroup(scene, "UnderClosed", 0.0f, closedParent);
  f.Start();
  // One group is closed by its own flag and the other through its parent, so the two cases below
  // can tell which flag the fade looks at.
  hidden->Owner().SetActive(false);
  closedParent->SetActive(false);

  Fader::FadeAlpha(*host, *shown, true, 1.0f, [&] { ++completions; });
  EXPECT_EQ(completions, 1) << "already at 1: done before FadeAlpha returns";
  EXPECT_EQ(shown->Alpha(), 1.0f);

  Fader::FadeAlpha(*host, *hidden, false, 1.0f, [&] { ++completions; });
  f.Step(20, DT);
  EXPECT_EQ(hidden->Alpha(), 1.0f);
  EXPECT_EQ(completions, 1) << "the group's own object is inactive: nothing starts, nothing calls back";

  // The callback is empty. Four frames at 0.125 leave the fade half way, short of the end where a
  // callback would be due.
  Fader::FadeAlpha(*host, *underClosed, true, 1.0f, {});
  f.Step(4, DT);
  EXPECT_FLOAT_EQ(underClosed->Alpha(), 0.5f) << "only the group's own flag counts, not its parents'";

  // The group is still inactive and still at 1, so this fade-in has no distance to cover and ends
  // inside StartRoutine, taking the count from 1 to 2.
  host->StartRoutine(Fader::FadeAlpha(*hidden, true, 1.0f, [&] { ++completions; }));
  EXPECT_EQ(completions, 2) << "the routine-returning form makes no active check";
}

TEST(Fader, AStoppedFadeOrOneWhoseGroupIsDestroyedNeverCallsBack) {
  int completions = 0;
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  auto* host = scene.CreateObject("Host")->AddComponent<Zephra::FadeInOnStart>();
  UIGroup* stopped = MakeGroup(scene, "Stopped", 0.0f);
  UIGroup* doomed = MakeGroup(scene, "Doomed", 1.0f);
  f.Start();

  Fader::FadeAlpha(*host, *stopped, true, 1.0f, [&] { ++completions; });
  Fader::FadeAlpha(*host, *doomed, false, 1.0f, [&] { ++completions; });
  // Four frames bring both groups to 0.5, so each fade is cut off half way and neither is near its
  // callback.
  f.Step(4, DT);
  engine::Destroy(&doomed->Owner());
  // The doomed group's routine has to notice that its target is gone, while the other fade moves
  // on to 0.625.
  f.Step(1, DT);
  host->Owner().SetActive(false);  // the host stops running its routines
  const float heldAt = stopped->Alpha();
  host->Owner().SetActive(true);
  // The remaining 0.375 would take three frames, so a fade that resumed with the reactivated host
  // would finish and call back well within these twenty.
  f.Step(20, DT);
  EXPECT_EQ(stopped->Alpha(), heldAt);
  EXPECT_EQ(completions, 0);
}

TEST(CrossFadeUIGroups, FadesOneGroupIntoTheOtherAndDeactivatesTheFadedOutObject) {
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  UIGroup* pauseMenu = MakeGroup(scene, "PauseMenu", 1.0f);
  // An odd starting alpha, neither 0 nor 1, shows that Activate resets the incoming group instead
  // of fading on from where it stood.
  UIGroup* settings = MakeGroup(scene, "Settings", 0.6f);
  // The back button sits inside the menu it fades out, as a scene usually has it.
  auto* cross = scene.CreateObject("Back", &pauseMenu->Owner())->AddComponent<Zephra::CrossFadeUIGroups>();
  cross->fromGroup = pauseMenu;
  cross->toGroup = settings;
  cross->speed = 2.0f;
  // Both flags start false so the checks can tell the one Activate sets from the one it leaves.
  settings->interactable = false;
  settings->blocksRaycasts = false;
  f.Start();
  settings->Owner().SetActive(false);
  engine::Time::TimeScale(0.0f);

  cross->Activate();
  EXPECT_TRUE(settings->Owner().ActiveSelf());
  EXPECT_EQ(settings->Alpha(), 0.0f);
  EXPECT_TRUE(settings->interactable);
  EXPECT_FALSE(pauseMenu->interactable);
  EXPECT_FALSE(settings->blocksRaycasts) << "blocks-raycasts is left alone";
  // At speed 2 each frame moves alpha by 0.25, so the two groups meet at 0.5 here and reach their
  // bounds two frames later.
  f.Step(2, DT);
  EXPECT_FLOAT_EQ(pauseMenu->Alpha(), 0.5f);
  EXPECT_FLOAT_EQ(settings->Alpha(), 0.5f);
  f.Step(2, DT);
  EXPECT_TRUE(pauseMenu->Owner().ActiveSelf()) << "deactivated on the frame after its alpha reached 0";
  f.Step(1, DT);
  // The component's own object is a child of this one and goes inactive with it, so the incoming
  // fade must not depend on that object staying active.
  EXPECT_FALSE(pauseMenu->Owner().ActiveSelf());
  EXPECT_EQ(settings->Alpha(), 1.0f);
  f.Step(5, DT);

  // Back again with the settings hosting: the panel already transparent goes at once.
  auto* back = scene.CreateObject("Return")->AddComponent<Zephra::CrossFadeUIGroups>();
  back->fromGroup = settings;
  back->toGroup = pauseMenu;
  // Puts the outgoing group at its bound beforehand, so its fade completes, and its object is
  // deactivated, before Activate returns.
  settings->Alpha(0.0f);
  back->Activate();
  EXPECT_FALSE(settings->Owner().ActiveSelf()) << "fromGroup at 0 is deactivated during Activate";
  EXPECT_TRUE(pauseMenu->Owner().ActiveSelf());
  // Speed is left at its default here. Ten frames are 1.25 s of real time, so a full fade fits if
  // that default is at least 0.8.
  f.Step(10, DT);
  EXPECT_EQ(pauseMenu->Alpha(), 1.0f);
}

TEST(FadeInOnStart, FadesItsImageInOverScaledTimeWhenPlayIsPressed) {
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  auto* publisher = scene.CreateObject("Menu")->AddComponent<Zephra::UIEventsPublisher>();
  engine::SceneObject* hint = scene.CreateObject("Hint");
  auto* hintImage = hint->AddComponent<engine::Image>();
  auto* hintFade = hint->AddComponent<Zephra::FadeInOnStart>();
  hintFade->duration = 2.0f;
  engine::SceneObject* quiet = scene.CreateObject("Quiet");
  auto* quietImage = quiet->AddComponent<engine::Image>();
  quiet->AddComponent<Zephra::FadeInOnStart>()->listenToPlayEvent = false;
  auto* bare = scene.CreateObject("Bare")->AddComponent<Zephra::FadeInOnStart>();
  // Both images are switched off before the start, so an image found enabled later was enabled by
  // a fade.
  hintImage->Enabled(false);
  quietImage->Enabled(false);
  f.Start();
  f.Step(1, DT);
  // The two subscribers are the hint and the bare object; the quiet one opted out before the scene
  // started.
  EXPECT_EQ(Zephra::UIEventsPublisher::OnPlayEvent.SubscriberCount(), 2u);

  publisher->PublishPlay();
  EXPECT_TRUE(hintImage->Enabled());
  EXPECT_EQ(hintImage->GetRenderAlpha(), 0.0f);
  // Eight frames are one second, half of the two-second duration.
  f.Step(8, DT);
  EXPECT_FLOAT_EQ(hintImage->GetRenderAlpha(), 0.5f);
  engine::Time::TimeScale(0.0f);
  f.Step(8, DT);
  EXPECT_FLOAT_EQ(hintImage->GetRenderAlpha(), 0.5f) << "the image's own tween runs in scaled time";
  engine::Time::TimeScale(1.0f);
  f.Step(8, DT);
  EXPECT_EQ(hintImage->GetRenderAlpha(), 1.0f);

  EXPECT_FALSE(quietImage->Enabled()) << "not listening: untouched until FadeIn is called";
  EXPECT_EQ(quietImage->GetRenderAlpha(), 1.0f);
  bare->FadeIn();  // no image on its object: nothing happens

  engine::Destroy(hint);
  engine::Destroy(&bare->Owner());
  // The count is read after a frame has passed, giving the destruction time to take effect. The
  // event is shared through the class, so a subscription left behind would outlast this scene.
  f.Step(1, DT);
  EXPECT_EQ(Zephra::UIEventsPublisher::OnPlayEvent.SubscriberCount(), 0u) << "withdrawn on destruction";
}
