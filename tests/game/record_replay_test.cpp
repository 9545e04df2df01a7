// Recording a run and replaying it: the replay's trace is the recorded run's, event for event.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/zephra_binary_fixture.h"

namespace {

using testing_support::ReadAll;
using testing_support::SCENARIOS;
using Json = nlohmann::json;

class RecordReplay : public testing_support::ZephraBinaryFixture {};

// Level 1 from its menu: keys, a touch, the tilt, a held axis, a pause and back, then a dive into
// the ground, with probes of objects and of the input along the way.
constexpr const char* FLIGHT = R"([
  {"at": 6.0, "do": "key", "key": "Return", "state": "tap"},
  {"at": 8.0, "do": "touch", "id": 2, "phase": "down", "x": 200, "y": 200},
  {"at": 8.2, "do": "touch", "id": 2, "phase": "move", "x": 220, "y": 240},
  {"at": 8.4, "do": "touch", "id": 2, "phase": "up", "x": 220, "y": 240},
  {"at": 9.0, "do": "accel", "x": 0.1, "y": -0.2, "z": -0.95},
  {"at": 14.0, "do": "axis", "name": "Roll", "value": 0.3},
  {"at": 14.5, "do": "axis", "name": "Roll", "value": null},
  {"at": 15.0, "do": "key", "key": "D", "state": "down"},
  {"at": 15.4, "do": "key", "key": "D", "state": "up"},
  {"at": 16.0, "do": "key", "key": "Escape", "state": "tap"},
  {"at": 16.5, "do": "probe", "path": "/Canvas/PausePanel"},
  {"at": 17.0, "do": "key", "key": "Escape", "state": "tap"},
  {"at": 18.0, "do": "key", "key": "W", "state": "down"},
  {"at": 18.5, "do": "probe-input"},
  {"at": 21.0, "do": "probe", "path": "/Airplane"}
])";

TEST_F(RecordReplay, AReplayGivesTheRecordedRunsTraceEventForEvent) {
  Write("flight.json", FLIGHT);
  Result recorded =
      Run("--headless --level 1 --script flight.json --seconds 24 --record run.json --trace trace.jsonl");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  EXPECT_TRUE(Problems(recorded).empty()) << recorded.err;

  // The run did what the script meant: it paused, came back, crashed, and saw the held dive.
  auto raised = [&](const std::string& channel) {
    for (const Json& j : Events(recorded, "raise")) {
      if (j["channel"] == channel) return true;
    }
    return false;
  };
  EXPECT_TRUE(raised("OnPlayEvent"));
  EXPECT_TRUE(raised("OnPauseEvent"));
  EXPECT_TRUE(raised("OnUnPauseEvent"));
  bool crashed = false;
  for (const Json& j : Events(recorded, "sound")) crashed = crashed || j["clip"] == "crash";
  EXPECT_TRUE(crashed);
  auto inputs = Events(recorded, "input");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0]["axes"]["Pitch"], 1.0);
  ASSERT_EQ(Events(recorded, "probe").size(), 2u);

  // The recording is a script: raw input as steps, the other steps copied as they ran.
  const Json recording = Json::parse(ReadAll(_dir / "run.json"));
  ASSERT_TRUE(recording.is_array());
  EXPECT_EQ(recording[0]["do"], "recording");
  std::vector<std::string> actions;
  std::size_t frames = 0;
  for (const Json& step : recording) {
    if (step["do"] == "frames") {
      frames += step["dt"].size();
    } else {
      actions.push_back(step["do"]);
    }
  }
  EXPECT_EQ(frames, 24u * 60u);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "key"), 9);  // each tap is a down and an up
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "touch"), 3);
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "axis"), 2);

  std::filesystem::rename(_dir / "trace.jsonl", _dir / "recorded.jsonl");
  Result replayed = Run("--replay run.json --trace trace.jsonl");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  const std::vector<Json> original = [&] {
    std::vector<Json> lines;
    std::ifstream in(_dir / "recorded.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }();
  ASSERT_EQ(replayed.trace.size(), original.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    ASSERT_EQ(replayed.trace[i], original[i]) << "trace line " << i;
  }
}

// A window run's frames take what the screen gave them; the replay's clock sums them the same way.
TEST_F(RecordReplay, UnevenFrameTimesAreReplayedAsRecorded) {
  const std::string scene = SCENARIOS + "publish_play_scene.json";
  Write("uneven.json", R"([
    {"at": 0, "do": "recording", "version": 1, "seed": 3, "scene": ")" +
                           scene + R"(", "dt": null},
    {"at": 0, "do": "frames", "from": 0, "dt": [0.5, 0.25]},
    {"at": 0.75, "do": "probe", "path": "/Menu/Play"},
    {"at": 0.75, "do": "frames", "from": 2, "dt": [0.125, 0.5]}
  ])");
  Result r = Run("--replay uneven.json --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  auto probes = Events(r, "probe");
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0]["frame"], 2);
  EXPECT_DOUBLE_EQ(probes[0]["t"].get<double>(), 0.75);
  EXPECT_EQ(r.trace.back()["ev"], "exit");
  EXPECT_EQ(r.trace.back()["frame"], 4);
  EXPECT_DOUBLE_EQ(r.trace.back()["t"].get<double>(), 1.375);
}

