// The shipped scene list and scene files: each loads cleanly and holds what the gameplay looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "game/game_registry.h"

namespace {

const std::string SCENES_DIR = std::string(ZEPHRA_SOURCE_DIR) + "/content/scenes";

struct Entry {
  std::string name;
  std::string file;
};

// Reads the list the way the engine does, and applies its layer names (the bird and bounds layers
// must be named before a scene that uses them loads).
std::vector<Entry> ReadSceneList() {
  std::ifstream in(SCENES_DIR + "/scenes.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
  std::vector<Entry> entries;
  for (const auto& e : j.at("scenes")) entries.push_back({e.at("name"), SCENES_DIR + "/" + e.at("file").get<std::string>()});
  if (j.contains("layers")) {
    for (const auto& [key, value] : j["layers"].items()) engine::Layers::SetName(std::stoi(key), value.get<std::string>());
  }
  return entries;
}

class ShippedScenesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game::GameRegistry::RegisterAllComponents();
    game::ModelLibrary::RegisterAll();
    game::AudioLibrary::RegisterAll();
  }
  void SetUp() override { entries = ReadSceneList(); }
  void TearDown() override { engine::Layers::ResetNames(); }

  std::vector<Entry> entries;
};

int CountTagged(const engine::Scene& scene, const std::string& tag) {
  int n = 0;
  for (const auto& o : scene.Objects()) n += o->Tag() == tag ? 1 : 0;
  return n;
}

bool HasNamed(const engine::Scene& scene, const std::string& name) {
  for (const auto& o : scene.Objects()) {
    if (o->Name() == name) return true;
  }
  return false;
}

TEST_F(ShippedScenesTest, ListStartsWithTheLevelSelectionFollowedByLevels) {
  // Level k must be scene index k: the level buttons and the level clear load by number.
  const std::vector<std::string> expected = {"LevelSelect", "Level1", "Level2", "Level3", "TheEnd"};
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(entries[i].name, expected[i]) << i;
  EXPECT_GE(engine::Layers::NameToLayer("Birds"), 8);
  EXPECT_GE(engine::Layers::NameToLayer("Bounds"), 8);
}

TEST_F(ShippedScenesTest, EverySceneLoadsWithoutErrorOrWarning) {
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file);
    engine::LogCapture log;
    std::string error;
    auto scene = engine::SceneLoader::LoadFile(e.file, error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ(scene->Name(), e.name);
    for (const auto& line : log.Lines()) {
      EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
  }
}

TEST_F(ShippedScenesTest, LevelsHoldTheTagsAndNamedObjectsTheGameplayFinds) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].name.rfind("Level", 0) != 0) continue;  // the closing scene is no level
    SCOPED_TRACE(entries[i].file);
    std::string error;
    auto scene = engine::SceneLoader::LoadFile(entries[i].file, error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ(CountTagged(*scene, "Player"), 1);
    EXPECT_GE(CountTagged(*scene, "TakeOffPlatform"), 1);
    EXPECT_EQ(CountTagged(*scene, "MainCamera"), 1);
    EXPECT_GE(CountTagged(*scene, "LevelBounds"), 1);
    for (const char* name : {"Pivot", "MainMenu", "PickupsCurrent", "PickupsTotal", "PickupIcon", "SoundFX"}) {
      EXPECT_TRUE(HasNamed(*scene, name)) << name;
    }
    EXPECT_NE(scene->FindTemplate("Bird"), nullptr);
  }
}

TEST_F(ShippedScenesTest, LevelSelectionHoldsItsMenu) {
  std::string error;
  auto scene = engine::SceneLoader::LoadFile(entries[0].file, error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_EQ(CountTagged(*scene, "MainCamera"), 1);
  for (const char* path : {"/Canvas/Title", "/Canvas/LevelPanel/LevelButtons", "/Ads"}) {
    EXPECT_NE(scene->FindByPath(path), nullptr) << path;
  }
}

TEST_F(ShippedScenesTest, ClosingSceneHoldsItsMessageAndTheWayBack) {
  std::string error;
  auto scene = engine::SceneLoader::LoadFile(entries.back().file, error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_EQ(CountTagged(*scene, "MainCamera"), 1);
  for (const char* path : {"/Canvas/Title", "/Canvas/Home", "/SceneLoader"}) {
    EXPECT_NE(scene->FindByPath(path), nullptr) << path;
  }
}

}  // namespace
