// Raycast's short cuts against the physics engine's own per-collider tests (ReferenceRaycast): the same
// collider, distance and normal, bit for bit, over a terrain, turned boxes, spheres, capsules on each
// axis and bodies of one and of two boxes, for rays straight down, rays every way and rays starting
// inside each shape, deep or a hair under its surface, and rays grazing the rounded ones; alone and in
// batches.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/height_field.h"
#include "engine/physics/physics.h"
#include "engine/physics/terrain_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::Physics;
using engine::RaycastHit;
using engine::SceneObject;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {

struct Scenery {
  PhysicsScene s{false};
  engine::HeightField hills{"hills"};
  std::vector<SceneObject*> solids;  // the objects rays are started inside
  SceneObject* plane = nullptr;      // the body of one box

  Scenery() {
    hills.resolution = 17;
    hills.size = {160.0f, 30.0f, 160.0f};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> h(0.0f, 1.0f);
    for (int i = 0; i < 17 * 17; ++i) hills.heights.push_back(h(rng));
    SceneObject* ground = s.scene->CreateObject("Ground");
    ground->GetTransform().Position({-80.0f, -10.0f, -80.0f});
    ground->AddComponent<engine::TerrainCollider>()->heightField = &hills;

    SceneObject* house = s.StaticBox("House", {10.0f, 25.0f, -5.0f}, {4.7f, 4.8f, 5.6f});
    house->GetTransform().Rotation(glm::angleAxis(glm::radians(30.0f), glm::normalize(Vector3{1, 2, 0})));
    solids.push_back(house);
    solids.push_back(s.StaticBox("Platform", {-20.0f, 22.0f, 10.0f}, {14.0f, 6.6f, 48.0f}));
    SceneObject* rock = s.scene->CreateObject("Rock");
    rock->GetTransform().Position({5.0f, 24.0f, 20.0f});
    rock->AddComponent<engine::SphereCollider>()->Radius(0.9f);
    solids.push_back(rock);
    for (int axis = 0; axis < 3; ++axis) {
      SceneObject* tree = s.scene->CreateObject("Tree" + std::to_string(axis));
      tree->GetTransform().Position({-10.0f + 12.0f * static_cast<float>(axis), 26.0f, -25.0f});
      auto* capsule = tree->AddComponent<engine::CapsuleCollider>();
      capsule->Radius(1.3f);
      capsule->Height(5.0f);
      capsule->Direction(axis);
      solids.push_back(tree);
    }
    // A body of one box, as the aeroplane, and one of two overlapping boxes.
    plane = s.BoxBody("Plane", {30.0f, 30.0f, 30.0f}, {6.0f, 2.16f, 4.84f});
    plane->GetTransform().Rotation(glm::angleAxis(glm::radians(20.0f), Vector3{0, 0, 1}));
    solids.push_back(plane);
    SceneObject* cart = s.BoxBody("Cart", {-30.0f, 28.0f, -30.0f}, {3.0f, 2.0f, 3.0f});
    SceneObject* load = s.scene->CreateObject("Load", cart);
    load->GetTransform().LocalPosition({0.5f, 0.5f, 0.0f});
    load->AddComponent<engine::BoxCollider>()->Size({2.0f, 2.0f, 2.0f});
    solids.push_back(cart);
    for (SceneObject* o : {plane, cart}) o->GetComponent<engine::RigidBody>()->useGravity = false;
    // Stones and crates scattered over the hills, for the batches to pass by.
    std::uniform_real_distribution<float> across(-75.0f, 75.0f);
    std::uniform_real_distribution<float> up(15.0f, 35.0f);
    for (int i = 0; i < 24; ++i) {
      const Vector3 at{across(rng), up(rng), across(rng)};
      if (i % 2 == 0) {
        SceneObject* stone = s.scene->CreateObject("Stone" + std::to_string(i));
        stone->GetTransform().Position(at);
        stone->AddComponent<engine::SphereCollider>()->Radius(0.5f + 0.1f * static_cast<float>(i % 5));
      } else {
        SceneObject* crate = s.StaticBox("Crate" + std::to_string(i), at, {2.0f, 1.5f, 3.0f});
        crate->GetTransform().Rotation(glm::angleAxis(0.3f * static_cast<float>(i), Vector3{0, 1, 0}));
      }
    }
    s.Start();
    s.Steps(1);
  }

  // Both casts of one ray, and the ray again within a batch of the last 32; a difference names the ray.
  void Compare(const Vector3& origin, const Vector3& direction, float distance, int& hits) {
    RaycastHit fast;
    RaycastHit reference;
    const bool a = Physics::Raycast(origin, direction, distance, Physics::ALL_LAYERS, fast);
    const bool b = s.world.ReferenceRaycast(origin, direction, distance, Physics::ALL_LAYERS, reference);
    ASSERT_EQ(a, b) << origin.x << " " << origin.y << " " << origin.z;
    hits += a ? 1 : 0;
    ASSERT_EQ(fast.collider, reference.collider);
    ASSERT_EQ(fast.distance, reference.distance);
    ASSERT_EQ(fast.normal, reference.normal);
    batch.push_back({origin, direction, distance});
    expected.push_back(reference);
    if (batch.size() == 32) CompareBatch();
  }
  void CompareBatch() {
    std::vector<RaycastHit> found(batch.size());
    Physics::RaycastBatch(batch, Physics::ALL_LAYERS, found);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const Vector3& o = batch[i].origin;
      ASSERT_EQ(found[i].collider, expected[i].collider)
          << "batch ray from " << o.x << " " << o.y << " " << o.z;
      ASSERT_EQ(found[i].distance, expected[i].distance);
      ASSERT_EQ(found[i].normal, expected[i].normal);
    }
    batch.clear();
    expected.clear();
  }
  std::vector<Physics::Ray> batch;
  std::vector<RaycastHit> expected;
};

}  // namespace

