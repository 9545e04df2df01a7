// The main menu's build-up over scaled time when the scene starts, and its fade-out when play is pressed.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/ui/menu_fade_in_controller.h"
#include "gameplay/ui/menu_fade_out_controller.h"
#include "tests/support/game_fixture.h"

using engine::Image;
using engine::UIGroup;
using testing_support::GameFixture;

namespace {

constexpr double DT = 0.125;

// The menu as a level scene holds it; the controllers sit beside it and find it by name.
struct Menu {
  explicit Menu(engine::Scene& scene) {
    root = scene.CreateObject("MainMenu");
    logo = scene.CreateObject("Logo", root)->AddComponent<Image>();
    play = scene.CreateObject("Play", root)->AddComponent<UIGroup>();
    controls = scene.CreateObject("Controls", root)->AddComponent<UIGroup>();
    instructions = scene.CreateObject("Instructions", root)->AddComponent<Image>();
    engine::SceneObject* controllers = scene.CreateObject("MenuControllers");
    publisher = controllers->AddComponent<Zephra::UIEventsPublisher>();
    fadeIn = controllers->AddComponent<Zephra::MenuFadeInController>();
    fadeIn->playButton = play;
    fadeIn->controlsButton = controls;
    fadeIn->gameLogoImage = logo;
    fadeIn->instructionsImage = instructions;
    fadeOut = controllers->AddComponent<Zephra::MenuFadeOutController>();
    fadeOut->playButton = play;
    fadeOut->controlsButton = controls;
    fadeOut->gameLogoImage = logo;
    fadeOut->instructionsImage = instructions;
  }
  engine::SceneObject* root;
  Image* logo;
  UIGroup* play;
  UIGroup* controls;
  Image* instructions;
  Zephra::UIEventsPublisher* publisher;
  Zephra::MenuFadeInController* fadeIn;
  Zephra::MenuFadeOutController* fadeOut;
};

// Steps until `seconds` of scaled time have passed since the first frame.
void RunToScaled(GameFixture& f, double seconds) {
  while (engine::Time::TimeExact() < seconds - 1e-9) f.Step(1, DT);
}

}  // namespace

TEST(MenuFadeInController, BuildsTheMenuUpOverSixSecondsOfScaledTime) {
  GameFixture f;
  Menu menu(f.NewScene());
  f.Start();
  engine::Time::TimeScale(0.5f);  // the build-up follows scaled time: 6 s of it take 12 s here
  f.Step(1, DT);                  // the routine starts in this frame, at scaled time 0.0625
  EXPECT_EQ(menu.fadeIn->mainMenu.Get(), menu.root) << "found by name and kept for the level start";

  // Frame times at 1/16 s of scaled time per frame; every event lands 1/16 s after its nominal time.
  struct Moment {
    double at;  // scaled seconds
    bool logo, playClickable, controlsClickable, instructions;
    float logoAlpha;
  };
  const Moment timeline[] = {
      {0.5, false, false, false, false, 1.0f},
      {3.0, false, false, false, false, 1.0f},
      {3.25, true, false, false, false, 0.0625f},
      {5.0, true, false, false, false, 1.9375f / 3.0f},
      {5.25, true, true, false, false, 2.1875f / 3.0f},
      {5.75, true, true, true, false, 2.6875f / 3.0f},
      {6.25, true, true, true, true, 1.0f},
  };
  for (const Moment& m : timeline) {
    RunToScaled(f, m.at);
    SCOPED_TRACE(testing::Message() << "at " << m.at << " s");
    EXPECT_EQ(menu.logo->Enabled(), m.logo);
    EXPECT_NEAR(menu.logo->GetRenderAlpha(), m.logoAlpha, 1e-5f) << "a 3 s tween in scaled time";
    EXPECT_EQ(menu.play->interactable, m.playClickable);
    EXPECT_EQ(menu.controls->interactable, m.controlsClickable);
    EXPECT_EQ(menu.instructions->Enabled(), m.instructions);
    if (!m.playClickable) {
      EXPECT_EQ(menu.play->Alpha(), 0.0f);
    }
    if (m.playClickable && !m.controlsClickable) {
      EXPECT_GT(menu.play->Alpha(), 0.0f);
      EXPECT_LT(menu.play->Alpha(), 1.0f) << "clickable while still fading in";
    }
  }

  RunToScaled(f, 12.0);
  EXPECT_EQ(menu.logo->GetRenderAlpha(), 1.0f);
  EXPECT_EQ(menu.instructions->GetRenderAlpha(), 1.0f);
  EXPECT_EQ(menu.play->Alpha(), 1.0f);
  EXPECT_EQ(menu.controls->Alpha(), 1.0f);
}