// A run killed mid-write leaves no closing bracket and half a step; the whole steps before the cut
// still replay, as the run went up to there.
TEST_F(RecordReplay, ARecordingCutShortReplaysWhatItHolds) {
  Write("keys.json", R"([
    {"at": 1.0, "do": "key", "key": "Return", "state": "tap"},
    {"at": 2.5, "do": "key", "key": "D", "state": "down"},
    {"at": 3.5, "do": "key", "key": "D", "state": "up"}
  ])");
  Result recorded =
      Run("--headless --level 1 --script keys.json --seconds 5 --record run.json --trace trace.jsonl");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  std::filesystem::rename(_dir / "trace.jsonl", _dir / "recorded.jsonl");

  // Cut inside the fourth chunk of frames: three chunks of 60 frames stay whole.
  const std::string text = ReadAll(_dir / "run.json");
  std::size_t at = 0;
  for (int chunk = 0; chunk < 4; ++chunk) {
    at = text.find("\"do\": \"frames\"", at + 1);
    ASSERT_NE(at, std::string::npos) << "chunk " << chunk;
  }
  Write("cut.json", text.substr(0, at + 30));

  Result replayed = Run("--replay cut.json --trace trace.jsonl");
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("cut.json: the recording stops early"), std::string::npos) << replayed.err;
  ASSERT_FALSE(replayed.trace.empty());
  EXPECT_EQ(replayed.trace.back()["ev"], "exit");
  EXPECT_EQ(replayed.trace.back()["frame"], 180);
  std::vector<Json> original;
  std::ifstream in(_dir / "recorded.jsonl");
  for (std::string line; std::getline(in, line);) original.push_back(Json::parse(line));
  ASSERT_LT(replayed.trace.size(), original.size());
  for (std::size_t i = 0; i + 1 < replayed.trace.size(); ++i) {
    ASSERT_EQ(replayed.trace[i], original[i]) << "trace line " << i;
  }

  // A cut that is not a recording's stays an error with its position.
  Write("broken.json", R"([{"at": 1, "do": "quit"})");
  Result broken = Run("--replay broken.json");
  EXPECT_EQ(broken.code, 2);
  EXPECT_NE(broken.err.find("broken.json: line 1"), std::string::npos) << broken.err;
}

TEST_F(RecordReplay, AScriptThatIsNoRecordingIsRefused) {
  Write("plain.json", R"([{"at": 1, "do": "quit"}])");
  Result r = Run("--replay plain.json");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("plain.json: not a recording"), std::string::npos) << r.err;
}

TEST_F(RecordReplay, ARecordingFromTheOtherKindOfBuildIsRefused) {
  // The browser build's trigonometry differs from the desktop's, so its flights would part from the
  // recording.
  Write("web.json", R"([{"at": 0, "do": "recording", "version": 1, "seed": 1, "level": 1, "platform": "web"},
                        {"at": 0, "do": "frames", "from": 0, "dt": [0.016]}])");
  Result r = Run("--replay web.json");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("web.json: recorded in the web build, and this is the native build"),
            std::string::npos)
      << r.err;
}

TEST_F(RecordReplay, ARecordingNamesTheBuildThatMadeIt) {
  ASSERT_EQ(Run("--headless --level 1 --seconds 0.2 --record named.json").code, 0);
  const Json recording = Json::parse(ReadAll(_dir / "named.json"));
  EXPECT_EQ(recording.at(0).at("platform"), "native");
}

}  // namespace