TEST(RayCrossCheck, RaycastAnswersAsThePhysicsEnginesOwnTestsDo) {
  Scenery scenery;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hits = 0;

  // Straight down over the field, beyond its edges and onto the shapes standing on it.
  for (int i = 0; i < 4000; ++i) {
    const Vector3 from{90.0f * unit(rng), 60.0f, 90.0f * unit(rng)};
    scenery.Compare(from, {0.0f, -1.0f, 0.0f}, 2000.0f, hits);
  }
  // On the cells' diagonals and grid lines (10 m cells from -80, -80), where two triangles meet.
  std::uniform_real_distribution<float> along(0.0f, 1.0f);
  std::uniform_int_distribution<int> cell(0, 15);
  for (int i = 0; i < 1500; ++i) {
    const float t = along(rng);
    const float x = static_cast<float>(cell(rng));
    const float z = static_cast<float>(cell(rng));
    const float u = i % 3 == 0 ? t : (i % 3 == 1 ? 0.0f : t);
    const float v = i % 3 == 0 ? 1.0f - t : (i % 3 == 1 ? t : 0.0f);
    scenery.Compare({-80.0f + 10.0f * (x + u), 60.0f, -80.0f + 10.0f * (z + v)}, {0.0f, -1.0f, 0.0f}, 2000.0f,
                    hits);
  }
  // Every way, from above the hills.
  for (int i = 0; i < 2000; ++i) {
    const Vector3 from{70.0f * unit(rng), 25.0f + 15.0f * unit(rng), 70.0f * unit(rng)};
    const Vector3 way{unit(rng), unit(rng), unit(rng)};
    scenery.Compare(from, way, 150.0f, hits);
  }
  // From inside each solid, deep in it and just under its surface: the ray goes on to what lies beyond.
  for (SceneObject* solid : scenery.solids) {
    SCOPED_TRACE(solid->Name());
    const Vector3 centre = solid->GetTransform().Position();
    for (int i = 0; i < 500; ++i) {
      const Vector3 offset{unit(rng), unit(rng), unit(rng)};
      const float scale = i % 2 == 0 ? 0.8f : 3.5f;  // every other start near or past the surface
      const Vector3 from = centre + offset * scale;
      scenery.Compare(from,
                      i % 3 == 0 ? Vector3{0.0f, -1.0f, 0.0f} : Vector3{unit(rng), unit(rng), unit(rng)},
                      200.0f, hits);
    }
  }
  // Grazing each rock and tree from afar: aimed at points a little inside or outside its surface, where a
  // cast left out as passing clear must find nothing.
  for (SceneObject* solid : scenery.solids) {
    SCOPED_TRACE(solid->Name());
    const auto* sphere = solid->GetComponent<engine::SphereCollider>();
    const auto* capsule = solid->GetComponent<engine::CapsuleCollider>();
    if (!sphere && !capsule) continue;
    const float radius = sphere ? sphere->Radius() : capsule->Radius();
    const float reach = capsule ? std::max(0.0f, capsule->Height() * 0.5f - radius) : 0.0f;
    std::uniform_real_distribution<float> off(-0.2f, 0.3f);
    for (int i = 0; i < 500; ++i) {
      Vector3 axis{0.0f};
      if (capsule) axis[capsule->Direction()] = reach * unit(rng);
      const Vector3 aim = solid->GetTransform().Position() + axis +
                          glm::normalize(Vector3{unit(rng), unit(rng), unit(rng)}) * (radius + off(rng));
      const Vector3 from = aim + glm::normalize(Vector3{unit(rng), unit(rng), unit(rng)}) * 40.0f;
      scenery.Compare(from, aim - from, 80.0f, hits);
    }
  }
  // Passing through a body, as the aeroplane's own probes do: rays through it and from inside it.
  const auto* plane = scenery.plane->GetComponent<engine::RigidBody>();
  ASSERT_NE(plane, nullptr);
  for (int i = 0; i < 300; ++i) {
    const Vector3 from =
        scenery.plane->GetTransform().Position() + Vector3{unit(rng), unit(rng), unit(rng)} * 4.0f;
    const Vector3 way = i % 2 == 0 ? Vector3{0.0f, -1.0f, 0.0f} : Vector3{unit(rng), unit(rng), unit(rng)};
    RaycastHit fast;
    RaycastHit reference;
    const bool a = Physics::Raycast(from, way, 200.0f, Physics::ALL_LAYERS, fast, false, plane);
    const bool b =
        scenery.s.world.ReferenceRaycast(from, way, 200.0f, Physics::ALL_LAYERS, reference, false, plane);
    ASSERT_EQ(a, b);
    hits += a ? 1 : 0;
    ASSERT_EQ(fast.collider, reference.collider);
    ASSERT_EQ(fast.distance, reference.distance);
    ASSERT_EQ(fast.normal, reference.normal);
    ASSERT_TRUE(!a || fast.rigidBody != plane);
  }
  // Enough of them met something for the comparison to mean anything.
  EXPECT_GT(hits, 5000);
}

