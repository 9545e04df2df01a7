// Steady flight allocates nothing: each shipped level, flown by the autopilot past its menu and take-off,
// runs whole frames (gameplay, physics, UI, null render and audio) without a heap allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/autopilot.h"
#include "game/command_line.h"
#include "game/game_session.h"
#include "game/game_state_probe.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr double DT = 1.0 / 60.0;
constexpr int MAX_WARM_UP_FRAMES = 3600;  // the menu, start sequence and take-off take about 20 s
constexpr int SETTLE_FRAMES = 60;
constexpr int MEASURED_FRAMES = 600;  // 10 s of flight: spheres collected, sounds started, fades run

class SteadyFlightAllocationTest : public ::testing::TestWithParam<int> {
 protected:
  testing_support::TempFolder _folder{"steady-flight"};
  std::string _prefs = _folder.File("prefs.json");
};

TEST_P(SteadyFlightAllocationTest, FramesInFlightAllocateNothing) {
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "operator new is not counted in this build";
  game::GameOptions options;
  options.headless = true;
  options.level = GetParam();
  options.autopilot = true;
  options.prefs = _prefs;
  game::GameSession session(options);
  session.Runtime().ScreenSize(1280, 720);
  session.RecordFixedFrameTime(DT);
  ASSERT_EQ(session.StartUp([] { return static_cast<double>(engine::Time::FrameCount()) * DT; }),
            game::GameSession::EXIT_OK);
  engine::Log::EchoToStderr(false);
  int frames = 0;
  const auto frame = [&] {
    session.Engine().Frame(DT);
    session.AfterFrame(static_cast<double>(++frames) * DT, DT);
  };
  const auto pursuing = [&] {
    return session.GetAutopilot().CurrentPhase() == game::Autopilot::Phase::Pursuing;
  };
  for (int i = 0; i < MAX_WARM_UP_FRAMES && !pursuing(); ++i) frame();
  ASSERT_TRUE(pursuing()) << "no steady flight: " << session.GetAutopilot().Status();
  for (int i = 0; i < SETTLE_FRAMES; ++i) frame();

  // The headless runner's progress line reads the game this way between frames; it must not allocate either.
  int framesWithSpheres = 0;
  const std::uint64_t before = testing_support::AllocationCount();
  for (int i = 0; i < MEASURED_FRAMES; ++i) {
    frame();
    const game::GameStateSnapshot state = game::GameStateProbe::Read();
    if (state.total.value_or(0) > 0 && state.fuel.has_value()) ++framesWithSpheres;
  }
  const std::uint64_t allocations = testing_support::AllocationCount() - before;
  EXPECT_EQ(framesWithSpheres, MEASURED_FRAMES) << "the snapshot should see the level's fuel and spheres";

  EXPECT_EQ(allocations, 0u) << "over " << MEASURED_FRAMES << " frames of level " << GetParam();
  EXPECT_TRUE(pursuing()) << "the flight should still be on: " << session.GetAutopilot().Status();
  session.Finish(game::GameSession::EXIT_OK);
  engine::Log::EchoToStderr(true);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SteadyFlightAllocationTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& level) {
                           return "Level" + std::to_string(level.param);
                         });

}  // namespace
