// The level start sequence: its timeline in scaled time, with and without play on start, through a
// pause; the camera move; and the scenes it cannot start.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/event_channel.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/flight/follow_camera_rig.h"
#include "engine/ui/ui_group.h"
#include "gameplay/control/airplane_user_control.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/menu_fade_in_controller.h"
#include "gameplay/ui/menu_fade_out_controller.h"
#include "gameplay/ui/pause_controller.h"
#include "tests/support/game_fixture.h"

using testing_support::GameFixture;
using Zephra::StartLevelController;

namespace {

// The tests compare the rig's speed with this exactly, so it has to differ from the 0 the rig is
// held at before play and from the 1.0 the swing test writes afterwards.
constexpr float RIG_TURN_SPEED = 2.5f;
const engine::Vector3 MENU_PIVOT{0.0f, 3.0f, -6.0f};

// The defaults give a complete level that waits for play; clearing control or rig makes a scene
// that cannot start. The tests fill it by position, so the order of the fields matters.
struct Parts {
  bool control = true;
  bool rig = true;
  bool playOnStart = false;
};

// A level as the shipped scenes hold it: the rig and the control disabled until the sequence enables
// them, the pause controller disabled until the level starts, the menu built up by name.
struct Level {
  // The scene owns all the objects made here and Level keeps plain pointers, so the fixture has to
  // be declared before the Level and outlive its use. Components and their references are set up
  // before f.Start().
  Level(GameFixture& f, Parts parts) {
    Zephra::PickupSphere::growingEnabled = false;  // process-wide; the sequence turns it on
    engine::Scene& scene = f.NewScene("Level");
    if (parts.rig) {
      engine::SceneObject* rigObject = scene.CreateObject("CameraRig");
      rig = rigObject->AddComponent<engine::FollowCameraRig>();
      rig->turnSpeed = RIG_TURN_SPEED;
      rig->Enabled(false);
    }
    // Without a rig the pivot becomes a root object, so it exists in both kinds of scene.
    pivot = scene.CreateObject("Pivot", rig ? &rig->Owner() : nullptr);
    pivot->GetTransform().LocalPosition(MENU_PIVOT);
    airplane = scene.CreateObject("Airplane");
    airplane->Tag("Player");
    if (parts.control) {
      control = airplane->AddComponent<Zephra::AirplaneUserControl>();
      control->Enabled(false);
    }
    menu = scene.CreateObject("MainMenu");
    menu->AddComponent<Zephra::MenuFadeInController>();
    engine::SceneObject* play = scene.CreateObject("Play", menu);
    publisher = play->AddComponent<Zephra::UIEventsPublisher>();
    playButton = play->AddComponent<engine::UIGroup>();
    menu->AddComponent<Zephra::MenuFadeOutController>()->playButton = playButton;
    engine::SceneObject* panel = scene.CreateObject("PausePanel");
    pause = scene.CreateObject("Pause")->AddComponent<Zephra::PauseController>();
    pause->pausePanelObject = panel;
    pause->Enabled(false);
    sphere = scene.CreateObject("Sphere")->AddComponent<Zephra::PickupSphere>();
    starter = scene.CreateObject("LevelStart")->AddComponent<StartLevelController>();
    starter->playOnStart = parts.playOnStart;
    f.Start();
    panel->SetActive(false);
  }
  // The flag is static and outlives the scene; left on, it would leak into later tests in the same
  // process.
  ~Level() { Zephra::PickupSphere::growingEnabled = false; }

  float SphereScale() const { return sphere->GetTransform().LocalScale().x; }

  // Stays null when Parts leaves the rig out, as control does; the constructor tests it to choose
  // the pivot's parent.
  engine::FollowCameraRig* rig = nullptr;
  engine::SceneObject* pivot;
  engine::SceneObject* airplane;
  Zephra::AirplaneUserControl* control = nullptr;
  engine::SceneObject* menu;
  Zephra::UIEventsPublisher* publisher;
  engine::UIGroup* playButton;
  Zephra::PauseController* pause;
  Zephra::PickupSphere* sphere;
  StartLevelController* starter;
};

struct Moment {
  double at;  // scaled seconds since play
  bool menuShown, rigEnabled, controlEnabled, growing;
};

// Without play on start: the menu fades for 3 s, the camera swings from 3 s, control at 5 s, spheres at 7 s.
const Moment TIMELINE[] = {
    {0.05, true, false, false, false}, {2.9, true, false, false, false}, {3.1, false, true, false, false},
    {4.9, false, true, false, false},  {5.1, false, true, true, false},  {6.9, false, true, true, false},
    {7.1, false, true, true, true},
};

// Steps whole frames, so it can stop up to a frame past the target, and it does not step at all if
// the target has passed. It relies on scaled time advancing: with the clock stopped it would loop
// forever, which is why the paused stretch uses RunFor.
void RunToScaled(GameFixture& f, double since, double seconds) {
  while (engine::Time::TimeExact() - since < seconds) f.Step();
}

// Reads rig and control without a null check, so it needs a level built with both. The moment's
// time is not looked at here; callers run to it first.
void ExpectMoment(const Level& level, const Moment& m) {
  EXPECT_TRUE(level.starter->levelStarted());
  EXPECT_TRUE(level.pause->Enabled()) << "the pause function is live from the first step";
  EXPECT_EQ(level.menu->ActiveSelf(), m.menuShown);
  EXPECT_EQ(level.rig->Enabled(), m.rigEnabled);
  EXPECT_EQ(level.control->Enabled(), m.controlEnabled);
  EXPECT_EQ(Zephra::PickupSphere::growingEnabled, m.growing);
}

}  // namespace