// A batch's nearest-only rays, as the autopilot casts the ways ahead: the group's nearest hit comes back
// bit for bit, every hit that comes back is the ray's own, and a ray left without one had none nearer.
TEST(RayCrossCheck, NearestOnlyRaysGiveTheGroupsNearestHitExactly) {
  Scenery scenery;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int cut = 0;
  for (int group = 0; group < 300; ++group) {
    // A line of points straight down from one height (over the platform's flat top, the crates and
    // the hills), every fourth group with lengths of its own and a ray outside the group among them.
    const Vector3 start{80.0f * unit(rng), 60.0f, 80.0f * unit(rng)};
    const Vector3 step = Vector3{unit(rng), 0.0f, unit(rng)} * 4.0f;
    const bool mixed = group % 4 == 0;
    std::vector<Physics::Ray> rays;
    for (int i = 0; i < 24; ++i) {
      const float length = mixed ? 100.0f + 50.0f * static_cast<float>(i % 3) : 2000.0f;
      rays.push_back({start + step * static_cast<float>(i), {0.0f, -1.0f, 0.0f}, length, !(mixed && i == 5)});
    }
    std::vector<RaycastHit> found(rays.size());
    Physics::RaycastBatch(rays, Physics::ALL_LAYERS, found);
    float nearest = INFINITY;
    float nearestFound = INFINITY;
    for (std::size_t i = 0; i < rays.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "group " << group << " ray " << i);
      RaycastHit reference;
      const bool hit = scenery.s.world.ReferenceRaycast(rays[i].origin, rays[i].direction,
                                                        rays[i].maxDistance, Physics::ALL_LAYERS, reference);
      if (found[i].collider || !rays[i].nearestOnly) {
        ASSERT_EQ(found[i].collider, reference.collider);
        ASSERT_EQ(found[i].distance, reference.distance);
        ASSERT_EQ(found[i].normal, reference.normal);
      } else if (hit) {
        ++cut;
      }
      if (!rays[i].nearestOnly) continue;
      if (hit) nearest = std::min(nearest, reference.distance);
      if (found[i].collider) nearestFound = std::min(nearestFound, found[i].distance);
    }
    ASSERT_EQ(nearestFound, nearest) << "group " << group;
  }
  // The groups were cut short often enough to mean anything.
  EXPECT_GT(cut, 1000);
}
