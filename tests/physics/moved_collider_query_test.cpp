// Queries find static colliders where their transforms are now, however they were moved: through an
// ancestor, after re-parenting, with two colliders on one object, after leaving and rejoining the world.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr std::uint32_t ALL = ~0u;

// The names of the objects whose colliders touch a small sphere at `at`, in the query's order.
std::vector<std::string> Found(const Vector3& at, float radius = 0.25f) {
  std::vector<Collider*> found;
  Physics::OverlapSphere(at, radius, ALL, found);
  std::vector<std::string> names;
  for (const Collider* c : found) names.push_back(c->Owner().Name());
  return names;
}

using Names = std::vector<std::string>;

engine::SphereCollider* Ball(SceneObject* o, float radius) {
  auto* sphere = o->AddComponent<engine::SphereCollider>();
  sphere->Radius(radius);
  sphere->isTrigger = true;
  return sphere;
}

TEST(PhysicsMovedColliderQuery, AnAncestorsMoveCarriesItsDescendantsColliders) {
  physics_test::PhysicsScene s(false);
  SceneObject* flock = s.scene->CreateObject("Flock");
  SceneObject* group = s.scene->CreateObject("Group", flock);  // no collider: only passes the move on
  SceneObject* bird = s.scene->CreateObject("Bird", group);
  bird->GetTransform().LocalPosition({1.0f, 0.0f, 0.0f});
  Ball(bird, 0.5f);
  s.Start();
  s.Steps(1);
  ASSERT_EQ(Found({1.0f, 0.0f, 0.0f}), Names{"Bird"});

  // Each write is followed by a query at once, as a flock's units do, with no step in between.
  flock->GetTransform().Position({10.0f, 0.0f, 0.0f});
  EXPECT_EQ(Found({11.0f, 0.0f, 0.0f}), Names{"Bird"});
  EXPECT_TRUE(Found({1.0f, 0.0f, 0.0f}).empty());
  group->GetTransform().LocalRotation(engine::Quaternion(glm::radians(Vector3(0.0f, 90.0f, 0.0f))));
  EXPECT_EQ(Found({10.0f, 0.0f, -1.0f}), Names{"Bird"});
  flock->GetTransform().LocalScale(Vector3(3.0f));
  EXPECT_EQ(Found({10.0f, 0.0f, -3.0f}), Names{"Bird"});
  EXPECT_EQ(Found({10.0f, 0.0f, -1.6f}), Names{"Bird"}) << "the scale grows the ball too";
}

