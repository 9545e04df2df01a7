// The other files the game reads (scripts and recordings, the scene list, the ads settings) and the
// limits on what a scene may build: each bad input is refused with its place and reason, and nothing
// aborts, overflows the stack or grows without end.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ads/ads_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/replay_prefs.h"
#include "game/scenario_script.h"
#include "gameplay/scenery/boid_master.h"
#include "tests/support/game_fixture.h"
#include "tests/support/scratch_file.h"
#include "tests/support/zephra_binary_fixture.h"

namespace {

namespace fs = std::filesystem;

using engine::LogCapture;
using engine::LogLevel;

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string Recording(const std::string& settings) {
  return R"([{"at": 0, "do": "recording", "version": 1, "seed": 1)" + settings +
         R"(}, {"at": 0, "do": "frames", "from": 0, "dt": [0.5]}])";
}

struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> expected;  // parts of the error message
};

TEST(BadScriptInput, EachIsRefusedWithItsPlaceAndReason) {
  const std::vector<Case> cases = {
      // The parser's overflow error must not escape the loader and abort the game (exit 134).
      {"number past double",
       R"([{"at": 1e400, "do": "quit"}])",
       {"bad.json: line 1, column ", "number overflow parsing '1e400'"}},
      // Each level cost a stack frame of the document's destructor and copy: SIGSEGV.
      {"200000 nested arrays as a set value",
       R"([{"at": 0, "do": "set", "path": "/A#Sample", "field": "count", "value": )" + Nested(200000) + "}]",
       {"bad.json: line 1, column ", "nested deeper than 256 levels"}},
      {"200000 nested arrays in a recording's prefs",
       Recording(R"(, "prefs": {"deep": )" + Nested(200000) + "}"),
       {"bad.json: line 1, column ", "nested deeper than 256 levels"}},
      // Read as an int, it would wrap to level 1 and replay that.
      {"level past an int",
       Recording(R"(, "level": 4294967297)"),
       {"bad.json: step 0: \"level\" is a scene-list index, 0 to 2147483647"}},
      {"negative level", Recording(R"(, "level": -1)"), {"step 0: \"level\" is a scene-list index"}},
      {"negative seed",
       R"([{"at": 0, "do": "recording", "version": 1, "seed": -1}])",
       {"\"seed\" is 0 or more"}},
      {"duplicate key in a step",
       R"([{"at": 0, "at": 5, "do": "quit"}])",
       {"bad.json: /0: duplicate key \"at\""}},
      {"ill-formed UTF-8",
       "[{\"at\": 0, \"do\": \"probe\", \"path\": \"\xff\"}]",
       {"bad.json: line 1, column ", "UTF-8"}},
      {"cut short, not a recording", R"([{"at": 1, "do": "quit"})", {"bad.json: line 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::ScenarioScript script;
    std::string error;
    EXPECT_FALSE(script.LoadText(c.text, "bad.json", error));
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  }

  // A seed past the signed 64-bit range is still a seed (the runner keeps it unsigned).
  game::ScenarioScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText(
      R"([{"at": 0, "do": "recording", "version": 1, "seed": 18446744073709551615, "level": 2147483647},
          {"at": 0, "do": "frames", "from": 0, "dt": [0.5]}])",
      "big.json", error))
      << error;
  EXPECT_EQ(script.Recording().at("seed").get<std::uint64_t>(), 18446744073709551615u);
}

TEST(BadListInput, BadSceneListsAreRefusedWithTheirPlace) {
  const std::vector<Case> cases = {
      {"number past double",
       R"({"scenes": [], "layers": {"8": 1e400}})",
       {".json: line 1, column ", "overflow"}},
      {"deep nesting", R"({"scenes": )" + Nested(100000) + "}", {".json: line 1, column ", "nested deeper"}},
      {"duplicate key", R"({"scenes": [], "scenes": []})", {".json: /: duplicate key \"scenes\""}},
      {"syntax", R"({"scenes": [)", {".json: line 1, column ", "syntax error"}},
  };
  engine::Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(engine.LoadSceneList(testing_support::ScratchFile("scenes", c.text), error));
    for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(engine.LoadSceneList("/nowhere/missing.json", error));
  EXPECT_NE(error.find("missing.json: cannot open the file"), std::string::npos) << error;
}

TEST(BadAdsInput, NumbersPastAFloatAreClampedAndBrokenFilesSayWhere) {
  engine::Log::EchoToStderr(false);
  LogCapture log;
  // Narrowing 1e39 to a float is undefined, so it is compared as the double it is and clamped.
  const engine::AdsSettings s = engine::AdsSettings::Parse(
      R"({"fillRate": 1e39, "loadLatencySeconds": -1e300, "rewardedDurationSeconds": 1e308})", "ads.json");
  EXPECT_EQ(s.fillRate, 1.0f);
  EXPECT_EQ(s.loadLatency, 0.0f);
  EXPECT_EQ(s.rewardedDuration, 3600.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);

  log.Clear();
  const engine::AdsSettings broken = engine::AdsSettings::Parse(R"({"fillRate": 1e400})", "ads.json");
  EXPECT_EQ(broken.fillRate, engine::AdsSettings{}.fillRate);
  EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "AdsSettings ads.json: line 1, column "))
      << log.Lines()[0].text;
  EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "number overflow parsing '1e400'"));
  engine::Log::EchoToStderr(true);
}