TEST(MenuFadeInController, AMenuWithOnlyAPlayButtonSkipsTheOtherWaits) {
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  engine::SceneObject* root = scene.CreateObject("MainMenu");
  auto* play = scene.CreateObject("Play", root)->AddComponent<UIGroup>();
  auto* fadeIn = scene.CreateObject("Controller")->AddComponent<Zephra::MenuFadeInController>();
  fadeIn->playButton = play;
  f.Start();
  f.Step(1, DT);
  RunToScaled(f, 2.9);
  EXPECT_FALSE(play->interactable);
  RunToScaled(f, 3.2);
  EXPECT_TRUE(play->interactable) << "no logo: no 2 s wait before the play button";
  RunToScaled(f, 3.4);
  EXPECT_EQ(f.Engine().Routines().Count(fadeIn), 2u) << "the build-up and the button's fade";
  RunToScaled(f, 3.7);
  EXPECT_EQ(f.Engine().Routines().Count(fadeIn), 1u) << "the build-up ended 0.5 s after the button";
}

TEST(MenuFadeInController, WithoutAMainMenuLogsAndTouchesNothing) {
  engine::LogCapture log;
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  auto* play = scene.CreateObject("Play")->AddComponent<UIGroup>();
  play->Alpha(0.4f);
  auto* fadeIn = scene.CreateObject("Controller")->AddComponent<Zephra::MenuFadeInController>();
  fadeIn->playButton = play;
  f.Start();
  f.Step(1, DT);
  RunToScaled(f, 8.0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find MainMenu object in the scene."));
  EXPECT_EQ(play->Alpha(), 0.4f);
  EXPECT_TRUE(play->interactable);
}

TEST(MenuFadeOutController, FadesEachPieceOutAtItsOwnPaceWhenPlayIsPressed) {
  GameFixture f;
  Menu menu(f.NewScene());
  f.Start();
  f.Step(1, DT);
  RunToScaled(f, 10.0);  // fully built
  ASSERT_EQ(menu.play->Alpha(), 1.0f);

  menu.publisher->PublishPlay();
  EXPECT_FALSE(menu.play->interactable) << "the play control goes dead on the first raise";
  EXPECT_FALSE(menu.controls->interactable);

  f.Step(4, DT);                                   // half a second, real and scaled alike
  EXPECT_FLOAT_EQ(menu.play->Alpha(), 0.5f);       // speed 1
  EXPECT_FLOAT_EQ(menu.controls->Alpha(), 0.25f);  // speed 1.5
  EXPECT_NEAR(menu.logo->GetRenderAlpha(), 1.0f - 0.5f / 3.0f, 1e-5f);
  EXPECT_NEAR(menu.instructions->GetRenderAlpha(), 0.75f, 1e-5f);

  // Paused: the group fades go on in real time, the image tweens hold in scaled time.
  engine::Time::TimeScale(0.0f);
  f.Step(4, DT);
  EXPECT_EQ(menu.play->Alpha(), 0.0f);
  EXPECT_EQ(menu.controls->Alpha(), 0.0f);
  EXPECT_NEAR(menu.instructions->GetRenderAlpha(), 0.75f, 1e-5f);
  engine::Time::TimeScale(1.0f);
  f.Step(24, DT);
  EXPECT_EQ(menu.logo->GetRenderAlpha(), 0.0f);
  EXPECT_EQ(menu.instructions->GetRenderAlpha(), 0.0f);
  EXPECT_EQ(f.Engine().Routines().Count(menu.fadeOut), 0u);

  menu.publisher->PublishPlay();  // the buttons are transparent already: their fades end at once
  EXPECT_EQ(f.Engine().Routines().Count(menu.fadeOut), 0u);
}
