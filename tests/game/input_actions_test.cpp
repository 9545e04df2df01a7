// Script input goes through the player's paths: a tap on a button still building up does nothing,
// a touch on it once it is interactable presses play, Escape pauses and resumes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/zephra_binary_fixture.h"

namespace {

using testing_support::SCENARIOS;
using Json = nlohmann::json;

class InputActions : public testing_support::ZephraBinaryFixture {};

TEST_F(InputActions, ClicksTouchesAndKeysReachTheGameLikeAPlayersInput) {
  Result r = Run("--headless --scene '" + SCENARIOS + "level_fixture.json' --script '" + SCENARIOS +
                 "input_actions.json' --seconds 9.5 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;

  std::vector<double> plays;
  for (const Json& j : Events(r, "raise")) {
    if (j["channel"] == "OnPlayEvent") plays.push_back(j["t"].get<double>());
  }
  ASSERT_EQ(plays.size(), 1u) << "the click at 3 s hits a button that is not interactable yet";
  EXPECT_NEAR(plays[0], 7.1, 0.05) << "the touch's lift-off clicks";

  std::vector<Json> problems = Problems(r);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0]["text"].get<std::string>().find("\"/Canvas/FailMenu\" is not active in the scene"),
            std::string::npos);

  std::vector<double> scales;
  for (const Json& j : Events(r, "timescale")) scales.push_back(j["value"].get<double>());
  EXPECT_EQ(scales, (std::vector<double>{0.0, 1.0})) << "Escape pauses, Escape again resumes";
}

// A script can fly the autopilot as a phone player with tilt steering on: it banks by tilting the device
// and climbs with a thumb on the pitch stick, so the level sees device tilt and a touch, and takes off.
TEST_F(InputActions, TheAutopilotFliesWithTiltAndAThumbWhenTheScriptSaysSo) {
  Write("prefs.json", R"({"FlightControls_RollEnabled": 1, "FlightControls_MouseEnabled": 0,
                          "FlightControls_TiltEnabled": 1, "FlightControls_InversePitch": 0})");
  Write("tilt.json", R"([{"at": 1, "do": "call", "path": "#UIEventsPublisher", "call": "PublishPlay"},
                         {"at": 1, "do": "autopilot", "on": true, "hands": "tilt"},
                         {"at": 14, "do": "probe-input"}])");
  Result r = Run("--headless --level 1 --script tilt.json --seconds 14.5 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<Json> inputs = Events(r, "input");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0]["touches"].size(), 1u) << "a thumb on the pitch stick: " << inputs[0].dump();
  EXPECT_NE(inputs[0]["accel"][0].get<double>(), 0.0) << "the device tilted: " << inputs[0].dump();
  const std::vector<Json> states = Events(r, "state");
  ASSERT_FALSE(states.empty());
  EXPECT_GT(states.back()["position"][1].get<double>(), 15.0) << "airborne: " << states.back().dump();
}

}  // namespace