TEST(PhysicsMovedColliderQuery, ReparentedCollidersFollowTheirNewParentOnly) {
  physics_test::PhysicsScene s(false);
  SceneObject* left = s.scene->CreateObject("Left");
  SceneObject* right = s.scene->CreateObject("Right");
  right->GetTransform().Position({20.0f, 0.0f, 0.0f});
  SceneObject* bird = s.scene->CreateObject("Bird", left);
  Ball(bird, 0.5f);
  s.Start();
  s.Steps(1);

  bird->GetTransform().SetParent(&right->GetTransform(), false);
  EXPECT_EQ(Found({20.0f, 0.0f, 0.0f}), Names{"Bird"});
  left->GetTransform().Position({0.0f, 5.0f, 0.0f});
  EXPECT_EQ(Found({20.0f, 0.0f, 0.0f}), Names{"Bird"}) << "the old parent no longer moves it";
  right->GetTransform().Position({20.0f, 0.0f, 7.0f});
  EXPECT_EQ(Found({20.0f, 0.0f, 7.0f}), Names{"Bird"});

  // Unparented, keeping its place: no ancestor moves it any more.
  bird->GetTransform().SetParent(nullptr, true);
  right->GetTransform().Position({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(Found({20.0f, 0.0f, 7.0f}), Names{"Bird"});
}

TEST(PhysicsMovedColliderQuery, EveryColliderOnAMovedObjectMoves) {
  physics_test::PhysicsScene s(false);
  SceneObject* pair = s.scene->CreateObject("Pair");
  Ball(pair, 0.5f);
  auto* box = pair->AddComponent<engine::BoxCollider>();
  box->center = Vector3(0.0f, 3.0f, 0.0f);
  s.Start();
  s.Steps(1);

  pair->GetTransform().Position({0.0f, 0.0f, 9.0f});
  EXPECT_EQ(Found({0.0f, 0.0f, 9.0f}).size(), 1u);
  EXPECT_EQ(Found({0.0f, 3.0f, 9.0f}).size(), 1u);
  EXPECT_TRUE(Found({0.0f, 3.0f, 0.0f}).empty());

  // A box grown along one axis only is seen by the next query.
  box->Size(Vector3(1.0f, 1.0f, 6.0f));
  EXPECT_EQ(Found({0.0f, 3.0f, 11.5f}).size(), 1u);
}

TEST(PhysicsMovedColliderQuery, CollidersThatLeftAndRejoinedStillFollowMoves) {
  physics_test::PhysicsScene s(false);
  SceneObject* parent = s.scene->CreateObject("Parent");
  SceneObject* bird = s.scene->CreateObject("Bird", parent);
  engine::SphereCollider* ball = Ball(bird, 0.5f);
  SceneObject* other = s.scene->CreateObject("Other", parent);
  Ball(other, 0.5f)->center = Vector3(0.0f, 0.0f, 4.0f);
  s.Start();
  s.Steps(1);

  ball->Enabled(false);
  parent->GetTransform().Position({5.0f, 0.0f, 0.0f});
  EXPECT_EQ(Found({5.0f, 0.0f, 0.0f}), Names{});
  EXPECT_EQ(Found({5.0f, 0.0f, 4.0f}), Names{"Other"});
  ball->Enabled(true);
  parent->GetTransform().Position({6.0f, 0.0f, 0.0f});
  EXPECT_EQ(Found({6.0f, 0.0f, 0.0f}), Names{"Bird"});

  // Once the collider is destroyed, moving what carried it is an ordinary write.
  engine::Destroy(bird);
  s.Steps(1);
  parent->GetTransform().Position({7.0f, 0.0f, 0.0f});
  EXPECT_TRUE(Found({7.0f, 0.0f, 0.0f}).empty());
  EXPECT_EQ(Found({7.0f, 0.0f, 4.0f}), Names{"Other"});
}

}  // namespace

// A write that puts back what was there changes nothing; what does change still gets through,
// however many unchanged writes came before it.
TEST(PhysicsMovedColliderQuery, UnchangedWritesLetTheNextRealChangeThrough) {
  physics_test::PhysicsScene s(false);
  SceneObject* flock = s.scene->CreateObject("Flock");
  SceneObject* bird = s.scene->CreateObject("Bird", flock);
  bird->GetTransform().LocalPosition({1.0f, 0.0f, 0.0f});
  engine::SphereCollider* ball = Ball(bird, 0.5f);
  s.Start();
  s.Steps(1);
  engine::Transform& t = bird->GetTransform();
  const auto writeBack = [&] {
    t.Position(t.Position());
    t.Rotation(t.Rotation());
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
    Vector3 nowAt;
    Vector3 notAt;
  };
  const std::vector<Change> changes = {
      {"centre",
       [&] {
         ball->center = {0.0f, 2.0f, 0.0f};
       },
       {1.0f, 2.0f, 0.0f},
       {1.0f, 0.0f, 0.0f}},
      {"radius", [&] { ball->Radius(1.5f); }, {1.0f, 3.4f, 0.0f}, {1.0f, 4.0f, 0.0f}},
      {"parent",
       [&] {
         flock->GetTransform().Position({0.0f, 0.0f, 5.0f});
       },
       {1.0f, 2.0f, 5.0f},
       {1.0f, 2.0f, 0.0f}},
      {"scale", [&] { t.LocalScale(Vector3(2.0f)); }, {1.0f, 6.9f, 5.0f}, {1.0f, 0.5f, 5.0f}},
  };
  for (const Change& c : changes) {
    for (int i = 0; i < 3; ++i) {
      writeBack();
      Found({0.0f, 0.0f, 0.0f});
    }
    c.apply();
    writeBack();
    EXPECT_EQ(Found(c.nowAt, 0.1f), Names{"Bird"}) << c.what;
    EXPECT_TRUE(Found(c.notAt, 0.1f).empty()) << c.what;
  }
}
