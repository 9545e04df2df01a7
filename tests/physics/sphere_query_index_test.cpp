// Sphere queries against a direct overlap test of every collider: a crowd of static spheres and boxes
// (small ones, ones larger than a cell, far-off ones) moved, resized, switched off and destroyed
// between queries and steps, with queries small and large, on one layer or two, with and without
// triggers. Results are the overlapping colliders, in instance-id order, nothing more or less.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr int LAYER_A = 3;
constexpr int LAYER_B = 8;
constexpr std::uint32_t MASK_A = 1u << LAYER_A;
constexpr std::uint32_t MASK_B = 1u << LAYER_B;

struct Shape {
  SceneObject* object = nullptr;
  engine::SphereCollider* sphere = nullptr;
  engine::BoxCollider* box = nullptr;
  bool alive = true;
  Collider* collider() const { return sphere ? static_cast<Collider*>(sphere) : box; }
};

enum class Verdict { Out, In, TooClose };

// Axis-aligned shapes at unit scale, so the distance is exact; within `slack` of touching the answer
// depends on the last bits of the engine's own sums, and the case is left out.
Verdict Touches(const Shape& s, const Vector3& centre, float radius) {
  const Vector3 p = s.object->GetTransform().Position();
  float gap = 0.0f;
  float slack = 1e-3f;
  if (s.sphere) {
    gap = glm::length(centre - p) - (radius + s.sphere->Radius());
  } else {
    const Vector3 half = glm::abs(s.box->Size()) * 0.5f;
    const Vector3 nearest = glm::clamp(centre, p - half, p + half);
    gap = glm::length(centre - nearest) - radius;
    slack = 0.05f;  // boxes meet spheres through the contact test, with its margins
  }
  if (std::fabs(gap) <= slack) return Verdict::TooClose;
  return gap < 0.0f ? Verdict::In : Verdict::Out;
}

class SphereQueryIndex : public ::testing::Test {
 protected:
  physics_test::PhysicsScene s{false};
  std::vector<Shape> shapes;
  std::mt19937 random{20261223u};
  SceneObject* flocks = nullptr;

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  Vector3 Somewhere(float reach) {
    return {Uniform(-reach, reach), Uniform(-reach, reach), Uniform(-reach, reach)};
  }

  void Build(int count) {
    flocks = s.scene->CreateObject("Flocks");
    for (int i = 0; i < count; ++i) {
      Shape shape;
      // Some hang from a shared parent, as a flock's units do, so its moves carry them.
      shape.object = s.scene->CreateObject("Shape" + std::to_string(i), i % 3 == 0 ? flocks : nullptr);
      shape.object->Layer(i % 4 == 0 ? LAYER_A : LAYER_B);
      // A few far away, where cell coordinates stop growing.
      const float reach = i % 50 == 0 ? 3e7f : 60.0f;
      shape.object->GetTransform().Position(Somewhere(reach));
      if (i % 5 == 0) {
        shape.box = shape.object->AddComponent<engine::BoxCollider>();
        // Every third box is bigger than a cell.
        shape.box->Size(i % 3 == 0
                            ? Vector3(Uniform(10.0f, 40.0f), Uniform(1.0f, 3.0f), Uniform(10.0f, 40.0f))
                            : Vector3(Uniform(0.5f, 3.0f)));
        shape.box->isTrigger = i % 2 == 0;
      } else {
        shape.sphere = shape.object->AddComponent<engine::SphereCollider>();
        shape.sphere->Radius(Uniform(0.2f, 2.0f));
        shape.sphere->isTrigger = i % 2 == 1;
      }
      shapes.push_back(shape);
    }
  }

