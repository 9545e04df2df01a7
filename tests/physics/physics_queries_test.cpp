// Sphere overlap and ray queries: layer masks, triggers, exact shapes, and no allocation once warm.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/height_field.h"
#include "engine/physics/physics.h"
#include "engine/physics/terrain_collider.h"
#include "tests/physics/physics_test_scene.h"
#include "tests/support/allocation_counter.h"

using engine::Collider;
using engine::Physics;
using engine::RaycastHit;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::PhysicsScene;

namespace {
// Keeps the vector's order, so comparing the result checks the order of the hits as well as which
// colliders were found.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> names;
  for (const Collider* c : found) names.push_back(c->Owner().Name());
  return names;
}
}  // namespace

// Rock, Sensor and Bird each come within 1.5 m of the origin, inside the 2.6 m radius. Corner's
// nearest point is (1.9, 1.9, 1.9), about 3.29 m away, so a query that compared bounds alone would
// wrongly count it.
TEST(PhysicsQueries, OverlapSphereReturnsTheShapesItTouchesOnTheMasksLayers) {
  PhysicsScene s(false);
  s.StaticBox("Rock", {2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});  // layer 0
  s.StaticBox("Sensor", {-2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true)->Layer(8);
  SceneObject* bird = s.SphereBody("Bird", {0.0f, 2.0f, 0.0f}, 0.5f);
  bird->Layer(8);
  bird->GetComponent<RigidBody>()->isKinematic = true;
  s.StaticBox("Far", {20.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f})->Layer(8);
  // The corner of this box is inside the query sphere's bounds but outside the sphere.
  s.StaticBox("Corner", {2.4f, 2.4f, 2.4f}, {1.0f, 1.0f, 1.0f})->Layer(8);
  s.Start();
  s.Steps(1);

  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.6f, Physics::ALL_LAYERS, found), 3);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Rock", "Sensor", "Bird"}));  // instance-id order
  EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.6f, 1u << 8, found), 2);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Sensor", "Bird"}));
  // The last argument leaves triggers out, which drops Sensor; the calls above omit it and do get
  // Sensor, so triggers are included by default.
  EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.6f, 1u << 8, found, false), 1);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Bird"}));
  // The vector still holds Bird from the call before, so this also shows that a query without hits
  // empties it.
  EXPECT_EQ(Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 2.6f, 1u << 3, found), 0);
  EXPECT_TRUE(found.empty());

  // A moved object is found where it is now, before the next step.
  bird->GetTransform().Position({20.0f, 2.0f, 0.0f});
  // Bird's centre is 2 m from the query's and its radius is 0.5, so its surface is 1.5 m away. Far
  // contains the query's centre yet comes second, because it was created later: the order is not
  // by distance.
  EXPECT_EQ(Physics::OverlapSphere({20.0f, 0.0f, 0.0f}, 2.0f, 1u << 8, found), 2);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Bird", "Far"}));
}