TEST(StartLevelController, RunsItsTimelineInScaledTimeAndAPauseDelaysEveryLaterStep) {
  for (const bool pauseAfterOneSecond : {false, true}) {
    SCOPED_TRACE(pauseAfterOneSecond ? "paused 10 s, 1 s after play" : "no pause");
    GameFixture f;
    Level level(f, {});
    f.Step(10);
    EXPECT_EQ(level.rig->turnSpeed, 0.0f) << "held still while the menu is shown";
    EXPECT_FALSE(level.starter->levelStarted());

    level.publisher->PublishPlay();
    // Both clocks are noted because a pause drives them apart: the steps are timed on the scaled
    // one, the delay is measured on the real one.
    const double playedAt = engine::Time::TimeExact();
    const double playedAtReal = engine::Time::RealtimeExact();
    EXPECT_TRUE(level.starter->levelStarted()) << "at once, long before the menu is gone";
    EXPECT_TRUE(level.pause->Enabled());

    double pausedFor = 0.0;
    for (const Moment& m : TIMELINE) {
      // A zero pausedFor also means the pause is still to come. The first moment past 1 s is 2.9,
      // so 0.05 is checked before the pause and the other six after it.
      if (pauseAfterOneSecond && pausedFor == 0.0 && m.at > 1.0) {
        RunToScaled(f, playedAt, 1.0);
        level.pause->Pause();
        const double pausedAt = engine::Time::RealtimeExact();
        f.RunFor(10.0);
        EXPECT_TRUE(level.menu->ActiveSelf()) << "nothing moves on while paused";
        level.pause->Unpause();
        pausedFor = engine::Time::RealtimeExact() - pausedAt;
      }
      RunToScaled(f, playedAt, m.at);
      SCOPED_TRACE(testing::Message() << "at " << m.at << " s of scaled time after play");
      ExpectMoment(level, m);
      // Exact comparison works because the table holds the same literal. The expected real time is
      // 3.1 s without a pause and about 13.1 s with one.
      if (m.at == 3.1) {
        EXPECT_NEAR(engine::Time::RealtimeExact() - playedAtReal, 3.1 + pausedFor, 0.05)
            << "the menu goes 3 s of scaled time after play";
      }
    }
    EXPECT_GT(level.SphereScale(), 1.0f) << "the sphere grows once the sequence lets it";
  }
}

TEST(StartLevelController, PlayingOnStartRunsTheStepsOneFrameApartAndRaisesPlayOnce) {
  std::vector<std::string> raises;
  // Installed before the level exists so that a play raised while it starts is counted too. It
  // holds a reference to raises, so it is removed before that vector goes away.
  engine::ChannelMonitor::SetRaiseListener([&](const char* name) { raises.emplace_back(name); });
  {
    GameFixture f;
    Level level(f, {true, true, true});
    struct Frame {
      int frame;
      bool menuShown, rigEnabled, controlEnabled, growing;
    };
    const Frame frames[] = {
        {1, true, false, false, false},
        {2, false, true, false, false},
        {3, false, true, true, false},
        {4, false, true, true, true},
    };
    for (const Frame& fr : frames) {
      f.Step();
      SCOPED_TRACE(testing::Message() << "frame " << fr.frame);
      // The 0.0 only fills the time field, since these steps are counted in frames.
      ExpectMoment(level, {0.0, fr.menuShown, fr.rigEnabled, fr.controlEnabled, fr.growing});
    }
    EXPECT_FALSE(level.playButton->interactable) << "the menu heard play as if it had been pressed";
    EXPECT_EQ(Zephra::UIEventsPublisher::OnPlayEvent.SubscriberCount(), 1u)
        << "the menu only: no second start";
  }
  engine::ChannelMonitor::SetRaiseListener({});
  EXPECT_EQ(std::count(raises.begin(), raises.end(), std::string("OnPlayEvent")), 1);
  // Checked after the inner block has destroyed the fixture, so it shows that the subscriber
  // counted above was removed with its scene.
  EXPECT_FALSE(Zephra::UIEventsPublisher::OnPlayEvent.HasSubscribers());
}

