// A shipped level (content/scenes/levelN.json) live in the game fixture, with its models and layers.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

inline const std::string SHIPPED_SCENES = std::string(ZEPHRA_SOURCE_DIR) + "/content/scenes/";

// Names the scene list's layers (the bounds and bird layers); builds the islands and sounds once per process.
inline void PrepareShippedLevels() {
  static const bool built = [] {
    game::ModelLibrary::RegisterAll();
    game::AudioLibrary::RegisterAll();
    return true;
  }();
  (void)built;
  std::ifstream in(SHIPPED_SCENES + "scenes.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
  if (j.contains("layers")) {
    for (const auto& [key, value] : j["layers"].items())
      engine::Layers::SetName(std::stoi(key), value.get<std::string>());
  }
}

// Loads levelN.json into the fixture as its next scene (call Start() to run it).
inline engine::Scene& LoadShippedLevel(GameFixture& f, int level) {
  PrepareShippedLevels();
  const std::string file = SHIPPED_SCENES + "level" + std::to_string(level) + ".json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return f.LoadText(text.str(), file);
}

}  // namespace testing_support