// A flock-like scene: kinematic birds move every frame and each asks for its neighbours.
TEST(PhysicsQueries, StepsAndQueriesAllocateNothingOnceWarm) {
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "another operator new replacement is linked";
  PhysicsScene s(false);
  s.StaticBox("Ground", {0.0f, -5.0f, 0.0f}, {100.0f, 1.0f, 100.0f});
  s.StaticBox("Pickup", {0.0f, 0.0f, 0.0f}, {6.0f, 6.0f, 6.0f}, true);
  std::vector<SceneObject*> birds;
  for (int i = 0; i < 20; ++i) {
    SceneObject* b =
        s.SphereBody("Bird" + std::to_string(i), {static_cast<float>(i) - 10.0f, 0.0f, 0.0f}, 0.3f);
    b->Layer(8);
    b->GetComponent<RigidBody>()->isKinematic = true;
    birds.push_back(b);
  }
  SceneObject* plane = s.BoxBody("Plane", {0.0f, -4.0f, 0.0f}, {1.0f, 0.5f, 2.0f});
  plane->GetComponent<RigidBody>()->neverSleep = true;
  plane->GetComponent<RigidBody>()->useGravity = true;
  s.Start();
  std::vector<Collider*> found;
  found.reserve(64);
  auto frame = [&](int f) {
    for (std::size_t i = 0; i < birds.size(); ++i) {
      const float x =
          static_cast<float>(i) - 10.0f + 3.0f * std::sin(0.1f * static_cast<float>(f + static_cast<int>(i)));
      birds[i]->GetTransform().Position({x, 0.5f * std::cos(0.05f * static_cast<float>(f)), 0.0f});
      Physics::OverlapSphere(birds[i]->GetTransform().Position(), 2.0f, 1u << 8, found);
    }
    plane->GetComponent<RigidBody>()->AddForce({0.0f, 0.0f, 1.0f});
    s.world.StepPhysics(0.02f);
  };
  for (int f = 0; f < 60; ++f) frame(f);
  const Collider* const* data = found.data();
  const std::uint64_t ours = testing_support::AllocationCount();
  const std::uint64_t bullet = s.world.GetStats().bulletAllocations;
  for (int f = 60; f < 180; ++f) frame(f);
  const std::uint64_t oursAfter = testing_support::AllocationCount();
  const std::uint64_t bulletAfter = s.world.GetStats().bulletAllocations;
  EXPECT_EQ(oursAfter, ours);
  EXPECT_EQ(bulletAfter, bullet);
  EXPECT_EQ(found.data(), data);
  EXPECT_GT(s.world.GetStats().openPairs, 0);  // the scene did have contacts and overlaps
}

// The front faces along the ray are at z 2.5 (Mist), 4.5 (Near), 9.5 (Back) and 19.5 (Tail).
TEST(PhysicsQueries, RaycastFindsTheNearestColliderOnTheMaskAndSkipsTriggers) {
  PhysicsScene s(false);
  s.StaticBox("Mist", {0.0f, 0.0f, 3.0f}, {4.0f, 4.0f, 1.0f}, true);
  s.StaticBox("Near", {0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 1.0f});
  s.StaticBox("Back", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 1.0f})->Layer(8);
  SceneObject* plane = s.scene->CreateObject("Plane");
  plane->GetTransform().Position({0.0f, 0.0f, 20.0f});
  plane->AddComponent<RigidBody>()->useGravity = false;
  SceneObject* tail = s.scene->CreateObject("Tail", plane);
  tail->AddComponent<engine::BoxCollider>()->Size({1.0f, 1.0f, 1.0f});
  tail->Layer(9);
  s.Start();
  s.Steps(1);

  RaycastHit hit;
  // The direction has length 2 on purpose: the distance must still come out as 4.5 m, not 2.25.
  ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 100.0f, Physics::ALL_LAYERS, hit));
  EXPECT_EQ(hit.collider->Owner().Name(), "Near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit.rigidBody, nullptr);

  ASSERT_TRUE(
      Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, Physics::ALL_LAYERS, hit, true));
  EXPECT_EQ(hit.collider->Owner().Name(), "Mist");
  // Near is in the way but on layer 0, so a collider outside the mask does not stop the ray.
  ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, 1u << 8, hit));
  EXPECT_EQ(hit.collider->Owner().Name(), "Back");
  ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, 1u << 9, hit));
  EXPECT_EQ(hit.collider->Owner().Name(), "Tail");
  // The hit names the child that owns the collider, while the body comes from its parent.
  EXPECT_EQ(hit.rigidBody, plane->GetComponent<RigidBody>());
  // The ray ends 0.5 m short of Near, and Mist, though within reach, is a trigger. The miss must
  // also clear the collider left in the hit by the cast before.
  EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 4.0f, Physics::ALL_LAYERS, hit));
  EXPECT_EQ(hit.collider, nullptr);
  // A zero direction can't be normalised and counts as a miss.
  EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f, Physics::ALL_LAYERS, hit));
}

