// The autopilot on a small level: it presses play, takes off, collects every sphere without touching
// the ground or the rock in its way, falls back to PublishPlay without a play button, and revives.
#include "game/autopilot.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/physics/collision.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/game_progress_tracker.h"
#include "gameplay/level/start_level_controller.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/game_fixture.h"

using game::Autopilot;
using testing_support::GameFixture;

namespace autopilot_test {

// Every contact the aeroplane starts, and when it left the platform.
class ContactLog : public engine::Component {
  // The macro declares Describe, which is why an empty definition has to follow the class.
  ENGINE_COMPONENT(ContactLog)

 public:
  struct Contact {
    std::string other;
    float at;
  };
  // Kept in the order the contacts began, with the game time of each, so a failure can say what
  // was touched and when.
  std::vector<Contact> begins;
  // Negative until the first contact with the platform ends; a later end overwrites it.
  float leftPlatformAt = -1.0f;

 protected:
  void OnCollisionBegin(const engine::Collision& c) override {
    // A contact without an other object is logged as "?", which then fails the test's
    // platform-only check instead of being dropped.
    begins.push_back({c.other ? c.other->Name() : "?", engine::Time::GameTime()});
  }
  void OnCollisionEnd(const engine::Collision& c) override {
    if (c.other && c.other->Name() == "Platform") leftPlatformAt = engine::Time::GameTime();
  }
};

void ContactLog::Describe(engine::TypeBuilder<ContactLog>& /*type*/) {}

}  // namespace autopilot_test

