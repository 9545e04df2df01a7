// A level cleared and a level failed and revived, read from the headless trace.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/zephra_binary_fixture.h"

namespace {

using testing_support::SCENARIOS;
using Json = nlohmann::json;

// Each test runs the game binary once with a script and judges it by the trace alone. Events picks
// out the events of one kind in trace order, and First narrows that to a single one.
class LevelOutcome : public testing_support::ZephraBinaryFixture {
 protected:
  // An empty channel matches every event of the kind. Events without a "channel" key read as "",
  // so they are passed over when a channel is asked for. The result is empty when nothing matches.
  static std::optional<Json> First(const Result& r, const std::string& ev, const std::string& channel = "") {
    for (const Json& j : Events(r, ev)) {
      if (channel.empty() || j.value("channel", "") == channel) return j;
    }
    return std::nullopt;
  }
};

TEST_F(LevelOutcome, TheThirdSphereSlowsTimeToATenthInRealTimeThenReloadsTheLevel) {
  Result r = Run("--headless --scene '" + SCENARIOS + "level_fixture.json' --script '" + SCENARIOS +
                 "level_complete.json' --seconds 26 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Problems(r).empty()) << r.err;

  std::vector<int> counts;
  for (const Json& s : Events(r, "state")) {
    const int c = s["collected"].get<int>();
    // Only changes are kept, so states reading 0, 0, 1, 1, 2 become 0, 1, 2 and the number of
    // state events does not matter.
    if (counts.empty() || counts.back() != c) counts.push_back(c);
    if (c > 0) {
      EXPECT_EQ(s["total"].get<int>(), 3);
    }
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 0})) << "counted up, then the reloaded level starts again";

  std::vector<Json> collects;
  for (const Json& j : Events(r, "raise")) {
    if (j["channel"] == "OnCollectEvent") collects.push_back(j);
  }
  ASSERT_EQ(collects.size(), 3u);
  const double completed = collects.back()["t"].get<double>();
  double lowest = 1.0;
  for (const Json& j : Events(r, "timescale")) {
    // Time scale changes before the third sphere was collected are left out. The small margin
    // keeps one made at the same moment.
    if (j["t"].get<double>() < completed - 1e-9) continue;
    if (j["value"].get<double>() < 1.0) lowest = std::min(lowest, j["value"].get<double>());
  }
  EXPECT_NEAR(lowest, 0.1, 0.01);

  std::vector<Json> scenes = Events(r, "scene");
  // The first is the load at the start of the run and the second is the reload. A third would mean
  // that the level restarted twice.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], scenes[0]["name"]) << "the same level, afresh";
  EXPECT_NEAR(scenes[1]["t"].get<double>() - completed, 4.6, 0.2) << "about 4.6 s of real time";
}

// Climbing to about 15 m and then holding the nose down: the aeroplane must never hang without speed,
// neither in the air nor for long where it ends up; a rest off the runway puts it back on the runway.
TEST_F(LevelOutcome, HoldingTheNoseDownFromFifteenMetresNeverLeavesTheAeroplaneHanging) {
  Result r = Run("--headless --level 1 --script '" + SCENARIOS +
                 "nose_down_dive.json' --seconds 22 --trace trace.jsonl --trace-every 0.1");
  ASSERT_EQ(r.code, 0) << r.err;
  double peak = 0.0, restingSince = -1.0, longestRest = 0.0;
  bool backOnRunway = false;
  for (const Json& s : Events(r, "state")) {
    if (s["position"].is_null() || s["t"].get<double>() < 10.2) continue;
    const double t = s["t"].get<double>();
    const double y = s["position"][1].get<double>(), z = s["position"][2].get<double>();
    const Json& v = s["velocity"];
    const double speed = std::hypot(v[0].get<double>(), v[1].get<double>(), v[2].get<double>());
    peak = std::max(peak, y);
    if (std::abs(z - (-190.0)) < 1.0 && restingSince >= 0.0) backOnRunway = true;
    if (backOnRunway) break;
    // The runway is at about 4.5 m and the ground it dives into lies lower than 8 m.
    if (y > 8.0) {
      EXPECT_GE(speed, 2.0) << "hanging in the air: " << s.dump();
    }
    if (speed < 2.0) {
      if (restingSince < 0.0) restingSince = t;
      longestRest = std::max(longestRest, t - restingSince);
    } else {
      restingSince = -1.0;
    }
  }
  EXPECT_GE(peak, 14.0) << "the script climbs to about 15 m first";
  EXPECT_TRUE(backOnRunway) << "a rest off the runway ends back on it";
  EXPECT_LE(longestRest, 3.0);
}

