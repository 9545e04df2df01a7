// Fuzz target: arbitrary bytes read as a scene file, with every game component type and content asset known.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "game/game_registry.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  engine::Log::EchoToStderr(false);
  game::GameRegistry::RegisterAllComponents();
  // Scene files name meshes, materials and clips; the loader resolves them through these libraries.
  game::ModelLibrary::RegisterAll();
  game::AudioLibrary::RegisterSilent();
  // The shipped scene list names these layers; scene files refer to them by name.
  engine::Layers::SetName(8, "Birds");
  engine::Layers::SetName(9, "Bounds");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadText(text, "fuzz.json", error);
  // Every refusal says why; an empty reason would leave the player with nothing to go on.
  if (!scene && error.empty()) __builtin_trap();
  return 0;
}