namespace {

using autopilot_test::ContactLog;

// The defaults describe the ordinary level; the tests for the fallback and the revive change only
// what they need.
struct LevelOptions {
  bool playButton = true;
  bool failMenu = false;
  float consumptionRate = 1.0f;
};

// A platform on flat ground, three spheres on a curving route 10-30 m up with a 35 m rock between
// the first two, the menu with its play button, and the level start as the shipped levels have it.
std::string LevelText(const LevelOptions& o) {
  // Stays empty when neither menu is wanted. Otherwise it begins with its own comma, because it is
  // appended straight after the last sphere in the object list.
  std::string canvas;
  if (o.playButton || o.failMenu) {
    canvas = R"(,{"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
      "children": [)";
    if (o.playButton) {
      canvas += R"(
        {"name": "MainMenu", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
         "components": [{"type": "MenuFadeInController", "playButton": "/Canvas/MainMenu/Play#UIGroup"}],
         "children": [
           {"name": "Play", "rect": {"position": [0, 0], "size": [200, 60]},
            "components": [{"type": "Image"}, {"type": "UIGroup"},
                           {"type": "Button", "onClick": [{"target": "#UIEventsPublisher", "call": "PublishPlay"}]}]}]})";
    }
    if (o.failMenu) {
      // JSON allows no leading comma, so one is written only when the main menu comes before this
      // entry.
      canvas += std::string(o.playButton ? "," : "") + R"(
        {"name": "FailMenu", "active": false, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
         "components": [{"type": "UIGroup"}],
         "children": [
           {"name": "Revive", "rect": {"position": [0, -100], "size": [200, 60]},
            "components": [{"type": "Image"},
                           {"type": "Button", "onClick": [{"target": "#RevivePermissionProvider", "call": "RequestRevive"}]}]}]})";
    }
    // Closes the child list and the canvas opened above, whichever of the two menus were added.
    canvas += "]}";
  }
  // The rate goes in through std::to_string, so 25 is written as 25.000000, still a valid JSON
  // number.
  return R"({"name": "AutopilotLevel", "objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 200]},
     "components": [{"type": "BoxCollider", "size": [1500, 1, 1500]}]},
    {"name": "Platform", "tag": "TakeOffPlatform", "transform": {"position": [0, 1, 40]},
     "components": [{"type": "BoxCollider", "size": [12, 2, 200]}]},
    {"name": "Rock", "transform": {"position": [85, 17.5, 340], "rotation": [0, -40, 0]},
     "components": [{"type": "BoxCollider", "size": [60, 35, 12]}]},
    {"name": "Aeroplane", "tag": "Player", "transform": {"position": [0, 2.3, -50]},
     "components": [{"type": "RigidBody", "mass": 1, "neverSleep": true},
                    {"type": "BoxCollider", "size": [1, 0.5, 2]},
                    {"type": "AeroplaneController"},
                    {"type": "AirplaneUserControl", "enabled": false},
                    {"type": "TakeOffPublisher"}]},
    {"name": "CameraRig", "components": [{"type": "FollowCameraRig", "enabled": false}],
     "children": [{"name": "Pivot", "transform": {"position": [0, 3, -6]}}]},
    {"name": "Events", "components": [{"type": "UIEventsPublisher"}]},
    {"name": "LevelStart", "components": [{"type": "StartLevelController", "enablePickupGrowingOnStart": false}]},
    {"name": "Progress", "components": [{"type": "GameProgressTracker"}]},
    {"name": "Fuel", "components": [{"type": "FuelController", "consumptionRate": )" +
         std::to_string(o.consumptionRate) + R"(}]},
    {"name": "Revive", "components": [{"type": "RevivePermissionProvider", "bypassAdsProvider": true}]},
    {"name": "LevelFail", "components": [{"type": "LevelFailController")" +
         std::string(o.failMenu ? R"(, "levelFailMenu": "/Canvas/FailMenu#UIGroup")" : "") + R"(}]},
    {"name": "Sphere1", "transform": {"position": [20, 18, 260]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 4}, {"type": "PickupSphere"}]},
    {"name": "Sphere2", "transform": {"position": [150, 25, 420]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 4}, {"type": "PickupSphere"}]},
    {"name": "Sphere3", "transform": {"position": [300, 15, 380]},
     "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 4}, {"type": "PickupSphere"}]}
    )" + canvas +
         "]}";
}

constexpr double DT = 1.0 / 60.0;

}  // namespace

TEST(Autopilot, PressesPlayTakesOffAndCollectsEverySphereWithoutTouchingTheGround) {
  Zephra::PickupSphere::growingEnabled = false;  // process-wide: keep the spheres at their 4 m
  // Declared before the fixture, so it is destroyed after the engine that was handed its address.
  Autopilot autopilot;
  GameFixture f;
  f.Engine().AddSystem(&autopilot);
  // The log is attached while the level is still being built, so it is in place before the first
  // step and misses no early contact.
  engine::Scene& building = f.LoadText(LevelText({}));
  auto* contacts = building.FindByPath("/Aeroplane")->AddComponent<ContactLog>();
  engine::LogCapture log;
  engine::Scene& scene = f.Start();
  auto* starter = scene.FindObjectOfType<Zephra::StartLevelController>();
  auto* progress = scene.FindObjectOfType<Zephra::GameProgressTracker>();
  autopilot.Enable(true);

  std::vector<std::string> phases;
  float startedAt = -1.0f;
  double collectedAt = -1.0;
  int allocationsPerPass = -1;
  // Bounds the flight at 120 s of game time; the loop leaves early once the third sphere is in.
  for (int frame = 0; frame < static_cast<int>(120.0 / DT); ++frame) {
    f.Step(1, DT);
    const std::string status(autopilot.Status());
    // Only changes are stored, so a phase lasting hundreds of frames fills one entry. The text is
    // copied because the status moves on with the next step.
    if (phases.empty() || phases.back() != status) phases.push_back(status);
    if (startedAt < 0.0f && starter->levelStarted()) startedAt = engine::Time::GameTime();
    // Measured once, in the first frame that pursues the second sphere. If that phase is not
    // reached the value stays -1 and the zero check below fails too.
    if (allocationsPerPass < 0 && status == "pursuing sphere 2 of 3") {
      // Mid-flight, with the rays, the sphere list and the held axes all in use.
      const std::uint64_t before = testing_support::AllocationCount();
      // ApplyInput is called directly so that the rest of the frame's work does not count. The
      // figure is the sum over ten passes, and a sum of zero means that each was zero.
      for (int i = 0; i < 10; ++i) autopilot.ApplyInput();
      allocationsPerPass = static_cast<int>(testing_support::AllocationCount() - before);
    }
    if (progress->NumPickupsCollected() >= 3) {
      collectedAt = engine::Time::TimeExact();
      break;
    }
  }

  // An ASSERT, since the duration recorded further down would be meaningless without a start time.
  ASSERT_GE(startedAt, 0.0f) << "play was pressed";
  EXPECT_FALSE(autopilot.UsedPlayFallback()) << "through the button, not the fallback";
  EXPECT_GE(startedAt, 3.0f) << "only once the menu had built up its play button";
  ASSERT_GT(collectedAt, 0.0) << "spheres collected: " << progress->NumPickupsCollected();
  // Stored with the test's result as a figure to follow, not as a limit that can fail.
  RecordProperty("secondsToCollectAllSpheres", std::to_string(collectedAt - startedAt));
  f.Step(1, DT);  // it notices a spent sphere in the frame after
  EXPECT_EQ(autopilot.SpheresCollected(), 3);
  // Where counting does not work the number says nothing, so the check is left out.
  if (testing_support::AllocationCountingWorks()) {
    EXPECT_EQ(allocationsPerPass, 0) << "a frame of flying allocates nothing";
  }

  // Without a departure time the loop below would compare contacts against -1 and report the wrong
  // cause.
  ASSERT_GE(contacts->leftPlatformAt, 0.0f);
  // Two conditions on each contact: it is with the platform, which rules out ground and rock, and
  // it began before the platform was last left.
  for (const ContactLog::Contact& c : contacts->begins) {
    EXPECT_EQ(c.other, "Platform") << "touched " << c.other << " at " << c.at << " s";
    EXPECT_LT(c.at, contacts->leftPlatformAt) << "back on the platform after take-off";
  }
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  // It went through the phases a player would, in order.
  const std::vector<std::string> expected = {"waiting-for-menu", "pressing-play", "takeoff", "climbing",
                                             "pursuing sphere 1 of 3"};
  // Looks for the expected phases as a subsequence: the index moves on only at a match, so other
  // phases may come between, but a missing or misplaced one leaves it short of the end.
  std::size_t next = 0;
  for (const std::string& p : phases) {
    if (next < expected.size() && p == expected[next]) ++next;
  }
  EXPECT_EQ(next, expected.size()) << "phases seen: " << testing::PrintToString(phases);
  // Searched for separately, so the list above can stop at the first sphere.
  EXPECT_NE(std::find(phases.begin(), phases.end(), "pursuing sphere 3 of 3"), phases.end());

  // Switched off, it hands the axes back to the (idle) keyboard at once.
  autopilot.Enable(false);
  // No step lies between switching off and these checks, so the axes have to be released by the
  // call itself and not by the next frame.
  EXPECT_EQ(autopilot.Status(), "off");
  EXPECT_EQ(engine::VirtualInputManager::GetAxis("Roll"), 0.0f);
  EXPECT_EQ(engine::VirtualInputManager::GetAxis("Pitch"), 0.0f);
}

TEST(Autopilot, WithoutAPlayButtonItCallsPublishPlayAndSaysSo) {
  Autopilot autopilot;
  GameFixture f;
  f.Engine().AddSystem(&autopilot);
  // The level keeps its UIEventsPublisher, so the call the button would make can still be made
  // directly.
  f.LoadText(LevelText({.playButton = false}));
  engine::LogCapture log;
  engine::Scene& scene = f.Start();
  auto* starter = scene.FindObjectOfType<Zephra::StartLevelController>();
  autopilot.Enable(true);

  // The two runs straddle the timeout: one second before it nothing has started, and one second
  // after it the fallback has acted.
  f.RunFor(Autopilot::MENU_TIMEOUT - 1.0, DT);
  EXPECT_FALSE(starter->levelStarted()) << "it waits for a button first";
  EXPECT_EQ(autopilot.Status(), "waiting-for-menu");
  f.RunFor(2.0, DT);
  EXPECT_TRUE(starter->levelStarted());
  EXPECT_TRUE(autopilot.UsedPlayFallback());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Autopilot: no play button bound to PublishPlay could be tapped; calling "
                           "UIEventsPublisher::PublishPlay instead"));
  // Gives the level start time to play out before the aeroplane is expected to be on its take-off
  // run.
  f.RunFor(6.0, DT);
  EXPECT_EQ(autopilot.Status(), "takeoff");
}

