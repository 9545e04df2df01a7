// Bird flocks of 100, 1000 and 5000 units as the levels build them (units under a "Flocks" parent, trigger
// spheres on their own layer, a level's worth of static rocks around): the whole frame, and the
// neighbour search alone against a brute-force search over every unit, timed side by side.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "game/game_registry.h"
#include "gameplay/scenery/boid_unit.h"

namespace {

constexpr int BIRD_LAYER = 8;
constexpr std::uint32_t BIRD_MASK = 1u << BIRD_LAYER;
constexpr float BIRD_RADIUS = 0.3f;
constexpr float NEIGHBOUR_DISTANCE = 8.0f;
constexpr double DT = 1.0 / 60.0;
constexpr int ROCKS = 60;

// The levels' flocks: 14 birds within 20 m. Bigger flocks keep that density.
float SpawnRadius(int units) { return 20.0f * std::cbrt(static_cast<float>(units) / 14.0f); }

std::string SceneText(int units) {
  std::string rocks;
  for (int i = 0; i < ROCKS; ++i) {
    const float a = 0.1047f * static_cast<float>(i);
    rocks += R"(,{"name": "Rock)" + std::to_string(i) + R"(", "transform": {"position": [)" +
             std::to_string(300.0f * std::cos(a)) + ", 10, " + std::to_string(300.0f * std::sin(a)) +
             R"(]}, "components": [{"type": "CapsuleCollider", "radius": 4, "height": 20}]})";
  }
  return R"({"name": "FlockBench",
    "templates": {"Bird": {"name": "Bird", "layer": )" +
         std::to_string(BIRD_LAYER) + R"(, "components": [{"type": "BoidUnit"},
        {"type": "SphereCollider", "isTrigger": true, "radius": )" +
         std::to_string(BIRD_RADIUS) + R"(}]}},
    "objects": [{"name": "Flocks", "children": [{"name": "Flock", "transform": {"position": [0, 60, 0]},
      "components": [{"type": "BoidMaster", "boidTemplate": "@Bird", "spawnCount": )" +
         std::to_string(units) + R"(, "spawnRadius": )" + std::to_string(SpawnRadius(units)) +
         R"(, "neighborDistance": )" + std::to_string(NEIGHBOUR_DISTANCE) +
         R"(, "speed": 9, "searchLayer": )" + std::to_string(BIRD_MASK) + "}]}]}" + rocks + "]}";
}

class Flock {
 public:
  explicit Flock(int units) {
    engine::Log::EchoToStderr(false);
    engine::Prefs::UseMemoryOnly();
    game::GameRegistry::RegisterAllComponents();
    std::string error;
    std::unique_ptr<engine::Scene> scene =
        engine::SceneLoader::LoadText(SceneText(units), "flock.json", error);
    if (!scene) return;
    _runtime.GetEngine().SetScene(std::move(scene));
    for (int i = 0; i < 30; ++i) Frame();  // spawned, started, every collider in the world
    for (const auto& object : _runtime.GetEngine().ActiveScene()->Objects()) {
      if (object->GetComponent<Zephra::BoidUnit>()) birds.push_back(&object->GetTransform());
    }
  }

  void Frame() { _runtime.GetEngine().Frame(DT); }

  std::vector<engine::Transform*> birds;

 private:
  engine::Runtime _runtime;
};

// A fixed number of frames: the flock draws together as it flies, so each frame finds more neighbours
// than the one before, and a run that timed itself would measure a denser flock the faster the code.
constexpr int FLOCK_FRAMES = 120;  // two seconds of flight after the warm-up

void FlockFrame(benchmark::State& state) {
  Flock flock(static_cast<int>(state.range(0)));
  if (static_cast<std::int64_t>(flock.birds.size()) != state.range(0)) return state.SkipWithError("no flock");
  for (auto _ : state) flock.Frame();
}
BENCHMARK(FlockFrame)
    ->ArgName("units")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(FLOCK_FRAMES)
    ->Unit(benchmark::kMillisecond);

// As in a frame, each unit is written (so the world has something to catch up with) and then asks for
// its neighbours; the brute force tests every unit's current position instead.
void FlockNeighbourSearch(benchmark::State& state) {
  Flock flock(static_cast<int>(state.range(0)));
  const std::vector<engine::Transform*>& birds = flock.birds;
  if (static_cast<std::int64_t>(birds.size()) != state.range(0)) return state.SkipWithError("no flock");
  std::vector<engine::Collider*> found;
  found.reserve(birds.size());
  std::vector<const engine::Transform*> brute;
  brute.reserve(birds.size());
  const float reach = NEIGHBOUR_DISTANCE + BIRD_RADIUS;
  double queryNs = 0.0;
  double bruteNs = 0.0;
  std::size_t queryHits = 0;
  std::size_t bruteHits = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (engine::Transform* bird : birds) {
      bird->Position(bird->Position());
      queryHits += static_cast<std::size_t>(
          engine::Physics::OverlapSphere(bird->Position(), NEIGHBOUR_DISTANCE, BIRD_MASK, found));
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (engine::Transform* bird : birds) {
      bird->Position(bird->Position());
      const engine::Vector3 p = bird->Position();
      brute.clear();
      for (const engine::Transform* other : birds) {
        const engine::Vector3 d = other->Position() - p;
        if (d.x * d.x + d.y * d.y + d.z * d.z <= reach * reach) brute.push_back(other);
      }
      bruteHits += brute.size();
    }
    const auto t2 = std::chrono::steady_clock::now();
    queryNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bruteNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["query_ms"] = queryNs / n * 1e-6;
  state.counters["brute_ms"] = bruteNs / n * 1e-6;
  state.counters["speedup"] = queryNs > 0.0 ? bruteNs / queryNs : 0.0;
  state.counters["neighbours"] = static_cast<double>(queryHits) / n / static_cast<double>(birds.size());
  // Both searches must find the same neighbours; a difference shows as a non-zero count here.
  state.counters["hit_diff"] =
      static_cast<double>(queryHits > bruteHits ? queryHits - bruteHits : bruteHits - queryHits);
}
BENCHMARK(FlockNeighbourSearch)
    ->ArgName("units")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