TEST_F(LevelOutcome, AnEmptyTankStopsTimeBehindTheFailMenuAndARevivePutsItRight) {
  Result r = Run("--headless --scene '" + SCENARIOS + "level_fixture.json' --script '" + SCENARIOS +
                 "level_fail.json' --seconds 22 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;

  auto empty = First(r, "raise", "OnFuelEmptyEvent");
  auto granted = First(r, "raise", "OnReviveGranted");
  auto requested = First(r, "raise", "OnReviveRequested");
  ASSERT_TRUE(empty && granted && requested);

  // 1 s of scaled grace, then about 1.5 s of real time down to exactly 0.
  std::optional<Json> stopped;
  // Takes the first change to exactly 0. The slowing passes through smaller and smaller values
  // before it, and those are not yet the stop.
  for (const Json& j : Events(r, "timescale")) {
    if (j["value"].get<double>() == 0.0 && !stopped) stopped = j;
  }
  ASSERT_TRUE(stopped);
  // The two parts add up to 2.5 s, so anything from 2.2 to 2.8 s passes.
  EXPECT_NEAR(stopped->at("t").get<double>() - empty->at("t").get<double>(), 1.0 + 1.5, 0.3);

  std::optional<Json> menu;
  // Later probes overwrite earlier ones, so the menu is judged by the last one in the trace.
  for (const Json& p : Events(r, "probe")) {
    if (p["path"] == "/Canvas/FailMenu") menu = p;
  }
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->at("active").get<bool>());
  EXPECT_EQ(menu->at("fields").at("UIGroup").at("alpha").get<double>(), 1.0);

  // The grant comes at the end of the frame after the request, with time at exactly 1 and half a tank.
  EXPECT_EQ(granted->at("frame").get<int>(), requested->at("frame").get<int>() + 1);
  std::vector<Json> scales = Events(r, "timescale");
  ASSERT_FALSE(scales.empty());
  EXPECT_EQ(scales.back()["value"].get<double>(), 1.0);
  // The last change of the run falls in the frame of the grant, so nothing touches the time scale
  // after the revive.
  EXPECT_EQ(scales.back()["frame"], granted->at("frame"));
  // Half a tank at the grant, burning at 20 × 0.01 per scaled second from there.
  int checked = 0;
  for (const Json& s : Events(r, "state")) {
    // The frame of the grant is skipped too, so that only states from after it are compared.
    if (s["frame"].get<int>() <= granted->at("frame").get<int>()) continue;
    const double since = s["game"].get<double>() - granted->at("game").get<double>();
    // One scaled second after the grant the tank should read 0.5 - 0.2 = 0.3.
    EXPECT_NEAR(s["fuel"].get<double>(), 0.5 - 0.2 * since, 0.01) << s.dump();
    ++checked;
  }
  // Without this, a run with no states after the grant would pass with nothing compared.
  EXPECT_GE(checked, 2);
}

}  // namespace

namespace {

class RewardedAdTaps : public testing_support::ZephraBinaryFixture {};

// Level 1's fail menu asks for the offline rewarded ad (0.8 s to load, 5 s on screen). Taps on REVIVE
// while it loads and while it shows, and on RESTART while it shows, must all go to the ad.
TEST_F(RewardedAdTaps, TheFailMenuUnderTheAdAnswersNoTapUntilTheAdHasAnswered) {
  Result r =
      Run("--headless --level 1 --script '" + SCENARIOS + "ad_taps.json' --seconds 18 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<double> requests, grants;
  for (const Json& j : Events(r, "raise")) {
    if (j["channel"] == "OnReviveRequested") requests.push_back(j["t"].get<double>());
    if (j["channel"] == "OnReviveGranted") grants.push_back(j["t"].get<double>());
  }
  EXPECT_EQ(requests.size(), 1u) << "one request for the first tap only";
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_NEAR(grants[0] - requests.at(0), 0.8 + 5.0, 0.2) << "granted when the ad ran to its end";
  EXPECT_EQ(Events(r, "scene").size(), 1u) << "RESTART under the ad reloaded nothing";
  std::optional<Json> menu;
  for (const Json& p : Events(r, "probe")) menu = p;
  ASSERT_TRUE(menu);
  EXPECT_FALSE(menu->at("fields").at("UIGroup").at("interactable").get<bool>()) << "held while the ad shows";
}

// Keys and pad buttons are no taps, yet the ad covers them too: a pause pressed while it loads or shows
// would pause the game under it, and the grant would then run the game behind the pause panel.
TEST_F(RewardedAdTaps, KeysAndPadButtonsReachNothingUnderTheAdAndWorkAgainOnceItHasAnswered) {
  Write("ad_keys.json", R"([
    {"at": 6.0, "do": "call", "path": "#UIEventsPublisher", "call": "PublishPlay"},
    {"at": 6.5, "do": "call", "path": "#LevelFailController", "call": "HandleLevelFailed"},
    {"at": 11.0, "do": "click", "path": "/Canvas/FailMenu/Revive"},
    {"at": 11.4, "do": "key", "key": "Escape", "state": "tap"},
    {"at": 13.0, "do": "key", "key": "Escape", "state": "tap"},
    {"at": 13.5, "do": "controller-button", "button": "Start", "state": "down"},
    {"at": 13.6, "do": "controller-button", "button": "Start", "state": "up"},
    {"at": 17.5, "do": "probe", "path": "/Canvas/PausePanel"},
    {"at": 18.0, "do": "key", "key": "Escape", "state": "tap"}])");
  Result r = Run("--headless --level 1 --script ad_keys.json --seconds 18.5 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<double> pauses;
  std::optional<double> granted;
  for (const Json& j : Events(r, "raise")) {
    if (j["channel"] == "OnPauseEvent") pauses.push_back(j["t"].get<double>());
    if (j["channel"] == "OnReviveGranted") granted = j["t"].get<double>();
  }
  ASSERT_TRUE(granted);
  ASSERT_EQ(pauses.size(), 1u) << "only the Escape after the ad pauses";
  EXPECT_GT(pauses[0], 18.0);
  std::optional<Json> panel;
  for (const Json& p : Events(r, "probe")) panel = p;
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->at("active").get<bool>()) << "the revived game runs with no pause panel over it";
}

}  // namespace
