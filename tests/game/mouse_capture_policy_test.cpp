// Mouse capture follows the mouse setting and whether the level is really being flown.
#include "game/mouse_capture_policy.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/content/audio_library.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/ui/pause_controller.h"
#include "tests/support/game_fixture.h"

namespace {

// The stream buffer is copied whole, so line breaks and spaces in the JSON arrive unchanged.
std::string FixtureText() {
  std::ifstream in(std::string(ZEPHRA_SOURCE_DIR) + "/tests/scenarios/level_fixture.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// One policy object is asked about the same scene again and again. From the flying state, where
// the answer is yes, one condition at a time is changed and put back, so each refusal there has a
// single cause.
TEST(MouseCapturePolicy, HoldsTheMouseOnlyWhileItSteersARunningLevel) {
  testing_support::GameFixture f;
  game::AudioLibrary::RegisterSilent();  // the fixture level names its clips
  Zephra::ControlsPrefs::ResetForTesting();
  Zephra::ControlsPrefs::IsMouseEnabled(true);
  game::MouseCapturePolicy policy;
  f.LoadText(FixtureText());
  engine::Scene& scene = f.Start();
  f.Step();
  EXPECT_FALSE(policy.WantsCapture(&scene)) << "the menu needs the pointer";

  // Playing starts by event, as no menu button is pressed here, and the six seconds after it let
  // the level get from the menu into flight.
  scene.FindObjectOfType<Zephra::UIEventsPublisher>()->PublishPlay();
  f.RunFor(6.0);
  EXPECT_TRUE(policy.WantsCapture(&scene)) << "flying with mouse steering";

  auto* pause = scene.FindObjectOfType<Zephra::PauseController>();
  pause->Pause();
  f.Step();
  EXPECT_FALSE(policy.WantsCapture(&scene)) << "the pause panel needs the pointer";
  pause->Unpause();
  f.Step();
  EXPECT_TRUE(policy.WantsCapture(&scene));

  engine::Time::TimeScale(0.3f);  // a fail or completion slow motion
  EXPECT_FALSE(policy.WantsCapture(&scene));
  // Full speed has to return first, or the next refusal could come from the slow motion instead of
  // the mouse setting.
  engine::Time::TimeScale(1.0f);

  Zephra::ControlsPrefs::IsMouseEnabled(false);
  EXPECT_FALSE(policy.WantsCapture(&scene)) << "keyboard steering leaves the mouse free";
  EXPECT_FALSE(policy.WantsCapture(nullptr));
  Zephra::ControlsPrefs::ResetForTesting();
}