// A recording's preferences go into the store in memory: typed as the file loader types them, never
// written to disk.
TEST(ReplayPrefsStore, RecordedValuesLoadTypedAndInMemoryOnly) {
  engine::Log::EchoToStderr(false);
  LogCapture log;
  game::ReplayPrefs::UseInMemory(nlohmann::ordered_json::parse(
      R"({"LevelReach": 3, "Volume": 0.5, "Whole": 2.0, "Name": "pilot", "Big": 4294967296, "Huge": 1e300,
          "Flag": true, "List": [1]})"));
  EXPECT_TRUE(engine::Prefs::Path().empty());
  EXPECT_EQ(engine::Prefs::GetInt("LevelReach"), 3);
  EXPECT_EQ(engine::Prefs::GetFloat("Volume"), 0.5f);
  EXPECT_EQ(engine::Prefs::GetInt("Whole", -1), -1) << "a float stays a float";
  EXPECT_EQ(engine::Prefs::GetFloat("Whole"), 2.0f);
  EXPECT_EQ(engine::Prefs::GetString("Name"), "pilot");
  for (const char* dropped : {"Big", "Huge", "Flag", "List"}) {
    EXPECT_FALSE(engine::Prefs::HasKey(dropped)) << dropped;
    EXPECT_TRUE(log.ContainsPart(LogLevel::Warning, std::string("\"") + dropped + "\" dropped")) << dropped;
  }
  EXPECT_TRUE(engine::Prefs::Save());
  engine::Prefs::UseMemoryOnly();
  engine::Log::EchoToStderr(true);
}

class ReplayInput : public testing_support::ZephraBinaryFixture {};

// A recording from elsewhere may name any file as its scene: the replay refuses what is no scene file
// and never shows what the file holds; the replay itself leaves no file behind.
TEST_F(ReplayInput, ARecordedSceneThatIsNoSceneFileIsRefusedUnquoted) {
  // An open string: the parser's own message quotes everything it read up to the line's end.
  Write("secret.txt", "\"SECRET-TOKEN-1234\nmore\n");
  Write("not-a-scene.json", R"({"password": "SECRET-TOKEN-1234"})");
  for (const char* file : {"secret.txt", "not-a-scene.json", "missing.json"}) {
    SCOPED_TRACE(file);
    Write("run.json", Recording(std::string(R"(, "scene": ")") + (_dir / file).string() + "\""));
    Result r = Run("--replay run.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("is not a readable scene file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("SECRET"), std::string::npos) << r.err;
  }
  // A good one replays, with its recorded prefs held in memory: no prefs file appears.
  const std::string scene = testing_support::SCENARIOS + "publish_play_scene.json";
  Write("run.json", Recording(R"(, "scene": ")" + scene + R"(", "prefs": {"LevelReach": 2})"));
  Result r = Run("--replay run.json");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(fs::exists(_dir / "prefs.json"));
}

class SpawnLimits : public ::testing::Test, public testing_support::GameFixture {};

// A spawnCount of 2147483647 grew to gigabytes and hung; one flock now holds at most its limit.
TEST_F(SpawnLimits, AFlockSpawnsAtMostItsLimitAndSaysSo) {
  LogCapture log;
  LoadText(R"({"name": "S", "templates": {"Bird": {"name": "Bird"}},
    "objects": [{"name": "Flock", "components": [{"type": "BoidMaster", "boidTemplate": "@Bird", "spawnCount": 2147483647}]}]})");
  Start();
  Step();
  std::size_t birds = 0;
  for (const auto& o : Active().Objects()) birds += o->Name() == "Bird" ? 1 : 0;
  EXPECT_EQ(birds, static_cast<std::size_t>(Zephra::BoidMaster::MAX_SPAWN_COUNT));
  EXPECT_TRUE(log.ContainsPart(LogLevel::Error,
                               "BoidMaster /Flock: spawnCount 2147483647 is more than one flock "
                               "may hold (10000); spawning 10000"));
}

// A template built in code whose instance, while it is set up, asks for another instance of it.
class SelfSpawner : public engine::Component {
 public:
  const char* TypeName() const override { return "SelfSpawner"; }
  const engine::Template* again = nullptr;

 protected:
  void OnEnable() override {
    if (again) spawned = Owner().GetScene()->Instantiate(*again);
  }

 public:
  engine::SceneObject* spawned = nullptr;
};

class SelfSpawningTemplate final : public engine::Template {
 public:
  SelfSpawningTemplate() : Template("Loop") {}
  engine::SceneObject* Build(engine::Scene& scene) const override {
    engine::SceneObject* o = scene.CreateObject("Loop", nullptr);
    o->AddComponent<SelfSpawner>()->again = this;
    return o;
  }
};

TEST_F(SpawnLimits, AnInstanceAskingForItsOwnTemplateWhileSetUpIsRefused) {
  LogCapture log;
  NewScene();
  Start();
  const SelfSpawningTemplate loop;
  engine::SceneObject* root = Active().Instantiate(loop);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<SelfSpawner>()->spawned, nullptr);
  EXPECT_EQ(Active().Objects().size(), 1u);
  EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "Instantiate: template 'Loop' contains itself"));
  // Once built, a later instance of it is fine: only the nesting is refused.
  EXPECT_NE(Active().Instantiate(loop), nullptr);
}

}  // namespace