TEST(StartLevelController, SwingsThePivotWhileTheTurnSpeedRampsUpThenSnapsBoth) {
  GameFixture f;
  Level level(f, {});
  // From the menu pivot's z of -6 to -15 is the 9 units used in the expected position below.
  level.starter->cameraPivotFinalPosition = {0.0f, 10.0f, -15.0f};
  f.Step();
  level.publisher->PublishPlay();
  const double played = engine::Time::TimeExact();
  RunToScaled(f, played, 3.0);
  ASSERT_FALSE(level.menu->ActiveSelf());
  const double moveBegan = engine::Time::TimeExact();

  RunToScaled(f, moveBegan, 3.5);
  // Uses the time really elapsed, because a one-frame overshoot would already exceed the
  // tolerance. At exactly 3.5 s, x is 0.49 and the smoothstep gives about 0.485: a turn speed near
  // 1.21 and a pivot z near -10.37.
  const float x = static_cast<float>(engine::Time::TimeExact() - moveBegan) * 0.14f;
  const float progress = 3.0f * x * x - 2.0f * x * x * x;
  EXPECT_NEAR(level.rig->turnSpeed, progress * RIG_TURN_SPEED, 1e-3f);
  EXPECT_NEAR(level.pivot->GetTransform().LocalPosition().z, -6.0f - 9.0f * progress, 1e-3f);

  // The two times straddle the snap: 6.65 s gives x = 0.931 and progress of about 0.986, still
  // short of 99 %, while 6.8 s gives 0.952 and about 0.993. Unsnapped, the speed would then be
  // near 2.48, so the exact comparison fails without the snap.
  RunToScaled(f, moveBegan, 6.65);
  EXPECT_LT(level.rig->turnSpeed, RIG_TURN_SPEED);
  RunToScaled(f, moveBegan, 6.8);
  EXPECT_EQ(level.rig->turnSpeed, RIG_TURN_SPEED) << "the last 1 % is snapped";
  EXPECT_EQ(level.pivot->GetTransform().LocalPosition(), level.starter->cameraPivotFinalPosition);
  // A value the move would not produce at its end: if it were still running, it would overwrite
  // this within the ten frames.
  level.rig->turnSpeed = 1.0f;
  f.Step(10);
  EXPECT_EQ(level.rig->turnSpeed, 1.0f) << "the move has ended";
}

TEST(StartLevelController, ScenesItCannotStartAreLoggedAndLeftAsTheyAre) {
  {
    // Declared before the fixture, so it captures from before the scene is built until after it is
    // torn down.
    engine::LogCapture log;
    GameFixture f;
    Level level(f, {false, true, false});
    f.Step();
    level.publisher->PublishPlay();
    // Eight seconds run past the last step at 7 s, so a sequence that had started would show it.
    f.RunFor(8.0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "ZEPHRA StartLevelSequence: an AeroplaneUserControlcomponent is missing in the scene"));
    EXPECT_FALSE(level.starter->levelStarted());
    // Holds only if the missing control is noticed before the rig is brought to a standstill for
    // the menu.
    EXPECT_EQ(level.rig->turnSpeed, RIG_TURN_SPEED) << "the rig keeps the turn speed the scene gave it";
    EXPECT_TRUE(level.menu->ActiveSelf());
  }
  {
    engine::LogCapture log;
    GameFixture f;
    Level level(f, {true, false, false});
    f.Step();
    level.publisher->PublishPlay();
    f.RunFor(8.0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "ZEPHRA StartLevelSequence: no FollowCameraRig component was found in the scene"));
    EXPECT_FALSE(level.starter->Enabled());
    EXPECT_FALSE(level.starter->levelStarted());
    EXPECT_FALSE(level.control->Enabled());
  }
  {
    engine::LogCapture log;
    GameFixture f;
    Level level(f, {});
    f.Step();
    level.publisher->PublishPlay();
    // Four seconds fall between the camera step at 3 s and the control step at 5 s, so the
    // sequence is already under way when the control disappears.
    f.RunFor(4.0);
    // The pointer in level must not be used after this, which rules out ExpectMoment for the rest
    // of the case.
    engine::Destroy(level.control);  // the aeroplane loses its control before the sequence reaches it
    f.RunFor(4.0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Can't find AirplaneUserControl component on the airplane."));
    EXPECT_FALSE(Zephra::PickupSphere::growingEnabled) << "the sequence ended before the spheres";
  }
}
