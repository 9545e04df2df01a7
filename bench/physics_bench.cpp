// Physics benchmarks: one world step of a level-sized scene, and a frame of flock neighbour queries.
// Build: an executable of this file linking zephra_engine and benchmark::benchmark (own main).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/perlin_noise.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/height_field.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace {

constexpr float STEP = 0.02f;
constexpr int BIRD_LAYER = 8;
// The 0.1047 in MoveBirds is about 2π / 60, so a different count needs a new angle step to keep
// the birds evenly round the circle.
constexpr int BIRDS = 60;

// A level: 64 × 64 terrain, 40 static boxes, the aeroplane, 30 pickup triggers, 60 kinematic birds.
class Level {
 public:
  engine::PhysicsWorld world;  // before the engine: it outlives the scene's teardown
  engine::Engine engine;
  engine::HeightField field{"bench"};
  // Plain pointers into the scene's objects, here and in `birds`; they stay good after SetScene
  // because only the unique_ptr moves, not the objects.
  engine::SceneObject* plane = nullptr;
  std::vector<engine::SceneObject*> birds;
  int frame = 0;

  Level() {
    engine::Log::EchoToStderr(false);
    engine.AddSystem(&world);
    auto scene = std::make_unique<engine::Scene>("Bench", 0);

    field.resolution = 64;
    field.size = {1000.0f, 80.0f, 1000.0f};
    field.heights.resize(64 * 64);
    for (int z = 0; z < 64; ++z) {
      for (int x = 0; x < 64; ++x) {
        const float h =
            0.5f + 0.5f * std::sin(0.2f * static_cast<float>(x)) * std::cos(0.15f * static_cast<float>(z));
        // Row by row, x fastest. h runs from 0 to 1, so stored heights stay within 0 to 0.3; at x
        // = 0 the sine is 0, h is 0.5 and 0.15 is stored.
        field.heights[static_cast<std::size_t>(z * 64 + x)] = 0.3f * h;
      }
    }
    engine::SceneObject* ground = scene->CreateObject("Terrain");
    ground->GetTransform().Position({-500.0f, 0.0f, -500.0f});
    ground->AddComponent<engine::TerrainCollider>()->heightField = &field;

    for (int i = 0; i < 40; ++i) {
      engine::SceneObject* box = scene->CreateObject("Rock" + std::to_string(i));
      box->GetTransform().Position(
          {-400.0f + 20.0f * static_cast<float>(i), 30.0f, 60.0f * std::sin(static_cast<float>(i))});
      box->AddComponent<engine::BoxCollider>()->Size({8.0f, 20.0f, 8.0f});
    }

    plane = scene->CreateObject("Plane");
    plane->GetTransform().Position({-450.0f, 60.0f, 0.0f});
    plane->AddComponent<engine::BoxCollider>()->Size({4.0f, 1.0f, 3.0f});
    auto* body = plane->AddComponent<engine::RigidBody>();
    // With gravity off and a steady velocity the plane crosses the level level-headed at y = 60,
    // about 0.6 units per step (30 × 0.02).
    body->neverSleep = true;
    body->useGravity = false;
    body->Velocity({30.0f, 0.0f, 0.0f});

    for (int i = 0; i < 30; ++i) {
      engine::SceneObject* pickup = scene->CreateObject("Pickup" + std::to_string(i));
      // Centres run from x = -420 to 450 on the plane's own line. At radius 5 and spacing 30 there
      // are 20 clear units between spheres, so the plane keeps entering and leaving triggers.
      pickup->GetTransform().Position({-420.0f + 30.0f * static_cast<float>(i), 60.0f, 0.0f});
      auto* sphere = pickup->AddComponent<engine::SphereCollider>();
      sphere->Radius(5.0f);
      sphere->isTrigger = true;
    }

    for (int i = 0; i < BIRDS; ++i) {
      engine::SceneObject* bird = scene->CreateObject("Bird" + std::to_string(i));
      bird->Layer(BIRD_LAYER);
      bird->AddComponent<engine::SphereCollider>()->Radius(0.5f);
      bird->AddComponent<engine::RigidBody>()->isKinematic = true;
      birds.push_back(bird);
    }
    // Puts the birds on their circle for frame 0, so the first step does not begin with all 60 in
    // one spot.
    MoveBirds();
    engine.SetScene(std::move(scene));
    for (int i = 0; i < 10; ++i) Step();  // everything built, caches warm
  }

  // The flock circles over the middle of the level.
  void MoveBirds() {
    const float t = static_cast<float>(frame) * STEP;
    for (int i = 0; i < BIRDS; ++i) {
      // Bird 0 starts at angle 0 and bird 30 at about 3.14, opposite it; the whole ring turns 0.3
      // radians per simulated second.
      const float a = 0.3f * t + 0.1047f * static_cast<float>(i);
      // Between 30 and 50, fixed for each bird, so neighbour distances vary round the ring.
      const float r = 40.0f + 10.0f * std::sin(static_cast<float>(i));
      birds[static_cast<std::size_t>(i)]->GetTransform().Position(
          {r * std::cos(a), 70.0f + 5.0f * std::sin(t + static_cast<float>(i)), r * std::sin(a)});
    }
  }

  // Birds move before the world steps, so each step has 60 changed poses to take in.
  void Step() {
    ++frame;
    MoveBirds();
    world.StepPhysics(STEP);
    // Keep the aeroplane flying back and forth across the pickups.
    if (std::fabs(plane->GetTransform().Position().x) > 450.0f) {
      // Only the position is reset; the velocity carries on towards +x. Exactly -450 does not pass
      // the test above, so the jump does not repeat.
      plane->GetTransform().Position({-450.0f, 60.0f, 0.0f});
    }
  }
};

void BM_PhysicsStepLevel(benchmark::State& state) {
  // Built outside the timed loop, so set-up and the ten warm-up steps are not measured.
  Level level;
  for (auto _ : state) level.Step();
}
BENCHMARK(BM_PhysicsStepLevel)->Unit(benchmark::kMicrosecond);

// Every bird asks for its neighbours once per frame, as the flock does.
void BM_FlockNeighbourQueries(benchmark::State& state) {
  Level level;
  std::vector<engine::Collider*> found;
  found.reserve(BIRDS);
  std::size_t total = 0;
  for (auto _ : state) {
    for (engine::SceneObject* bird : level.birds) {
      total += static_cast<std::size_t>(
          engine::Physics::OverlapSphere(bird->GetTransform().Position(), 15.0f, 1u << BIRD_LAYER, found));
    }
    // Inside the timed loop, so the result is 60 queries plus one step; compare with
    // BM_PhysicsStepLevel to judge the queries' share.
    level.Step();
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_FlockNeighbourQueries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
