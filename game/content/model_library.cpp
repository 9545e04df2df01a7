// ModelLibrary: builds the models and islands once and hands them to the asset libraries.
#include "game/content/model_library.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/asset_library.h"
#include "engine/geometry/mesh.h"
#include "engine/render/material.h"
#include "game/content/aircraft_models.h"
#include "game/content/nature_models.h"
#include "game/content/palette.h"
#include "game/content/pickup_models.h"
#include "game/content/scenery_models.h"

namespace game {
namespace {

using engine::AssetLibrary;
using engine::Mesh;

void AddGlow(const std::string& name, float emission, const engine::Color& extra) {
  // A material already under this name keeps its settings, even if the values passed now differ.
  if (AssetLibrary<engine::Material>::Find(name)) return;
  auto material = std::make_unique<engine::Material>(name, "lit");
  material->SetFloat("_Emission", emission);
  material->SetColor("_EmissionColor", extra);
  AssetLibrary<engine::Material>::Add(name, std::move(material));
}

}  // namespace

IslandSettings ModelLibrary::LevelTerrain(int level, std::uint32_t seed) {
  IslandSettings settings;
  settings.seed = seed;
  // Levels 1, 2 and 3 get peaks of 40, 55 and 70. A level below 1 is treated as level 1.
  settings.peakHeight = 40.0f + 15.0f * static_cast<float>(std::max(level, 1) - 1);
  // Flat well past the runway's end, so a take-off with the stick let go climbs out over open ground.
  settings.clearingRunout = 70.0f;
  return settings;
}

ModelLibrary::Summary ModelLibrary::RegisterAll(const std::vector<std::uint32_t>& levelSeeds) {
  const auto start = std::chrono::steady_clock::now();
  Summary summary;
  // Takes the builder as a function, so a name already registered costs only a lookup and is left
  // out of the totals. The library takes over the mesh, so the triangle count is read through the
  // pointer that Add returns.
  const auto add = [&summary](const std::string& name, const std::function<std::unique_ptr<Mesh>()>& build) {
    if (AssetLibrary<Mesh>::Find(name)) return;
    const Mesh* mesh = AssetLibrary<Mesh>::Add(name, build());
    ++summary.meshes;
    summary.triangles += mesh->TriangleCount();
  };
  add("aeroplane", &AircraftModels::Aeroplane);
  add("propeller", &AircraftModels::Propeller);
  add("platform", &SceneryModels::Platform);
  for (int i = 0; i < NatureModels::ROCK_VARIANTS; ++i) {
    // The index is captured by value, giving each variant's builder its own number.
    add("rock_" + std::to_string(i), [i] { return NatureModels::Rock(i); });
  }
  add("house", &SceneryModels::House);
  add("windmill", &SceneryModels::Windmill);
  add("windmill_sails", &SceneryModels::WindmillSails);
  add("lantern", &SceneryModels::Lantern);
  add("lantern_post", &SceneryModels::LanternPost);
  add("tree_pine", &NatureModels::TreePine);
  add("tree_round", &NatureModels::TreeRound);
  add("pickup_sphere", &PickupModels::Sphere);
  add("pickup_ring", &PickupModels::Ring);
  add("pickup_ring_inner", &PickupModels::InnerRing);
  add("bird", &NatureModels::Bird);

  // Emission on top of the lit colour: bright enough to cross the bloom's threshold in daylight.
  AddGlow("pickup_glow", 0.45f, engine::Color{0.0f, 0.22f, 0.3f, 1.0f});
  AddGlow("pickup_ring_glow", 0.35f, engine::Color{0.2f, 0.12f, 0.0f, 1.0f});
  AddGlow("lantern_glow", 0.3f, engine::Color{0.25f, 0.06f, 0.0f, 1.0f});

  for (std::size_t i = 0; i < levelSeeds.size(); ++i) {
    // Seeds count from 0 but levels from 1: the first seed makes the field "level1" and the mesh
    // "terrain_level1".
    const std::string name = "level" + std::to_string(i + 1);
    // An island is skipped only when both its field and its mesh exist. If either is absent both
    // are built again from the same settings, so the ground drawn and the ground collided with
    // agree.
    if (AssetLibrary<engine::HeightField>::Find(name) && AssetLibrary<Mesh>::Find("terrain_" + name))
      continue;
    const IslandTerrain::Result island =
        IslandTerrain::Build(name, LevelTerrain(static_cast<int>(i + 1), levelSeeds[i]));
    // Each island counts as a terrain and also as a mesh, so its faces belong in the triangle
    // total.
    ++summary.terrains;
    ++summary.meshes;
    summary.triangles += island.mesh->TriangleCount();
  }
  // A steady clock cannot be set back, so the time is never negative. It covers models, materials
  // and islands together.
  summary.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return summary;
}

}  // namespace game
