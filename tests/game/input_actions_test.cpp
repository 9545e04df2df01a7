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

}  // namespace