TEST(Autopilot, TapsTheReviveButtonWhenTheFailMenuShows) {
  // Another test in the process may have left growth on, and larger triggers could alter the
  // flight.
  Zephra::PickupSphere::growingEnabled = false;
  Autopilot autopilot;
  GameFixture f;
  f.Engine().AddSystem(&autopilot);
  // A tank for 4 s of flight: it runs empty long before the first sphere.
  f.LoadText(LevelText({.playButton = false, .failMenu = true, .consumptionRate = 25.0f}));
  engine::LogCapture log;
  f.Start();
  // With no play button the level starts through the fallback, so the menu timeout passes before
  // the fuel begins to matter.
  autopilot.Enable(true);

  bool failed = false;
  bool revived = false;
  // Counts frames and not game time, which hardly advances while the level is stopped; 60 s of
  // frames bounds the wait.
  for (int frame = 0; frame < static_cast<int>(60.0 / DT) && !revived; ++frame) {
    f.Step(1, DT);
    // A time scale near zero is taken as the sign of failure; the small threshold also accepts a
    // scale that is not exactly 0.
    if (engine::Time::TimeScale() < 0.01f) failed = true;
    // Asked only after a failure was seen. The scale is already 1 in normal play, so without that
    // condition the first frame would pass for a revival.
    if (failed && engine::Time::TimeScale() == 1.0f) revived = true;
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(revived) << "status: " << autopilot.Status();
  // Time running again could have another cause; the log line ties it to the autopilot's own tap.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Autopilot: pressing revive"));
}
