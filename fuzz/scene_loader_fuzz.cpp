// Fuzz target: arbitrary bytes read as a scene file, with every game component type and content asset
// known. A scene that loads is then played: each template instantiated once, the scene started and a few
// frames run, so what its components do with the values they were given is fuzzed too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/json_reader.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/runtime/runtime.h"
#include "game/content/audio_library.h"
#include "game/content/model_library.h"
#include "game/game_registry.h"

namespace {

constexpr double DT = 1.0 / 60.0;
constexpr int FRAMES = 3;

engine::Runtime* g_runtime = nullptr;

// The names under "templates", read the way the loader reads them.
void InstantiateEachTemplate(std::string_view text, engine::Scene& scene) {
  engine::JsonLimits limits;
  limits.comments = true;
  nlohmann::json doc;
  std::string error;
  if (!engine::JsonReader::Parse(text, "fuzz.json", limits, doc, error)) return;
  const auto templates = doc.find("templates");
  if (templates == doc.end() || !templates->is_object()) return;
  for (const auto& [name, value] : templates->items()) {
    if (const engine::Template* t = scene.FindTemplate(name)) scene.Instantiate(*t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  engine::Log::EchoToStderr(false);
  engine::Prefs::UseMemoryOnly();
  game::GameRegistry::RegisterAllComponents();
  // Scene files name meshes, materials and clips; the loader resolves them through these libraries.
  game::ModelLibrary::RegisterAll();
  game::AudioLibrary::RegisterSilent();
  // The shipped scene list names these layers; scene files refer to them by name.
  engine::Layers::SetName(8, "Birds");
  engine::Layers::SetName(9, "Bounds");
  g_runtime = new engine::Runtime();  // kept for the process: systems are built once
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadText(text, "fuzz.json", error);
  // Every refusal says why; an empty reason would leave the player with nothing to go on.
  if (!scene && error.empty()) __builtin_trap();
  if (!scene) return 0;
  engine::Engine& engine = g_runtime->GetEngine();
  engine::Scene* live = engine.SetScene(std::move(scene));
  if (live) InstantiateEachTemplate(text, *live);
  for (int i = 0; i < FRAMES; ++i) engine.Frame(DT);
  engine.SetScene(nullptr);
  engine::Prefs::UseMemoryOnly();
  return 0;
}
