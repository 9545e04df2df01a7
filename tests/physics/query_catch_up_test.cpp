// Queries catch up with moved and resized static colliders on the layers they ask about, however the
// queries and steps in between were masked, and sphere pairs meet exactly at the sum of their radii.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::Collider;
using engine::Physics;
using engine::SceneObject;

namespace {

constexpr std::uint32_t LAYER_3 = 1u << 3;
constexpr std::uint32_t LAYER_8 = 1u << 8;

engine::SphereCollider* StaticSphere(physics_test::PhysicsScene& s, const std::string& name,
                                     const engine::Vector3& position, float radius, int layer) {
  SceneObject* o = s.scene->CreateObject(name);
  o->Layer(layer);
  o->GetTransform().Position(position);
  auto* sphere = o->AddComponent<engine::SphereCollider>();
  sphere->Radius(radius);
  sphere->isTrigger = true;
  return sphere;
}

int Hits(const engine::Vector3& centre, float radius, std::uint32_t mask) {
  std::vector<Collider*> found;
  return Physics::OverlapSphere(centre, radius, mask, found);
}

TEST(PhysicsQueryCatchUp, MovesAndResizesAreSeenByTheNextQueryOfTheirLayer) {
  physics_test::PhysicsScene s(false);
  engine::SphereCollider* rock = StaticSphere(s, "Rock", {0.0f, 0.0f, 0.0f}, 1.0f, 3);
  engine::SphereCollider* bird = StaticSphere(s, "Bird", {50.0f, 0.0f, 0.0f}, 1.0f, 8);
  s.Start();
  s.Steps(1);

  // Moved while only the other layer is asked about: its own layer's next query finds it anew.
  rock->GetTransform().Position({20.0f, 0.0f, 0.0f});
  EXPECT_EQ(Hits({20.0f, 0.0f, 0.0f}, 0.5f, LAYER_8), 0);
  EXPECT_EQ(Hits({0.0f, 0.0f, 0.0f}, 0.5f, LAYER_3), 0);
  EXPECT_EQ(Hits({20.0f, 0.0f, 0.0f}, 0.5f, LAYER_3), 1);

  // A radius that grows, goes back through a step and returns is seen at every stage.
  bird->Radius(3.0f);
  EXPECT_EQ(Hits({52.5f, 0.0f, 0.0f}, 0.1f, LAYER_8), 1);
  bird->Radius(5.0f);
  s.Steps(1);
  EXPECT_EQ(Hits({54.5f, 0.0f, 0.0f}, 0.1f, LAYER_8), 1);
  bird->Radius(3.0f);
  EXPECT_EQ(Hits({54.5f, 0.0f, 0.0f}, 0.1f, LAYER_8), 0);
  EXPECT_EQ(Hits({52.5f, 0.0f, 0.0f}, 0.1f, LAYER_8), 1);

  // A collider that leaves the world is gone from the next query, one that comes back is there again.
  rock->Enabled(false);
  EXPECT_EQ(Hits({20.0f, 0.0f, 0.0f}, 0.5f, LAYER_3), 0);
  rock->Enabled(true);
  EXPECT_EQ(Hits({20.0f, 0.0f, 0.0f}, 0.5f, LAYER_3 | LAYER_8), 1);
}

TEST(PhysicsQueryCatchUp, SpheresOverlapUpToTheSumOfTheirRadii) {
  physics_test::PhysicsScene s(false);
  StaticSphere(s, "Ball", {0.0f, 0.0f, 0.0f}, 1.0f, 8);
  s.Start();
  s.Steps(1);
  struct Case {
    float x;
    float radius;
    int hits;
  };
  const Case cases[] = {{2.0f, 0.5f, 0},  {1.5f, 0.5f, 1},  {1.5f, 0.49f, 0}, {0.0f, 0.1f, 1},
                        {-1.5f, 0.5f, 1}, {3.0f, 1.99f, 0}, {3.0f, 2.0f, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Hits({c.x, 0.0f, 0.0f}, c.radius, LAYER_8), c.hits)
        << "at x " << c.x << ", radius " << c.radius;
  }
}

}  // namespace