  void Shuffle() {
    for (int i = 0; i < 40; ++i) {
      Shape& shape = shapes[static_cast<std::size_t>(Pick(static_cast<int>(shapes.size())))];
      if (!shape.alive) continue;
      engine::Transform& t = shape.object->GetTransform();
      // Mostly short hops, as in flight (some across a cell's edge); now and then a jump.
      t.Position(i % 8 == 0 ? Somewhere(60.0f) : t.Position() + Somewhere(1.5f));
    }
    for (int i = 0; i < 10; ++i) {
      Shape& shape = shapes[static_cast<std::size_t>(Pick(static_cast<int>(shapes.size())))];
      if (!shape.alive) continue;
      if (shape.sphere) {
        shape.sphere->Radius(Uniform(0.1f, i % 5 == 0 ? 9.0f : 2.5f));
      } else {
        shape.box->Size(
            Vector3(Uniform(0.5f, i % 5 == 0 ? 30.0f : 4.0f), Uniform(0.5f, 4.0f), Uniform(0.5f, 4.0f)));
      }
    }
    for (int i = 0; i < 4; ++i) {
      Shape& shape = shapes[static_cast<std::size_t>(Pick(static_cast<int>(shapes.size())))];
      if (shape.alive) shape.collider()->Enabled(!shape.collider()->Enabled());
    }
    flocks->GetTransform().Position(flocks->GetTransform().Position() + Somewhere(2.0f));
  }

  // Compares one query with the direct test, leaving out colliders too close to touching to call.
  void Check(const Vector3& centre, float radius, std::uint32_t mask, bool triggers,
             const std::string& what) {
    std::vector<Collider*> found;
    Physics::OverlapSphere(centre, radius, mask, found, triggers);
    std::vector<Collider*> expected;
    std::vector<Collider*> unsure;
    for (const Shape& shape : shapes) {
      Collider* c = shape.collider();
      if (!shape.alive || !c->Enabled() || !(mask & (1u << shape.object->Layer()))) continue;
      if (!triggers && c->isTrigger) continue;
      const Verdict v = Touches(shape, centre, radius);
      if (v == Verdict::In) expected.push_back(c);
      if (v == Verdict::TooClose) unsure.push_back(c);
    }
    std::sort(expected.begin(), expected.end(),
              [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), [](const Collider* a, const Collider* b) {
      return a->InstanceId() < b->InstanceId();
    })) << what;
    std::erase_if(found,
                  [&](Collider* c) { return std::find(unsure.begin(), unsure.end(), c) != unsure.end(); });
    EXPECT_EQ(found, expected) << what << ": centre " << centre.x << ", " << centre.y << ", " << centre.z
                               << " radius " << radius << " mask " << mask << " triggers " << triggers;
  }

  void Queries(int round) {
    const std::uint32_t masks[] = {MASK_A, MASK_B, MASK_A | MASK_B};
    for (int q = 0; q < 30; ++q) {
      // Small ones as a flock asks, a few wide enough to cover every cell, one at a single point.
      const float radius = q == 0 ? 0.0f : (q % 10 == 1 ? Uniform(80.0f, 200.0f) : Uniform(0.3f, 12.0f));
      Vector3 centre = Somewhere(65.0f);
      // Some right on a collider, so hits are plentiful.
      if (q % 3 == 0) {
        const Shape& near = shapes[static_cast<std::size_t>(Pick(static_cast<int>(shapes.size())))];
        if (near.alive) centre = near.object->GetTransform().Position() + Somewhere(1.0f);
      }
      Check(centre, radius, masks[q % 3], q % 4 != 0,
            "round " + std::to_string(round) + " query " + std::to_string(q));
    }
  }
};

TEST_F(SphereQueryIndex, FindsWhatADirectTestFindsThroughMovesResizesAndRemovals) {
  Build(400);
  s.Start();
  s.Steps(1);
  for (int round = 0; round < 30; ++round) {
    Shuffle();
    Queries(round);
    if (round % 5 == 4) {
      // Destroyed ones leave at the end of the frame; a step also re-syncs everything.
      for (int i = 0; i < 6; ++i) {
        Shape& shape = shapes[static_cast<std::size_t>(Pick(static_cast<int>(shapes.size())))];
        if (!shape.alive) continue;
        engine::Destroy(shape.object);
        shape.alive = false;
      }
      s.Steps(1);
      Queries(round);
    }
  }
}

TEST_F(SphereQueryIndex, AQueryAtNoFinitePlaceFindsNothing) {
  Build(40);
  s.Start();
  s.Steps(1);
  std::vector<Collider*> found;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vector3 centres[] = {{nan, 0.0f, 0.0f}, {0.0f, inf, 0.0f}, {-inf, -inf, -inf}};
  for (const Vector3& centre : centres) {
    EXPECT_EQ(Physics::OverlapSphere(centre, 5.0f, MASK_A | MASK_B, found), 0);
    EXPECT_TRUE(found.empty());
  }
}

}  // namespace
