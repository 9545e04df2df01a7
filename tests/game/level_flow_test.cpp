// A small level played headless from its trace: play, the start sequence, take-off, fuel and music.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/zephra_binary_fixture.h"

namespace {

using testing_support::SCENARIOS;
using Json = nlohmann::json;

class LevelFlow : public testing_support::ZephraBinaryFixture {
 protected:
  // The probe of `path` at real time `t` (to the frame).
  static std::optional<Json> ProbeAt(const Result& r, const std::string& path, double t) {
    for (const Json& j : Events(r, "probe")) {
      if (j["path"] == path && std::abs(j["t"].get<double>() - t) < 0.01) return j;
    }
    return std::nullopt;
  }
};

TEST_F(LevelFlow, PlayStartsTheSequenceThenTheAeroplaneTakesOffBurnsFuelAndTheMusicChanges) {
  Result r = Run("--headless --scene '" + SCENARIOS + "level_fixture.json' --script '" + SCENARIOS +
                 "level_flow.json' --seconds 12 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;

  int plays = 0;
  int takeOffs = 0;
  double takeOffGame = -1.0;
  for (const Json& j : Events(r, "raise")) {
    if (j["channel"] == "OnPlayEvent") ++plays;
    if (j["channel"] == "OnTakeOffEvent" && takeOffs++ == 0) takeOffGame = j["game"].get<double>();
  }
  EXPECT_EQ(plays, 1);
  ASSERT_EQ(takeOffs, 1) << "full throttle lifts the aeroplane off the platform";
  EXPECT_GT(takeOffGame, 6.0) << "not before the control is enabled";

  // The level counts as started in the frame of the play call.
  for (const Json& s : Events(r, "state")) {
    if (s["t"].get<double>() >= 1.0 - 1e-9) {
      EXPECT_TRUE(s["levelStarted"].get<bool>()) << s.dump();
      break;
    }
  }

  // The start sequence, in scaled seconds after play at 1 s: menu gone at +3, control at +5, spheres at +7.
  auto menuBefore = ProbeAt(r, "/Canvas/MainMenu", 3.8);
  auto menuAfter = ProbeAt(r, "/Canvas/MainMenu", 4.2);
  ASSERT_TRUE(menuBefore && menuAfter);
  EXPECT_TRUE((*menuBefore)["active"].get<bool>());
  EXPECT_FALSE((*menuAfter)["active"].get<bool>());
  auto controlBefore = ProbeAt(r, "/Airplane", 5.8);
  auto controlAfter = ProbeAt(r, "/Airplane", 6.2);
  ASSERT_TRUE(controlBefore && controlAfter);
  EXPECT_FALSE((*controlBefore)["fields"]["AirplaneUserControl"]["enabled"].get<bool>());
  EXPECT_TRUE((*controlAfter)["fields"]["AirplaneUserControl"]["enabled"].get<bool>());
  auto growBefore = ProbeAt(r, "/Sphere1", 7.8);
  auto growAfter = ProbeAt(r, "/Sphere1", 8.2);
  ASSERT_TRUE(growBefore && growAfter);
  EXPECT_FALSE((*growBefore)["fields"]["PickupSphere"]["growingEnabled"].get<bool>());
  EXPECT_TRUE((*growAfter)["fields"]["PickupSphere"]["growingEnabled"].get<bool>());

  // Fuel stays full until take-off, then falls by 0.01 per scaled second.
  std::optional<Json> first;
  std::optional<Json> last;
  for (const Json& s : Events(r, "state")) {
    const double game = s["game"].get<double>();
    // The state at the scene load comes before the tank is filled in the first frame.
    if (s["frame"].get<int>() > 0 && game < takeOffGame) {
      EXPECT_EQ(s["fuel"].get<double>(), 1.0);
    }
    if (game > takeOffGame + 0.1 && !first) first = s;
    if (game > takeOffGame + 0.1) last = s;
  }
  ASSERT_TRUE(first && last);
  const double rate = ((*first)["fuel"].get<double>() - (*last)["fuel"].get<double>()) /
                      ((*last)["game"].get<double>() - (*first)["game"].get<double>());
  EXPECT_NEAR(rate, 0.01, 0.0005);

  // The menu music plays from the start; the gameplay music half a scaled second after take-off.
  std::optional<double> gameplayMusic;
  for (const Json& s : Events(r, "sound")) {
    if (s["clip"] == "gameplay_theme" && !gameplayMusic) gameplayMusic = s["game"].get<double>();
  }
  ASSERT_TRUE(gameplayMusic);
  EXPECT_NEAR(*gameplayMusic - takeOffGame, 0.5, 1.0 / 60.0 + 1e-6);
  EXPECT_EQ(r.trace.back()["ev"], "exit");
}

}  // namespace