// A body passed through is not seen, its colliders nor a trigger riding on it, by a ray or a batch; the
// rest of the world is, other bodies included.
TEST(PhysicsQueries, ARayPassesThroughTheBodyItIsToldOf) {
  PhysicsScene s(false);
  s.StaticBox("Ground", {0.0f, -1.0f, 0.0f}, {40.0f, 2.0f, 40.0f});
  SceneObject* plane = s.BoxBody("Plane", {0.0f, 10.0f, 0.0f}, {6.0f, 2.0f, 5.0f});
  SceneObject* wing = s.scene->CreateObject("Wing", plane);
  wing->AddComponent<engine::BoxCollider>()->Size({12.0f, 0.2f, 1.0f});
  SceneObject* sensor = s.scene->CreateObject("Sensor", plane);
  auto* sense = sensor->AddComponent<engine::SphereCollider>();
  sense->Radius(4.0f);
  sense->isTrigger = true;
  SceneObject* other = s.BoxBody("Other", {0.0f, 4.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  for (SceneObject* o : {plane, other}) o->GetComponent<RigidBody>()->useGravity = false;
  s.Start();
  s.Steps(1);
  const auto* body = plane->GetComponent<RigidBody>();

  struct Case {
    Vector3 origin;
    bool triggers;
    const RigidBody* passThrough;
    const char* hit;
  };
  const Case cases[] = {
      {{5.0f, 30.0f, 0.0f}, false, nullptr, "Wing"},   // the wing, outside the hull
      {{5.0f, 30.0f, 0.0f}, false, body, "Ground"},    // through the wing
      {{0.0f, 30.0f, 0.0f}, true, nullptr, "Sensor"},  // the riding trigger first
      {{0.0f, 30.0f, 0.0f}, true, body, "Other"},      // through trigger and hull, to the other body
      {{0.0f, 10.0f, 0.0f}, false, body, "Other"},     // from inside the hull
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    RaycastHit one;
    ASSERT_TRUE(Physics::Raycast(c.origin, {0.0f, -1.0f, 0.0f}, 100.0f, Physics::ALL_LAYERS, one, c.triggers,
                                 c.passThrough));
    EXPECT_EQ(one.collider->Owner().Name(), c.hit);
    std::vector<Physics::Ray> rays(3, Physics::Ray{c.origin, {0.0f, -1.0f, 0.0f}, 100.0f});
    std::vector<RaycastHit> hits(rays.size());
    EXPECT_EQ(Physics::RaycastBatch(rays, Physics::ALL_LAYERS, hits, c.triggers, c.passThrough), 3);
    EXPECT_EQ(hits[1].collider, one.collider);
    EXPECT_EQ(hits[1].distance, one.distance);
  }
}

// A batch answers each ray exactly as a Raycast of its own would, over a terrain, solids, a trigger and
// a body; the nearest hit wins even where a farther collider's bounds start first along the ray.
TEST(PhysicsQueries, RaycastBatchAnswersEachRayAsRaycastDoes) {
  PhysicsScene s(false);
  engine::HeightField hills("hills");
  hills.resolution = 9;
  hills.size = {40.0f, 8.0f, 40.0f};
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c)
      hills.heights.push_back(0.5f + 0.4f * std::sin(0.9f * c) * std::cos(0.7f * r));
  }
  SceneObject* ground = s.scene->CreateObject("Ground");
  ground->GetTransform().Position({-20.0f, 0.0f, -20.0f});
  ground->AddComponent<engine::TerrainCollider>()->heightField = &hills;
  // Turned 45 degrees, so its bounds reach well outside it: the ray along z at x = 3 enters them at
  // z = 1.4, before the ball's (1.5), and meets the wall itself only at z = 2.3, past the ball.
  SceneObject* wall = s.StaticBox("Wall", {0.0f, 12.0f, 6.0f}, {12.0f, 2.0f, 1.0f});
  wall->GetTransform().Rotation(glm::angleAxis(glm::radians(45.0f), Vector3{0.0f, 1.0f, 0.0f}));
  SceneObject* ball = s.scene->CreateObject("Ball");
  ball->GetTransform().Position({3.0f, 12.0f, 1.8f});
  ball->AddComponent<engine::SphereCollider>()->Radius(0.3f);
  s.StaticBox("Mist", {-6.0f, 12.0f, 0.0f}, {3.0f, 3.0f, 3.0f}, true);
  s.SphereBody("Plane", {-6.0f, 16.0f, -6.0f}, 1.0f)->GetComponent<RigidBody>()->useGravity = false;
  s.Start();
  s.Steps(1);

  std::vector<Physics::Ray> rays;
  for (float x = -19.0f; x <= 19.0f; x += 3.7f) {
    for (float z = -19.0f; z <= 19.0f; z += 4.1f)
      rays.push_back({{x, 40.0f, z}, {0.0f, -1.0f, 0.0f}, 2000.0f});
  }
  rays.push_back({{3.0f, 12.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f});  // the ball, through the wall's bounds
  rays.push_back({{-6.0f, 12.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f});  // through the mist only
  rays.push_back({{-6.0f, 30.0f, -6.0f}, {0.0f, -2.0f, 0.0f}, 100.0f});  // the body, then the ground
  rays.push_back({{0.0f, 12.0f, 6.0f}, {1.0f, 0.0f, 0.0f}, 100.0f});     // from inside the wall
  rays.push_back({{0.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f});     // no direction
  rays.push_back({{0.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0.0f});      // no length
  rays.push_back({{0.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 5.0f});      // short of everything
  rays.push_back({{NAN, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f});     // not a number
  rays.push_back({{3e38f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f});   // far off the terrain's cells

  for (const bool triggers : {false, true}) {
    for (const std::uint32_t mask : {Physics::ALL_LAYERS, 1u, 0u}) {
      SCOPED_TRACE(testing::Message() << "triggers " << triggers << ", mask " << mask);
      std::vector<RaycastHit> hits(rays.size());
      int expected = 0;
      const int count = Physics::RaycastBatch(rays, mask, hits, triggers);
      for (std::size_t i = 0; i < rays.size(); ++i) {
        RaycastHit one;
        const bool found =
            Physics::Raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance, mask, one, triggers);
        expected += found ? 1 : 0;
        EXPECT_EQ(hits[i].collider, one.collider) << "ray " << i;
        EXPECT_EQ(hits[i].distance, one.distance) << "ray " << i;
        EXPECT_EQ(hits[i].normal, one.normal) << "ray " << i;
        EXPECT_EQ(hits[i].rigidBody, one.rigidBody) << "ray " << i;
      }
      EXPECT_EQ(count, expected);
    }
  }

  std::vector<RaycastHit> hits(rays.size());
  Physics::RaycastBatch(rays, Physics::ALL_LAYERS, hits, true);
  const std::size_t ballRay = rays.size() - 9;
  ASSERT_NE(hits[ballRay].collider, nullptr);
  EXPECT_EQ(hits[ballRay].collider->Owner().Name(), "Ball");
  EXPECT_NEAR(hits[ballRay].distance, 11.5f, 1e-3f);
  EXPECT_EQ(hits[rays.size() - 2].collider, nullptr);
  EXPECT_EQ(hits[rays.size() - 1].collider, nullptr);
  EXPECT_EQ(hits[ballRay + 1].collider->Owner().Name(), "Mist");
  EXPECT_EQ(hits[ballRay + 2].collider->Owner().Name(), "Plane");
  EXPECT_NEAR(hits[ballRay + 2].distance, 13.0f, 1e-3f);
  EXPECT_GT(Physics::RaycastBatch(std::span(rays).first(rays.size() - 9), Physics::ALL_LAYERS, hits), 100);

  // Fewer hits than rays: the rays beyond are not cast, and nothing past the hits is written.
  std::vector<RaycastHit> two(2);
  EXPECT_EQ(Physics::RaycastBatch(rays, Physics::ALL_LAYERS, two), 2);
  EXPECT_EQ(two[0].collider->Owner().Name(), "Ground");
}

// A ray straight down meets a terrain on the triangles its cells are split into (the diagonal from a
// cell's (x + 1, z) corner to its (x, z + 1) corner), in either triangle, on the diagonal and on the
// grid lines, and misses beyond the field's edge.
TEST(PhysicsQueries, ARayStraightDownMeetsATerrainOnItsTriangles) {
  PhysicsScene s(false);
  engine::HeightField field("steps");
  field.resolution = 3;
  field.size = {20.0f, 10.0f, 20.0f};  // cells of 10 m
  field.heights = {0.0f, 0.2f, 0.4f, 0.1f, 0.9f, 0.3f, 0.5f, 0.6f, 1.0f};
  SceneObject* ground = s.scene->CreateObject("Ground");
  ground->GetTransform().Position({100.0f, 5.0f, 200.0f});
  ground->AddComponent<engine::TerrainCollider>()->heightField = &field;
  s.Start();
  s.Steps(1);

  // The surface over the field's own coordinates, triangle by triangle.
  const auto height = [&](float x, float z) {
    const float u = x / 10.0f;
    const float v = z / 10.0f;
    const int c = std::min(static_cast<int>(u), 1);
    const int r = std::min(static_cast<int>(v), 1);
    const float fu = u - static_cast<float>(c);
    const float fv = v - static_cast<float>(r);
    const auto h = [&](int cc, int rr) {
      return 10.0f * field.heights[static_cast<std::size_t>(rr * 3 + cc)];
    };
    if (fu + fv <= 1.0f) return h(c, r) + fu * (h(c + 1, r) - h(c, r)) + fv * (h(c, r + 1) - h(c, r));
    return h(c + 1, r + 1) + (1.0f - fu) * (h(c, r + 1) - h(c + 1, r + 1)) +
           (1.0f - fv) * (h(c + 1, r) - h(c + 1, r + 1));
  };
  const float points[][2] = {{2.0f, 3.0f},  {8.0f, 7.0f},  {5.0f, 5.0f},   {13.0f, 11.0f}, {17.0f, 18.0f},
                             {10.0f, 4.0f}, {6.0f, 10.0f}, {10.0f, 10.0f}, {19.9f, 0.1f},  {0.1f, 19.9f}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << "at " << p[0] << ", " << p[1]);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({100.0f + p[0], 50.0f, 200.0f + p[1]}, {0.0f, -1.0f, 0.0f}, 2000.0f,
                                 Physics::ALL_LAYERS, hit));
    EXPECT_NEAR(hit.point.y, 5.0f + height(p[0], p[1]), 1e-3f);
    // The normal is the triangle's, up: the slope along x and z read from the surface either side.
    const float dx = height(p[0] + 0.01f, p[1]) - height(p[0] - 0.01f, p[1]);
    const float dz = height(p[0], p[1] + 0.01f) - height(p[0], p[1] - 0.01f);
    // Away from the grid lines and diagonals (x + z a multiple of 10), where two triangles meet.
    if (std::fmod(p[0], 10.0f) != 0.0f && std::fmod(p[1], 10.0f) != 0.0f &&
        std::fmod(p[0] + p[1], 10.0f) != 0.0f) {
      EXPECT_NEAR(hit.normal.x, glm::normalize(Vector3{-dx, 0.02f, -dz}).x, 1e-3f);
      EXPECT_NEAR(hit.normal.z, glm::normalize(Vector3{-dx, 0.02f, -dz}).z, 1e-3f);
    }
    EXPECT_GT(hit.normal.y, 0.0f);
  }
  RaycastHit hit;
  EXPECT_FALSE(
      Physics::Raycast({99.0f, 50.0f, 205.0f}, {0.0f, -1.0f, 0.0f}, 2000.0f, Physics::ALL_LAYERS, hit));
  EXPECT_FALSE(
      Physics::Raycast({105.0f, 50.0f, 221.0f}, {0.0f, -1.0f, 0.0f}, 2000.0f, Physics::ALL_LAYERS, hit));
}
