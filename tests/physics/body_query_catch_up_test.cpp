// Sphere queries run back to back without a step see every change the game makes to a body between
// them: a move of the body, of an ancestor, of a part on a child object, and a part's new size.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/physics/physics_test_scene.h"

using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::Vector3;

namespace {

int Hits(const Vector3& centre, float radius) {
  std::vector<Collider*> found;
  return Physics::OverlapSphere(centre, radius, ~0u, found);
}

// A body under a holder, with one part on its own object and one on a child object 10 along x.
struct Rig {
  SceneObject* holder = nullptr;
  SceneObject* body = nullptr;
  SceneObject* part = nullptr;
};

Rig MakeRig(physics_test::PhysicsScene& s, bool kinematic) {
  Rig r;
  r.holder = s.scene->CreateObject("Holder");
  r.body = s.BoxBody("Body", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  r.body->GetTransform().SetParent(&r.holder->GetTransform());
  r.body->GetComponent<engine::RigidBody>()->isKinematic = kinematic;
  r.part = s.StaticBox("Part", {10.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  r.part->GetTransform().SetParent(&r.body->GetTransform());
  return r;
}

TEST(BodyQueryCatchUp, WritesBetweenTwoQueriesAreSeenByTheSecond) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    Vector3 gone;   // where a part was found before the change and is not after
    Vector3 found;  // where one is found after it
  };
  const Case cases[] = {
      {"the body moved",
       [](Rig& r) {
         r.body->GetTransform().Position({0.0f, 5.0f, 0.0f});
       },
       {0.0f, 0.0f, 0.0f},
       {0.0f, 5.0f, 0.0f}},
      {"its holder moved",
       [](Rig& r) {
         r.holder->GetTransform().Position({0.0f, 0.0f, 5.0f});
       },
       {10.0f, 0.0f, 0.0f},
       {10.0f, 0.0f, 5.0f}},
      {"the part on the child moved",
       [](Rig& r) {
         r.part->GetTransform().LocalPosition({-10.0f, 0.0f, 0.0f});
       },
       {10.0f, 0.0f, 0.0f},
       {-10.0f, 0.0f, 0.0f}},
      {"the body's own part grew",
       [](Rig& r) {
         r.body->GetComponent<engine::BoxCollider>()->Size({6.0f, 6.0f, 6.0f});
       },
       {0.0f, 0.0f, 2.6f},
       {0.0f, 0.0f, 2.6f}},
  };
  for (const bool kinematic : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (kinematic ? ", kinematic" : ", dynamic"));
      physics_test::PhysicsScene s(false);
      Rig r = MakeRig(s, kinematic);
      s.Start();
      s.Steps(1);
      // Several queries first, so the change lands between two queries with nothing else in between.
      EXPECT_EQ(Hits({0.0f, 0.0f, 0.0f}, 0.1f), 1);
      EXPECT_EQ(Hits({10.0f, 0.0f, 0.0f}, 0.1f), 1);
      EXPECT_EQ(Hits({0.0f, 0.0f, 2.6f}, 0.1f), 0);
      c.change(r);
      EXPECT_EQ(Hits(c.found, 0.1f), 1);
      if (c.gone != c.found) {
        EXPECT_EQ(Hits(c.gone, 0.1f), 0);
      }
      // And a step afterwards agrees with what the queries saw.
      s.Steps(1);
      EXPECT_EQ(Hits(c.found, 0.1f), 1);
    }
  }
}

}  // namespace
