// The real executable end to end: exit codes, stderr and the trace of short headless runs.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/zephra_binary_fixture.h"

namespace {

using testing_support::SCENARIOS;
using Json = nlohmann::json;

// Each test runs the executable with a command line, sometimes after writing a scene or script
// into place, and then checks the exit code, the output and the parsed trace. Events picks trace
// records by kind and Problems picks the logged ones that matter. The codes told apart here are 0
// for a completed run or help, 2 for a bad argument or script, and 3 for a scene that cannot be
// parsed.
class ZephraBinary : public testing_support::ZephraBinaryFixture {};

}  // namespace

TEST_F(ZephraBinary, PublishPlayWithNothingAttachedRaisesNothing) {
  Result r = Run("--headless --scene '" + SCENARIOS + "publish_play_scene.json' --script '" + SCENARIOS +
                 "publish_play.json' --seconds 2 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  // Fatal, since back() on an empty trace further down would be undefined.
  ASSERT_FALSE(r.trace.empty());

  auto scenes = Events(r, "scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["name"], "PublishPlay");
  // The scene record carries frame 0, so the scene is in place before the first frame runs.
  EXPECT_EQ(scenes[0]["frame"], 0);
  EXPECT_TRUE(Events(r, "raise").empty());
  EXPECT_TRUE(Problems(r).empty()) << r.err;  // both calls found their target

  auto probes = Events(r, "probe");
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0]["path"], "/Menu/Play");
  EXPECT_EQ(probes[0]["active"], true);
  EXPECT_EQ(probes[0]["position"], Json::parse("[0.0, 1.0, 2.0]"));
  EXPECT_EQ(probes[0]["fields"]["UIEventsPublisher"]["enabled"], true);
  EXPECT_EQ(probes[0]["frame"], 90);  // right after the frame that reached 1.5 s at 1/60 s per frame
  EXPECT_DOUBLE_EQ(probes[0]["t"].get<double>(), 1.5);

  EXPECT_EQ(r.trace.back()["ev"], "exit");
  EXPECT_EQ(r.trace.back()["code"], 0);
  // Two seconds at 60 frames per second end the run on frame 120.
  EXPECT_EQ(r.trace.back()["frame"], 120);
}

TEST_F(ZephraBinary, ASceneWithASyntaxErrorExitsThreeNamingFileLineAndReason) {
  Write("broken.json", "{\"name\": \"Broken\",\n  \"objects\": [{\"name\": \"A\"},,]\n}\n");
  Result r = Run("--headless --scene broken.json --seconds 1 --trace trace.jsonl");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("broken.json: line 2, column "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("syntax error"), std::string::npos) << r.err;
  ASSERT_FALSE(r.trace.empty());
  // at(0) throws when nothing was logged, so a missing error fails the test instead of reading out
  // of bounds.
  EXPECT_EQ(Problems(r).at(0)["level"], "error");
  EXPECT_EQ(r.trace.back()["ev"], "exit");
  // The exit record is written even though no scene was loaded.
  EXPECT_EQ(r.trace.back()["code"], 3);
}

TEST_F(ZephraBinary, UsageErrorsExitTwo) {
  Result bad = Run("--headless --seconds soon");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("bad value \"soon\" for --seconds"), std::string::npos) << bad.err;
  EXPECT_NE(bad.err.find("usage: zephra"), std::string::npos) << bad.err;

  // Help prints the same usage text, but on standard output and with code 0.
  Result help = Run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: zephra"), std::string::npos);

  // Steps count from 0, so the bad one is step 1. It is reported although step 0 would quit at
  // time 0, so a script with an unknown action is refused as a whole.
  Write("bad_script.json", R"([{"at": 0, "do": "quit"}, {"at": 1, "do": "teleport"}])");
  Result script = Run("--headless --seconds 1 --script bad_script.json --trace trace.jsonl");
  EXPECT_EQ(script.code, 2);
  EXPECT_NE(script.err.find("bad_script.json: step 1: unknown action \"teleport\""), std::string::npos)
      << script.err;
  EXPECT_EQ(script.trace.back()["code"], 2);
}

TEST_F(ZephraBinary, AStepNamingAMissingObjectLogsAnErrorAndTheRunGoesOn) {
  // Unlike an unknown action, a path that matches no object costs just that step: one error is
  // logged, the later probe still reports, and the exit code stays 0.
  Write("script.json", R"([
      {"at": 0.1, "do": "probe", "path": "/Nowhere"},
      {"at": 0.2, "do": "probe", "path": "/Menu"}
    ])");
  Result r = Run("--headless --scene '" + SCENARIOS +
                 "publish_play_scene.json' --script script.json --seconds 0.5 --trace trace.jsonl");
  ASSERT_EQ(r.code, 0) << r.err;
  auto logs = Problems(r);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["level"], "error");
  EXPECT_EQ(logs[0]["text"], "script.json: step 0 (probe): no object at \"/Nowhere\"");
  EXPECT_EQ(Events(r, "probe").size(), 1u);
  EXPECT_EQ(r.trace.back()["ev"], "exit");
  EXPECT_EQ(r.trace.back()["code"], 0);
}
