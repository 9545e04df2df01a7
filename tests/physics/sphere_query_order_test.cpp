// Sphere queries over colliders that pass one another along a line (so their order in space keeps
// changing while they stay close together), and over writes that leave a pose exactly as it was.
#include <algorithm>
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

constexpr int COUNT = 12;
constexpr float SPACING = 2.0f;

std::vector<std::string> Found(const Vector3& centre, float radius) {
  std::vector<Collider*> found;
  Physics::OverlapSphere(centre, radius, ~0u, found);
  std::vector<std::string> names;
  for (const Collider* c : found) names.push_back(c->Owner().Name());
  return names;
}

const Vector3 ORIGIN{3.0f, 5.0f, 7.0f};

// Balls along `axis`, each in a lane of its own a metre to the side of the last, so they can pass one
// another along the axis without ever touching.
struct Line {
  physics_test::PhysicsScene s{false};
  std::vector<SceneObject*> balls;
  Vector3 axis;
  Vector3 side;

  explicit Line(const Vector3& along) : axis(along), side(along.z, along.x, along.y) {
    for (int i = 0; i < COUNT; ++i) {
      SceneObject* o = s.scene->CreateObject("Ball" + std::to_string(i));
      o->GetTransform().Position(At(i, SPACING * static_cast<float>(i)));
      o->AddComponent<engine::SphereCollider>()->Radius(0.3f);
      balls.push_back(o);
    }
    s.Start();
    s.Steps(1);
  }

  Vector3 At(int lane, float distance) const {
    return ORIGIN + axis * distance + side * static_cast<float>(lane);
  }

  // Each ball is found at its own place and nowhere else.
  void ExpectEachWhereItIs(const std::string& what) {
    for (SceneObject* ball : balls) {
      EXPECT_EQ(Found(ball->GetTransform().Position(), 0.5f), std::vector<std::string>{ball->Name()})
          << what << ": " << ball->Name();
    }
  }
};

// Along each axis in turn: balls swap places in small steps (each passing several others), and every
// query between the steps must see them where they are now.
TEST(PhysicsSphereQueryOrder, CollidersPassingEachOtherAreFoundWhereTheyAre) {
  const Vector3 axes[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (const Vector3& axis : axes) {
    Line line(axis);
    for (int step = 1; step <= 10; ++step) {
      for (int i = 0; i < COUNT; ++i) {
        // Ball i heads for ball (COUNT - 1 - i)'s starting place; the odd ones lag, so some cross late.
        const float from = SPACING * static_cast<float>(i);
        const float to = SPACING * static_cast<float>(COUNT - 1 - i);
        const float t = std::min(1.0f, static_cast<float>(step) / (i % 2 == 0 ? 10.0f : 7.0f));
        line.balls[static_cast<std::size_t>(i)]->GetTransform().Position(line.At(i, from + (to - from) * t));
      }
      // Some in between steps of the world, some not.
      if (step % 3 == 0) line.s.Steps(1);
      line.ExpectEachWhereItIs("step " + std::to_string(step));
    }
    // All of them, in the order they were made.
    std::vector<std::string> all;
    for (SceneObject* ball : line.balls) all.push_back(ball->Name());
    EXPECT_EQ(Found(line.At(0, SPACING * (COUNT - 1) * 0.5f), 20.0f), all);
  }
}

// Writing a pose back unchanged costs nothing; the next real move must still be seen, and so must a
// size change on an object that stays put.
TEST(PhysicsSphereQueryOrder, RewritingAPoseUnchangedKeepsLaterMovesAndSizesSeen) {
  Line line(Vector3(1.0f, 0.0f, 0.0f));
  SceneObject* ball = line.balls[4];
  engine::Transform& t = ball->GetTransform();
  const Vector3 home = t.Position();
  for (int i = 0; i < 3; ++i) {
    t.Position(t.Position());
    t.Rotation(t.Rotation());
    line.ExpectEachWhereItIs("rewrite " + std::to_string(i));
  }
  t.Position(home + Vector3(0.0f, 40.0f, 0.0f));
  EXPECT_EQ(Found(home + Vector3(0.0f, 40.0f, 0.0f), 0.5f), std::vector<std::string>{"Ball4"});
  EXPECT_TRUE(Found(home, 0.5f).empty());
  t.Position(home);
  line.ExpectEachWhereItIs("back home");
  ball->GetComponent<engine::SphereCollider>()->Radius(1.5f);
  EXPECT_EQ(Found(home + Vector3(0.0f, 1.9f, 0.0f), 0.5f), std::vector<std::string>{"Ball4"});
  // Switched off, moved while off, and on again: found at its new place only.
  ball->GetComponent<engine::SphereCollider>()->Enabled(false);
  t.Position(home + Vector3(0.0f, 0.0f, 30.0f));
  ball->GetComponent<engine::SphereCollider>()->Enabled(true);
  EXPECT_EQ(Found(home + Vector3(0.0f, 0.0f, 30.0f), 0.5f), std::vector<std::string>{"Ball4"});
  EXPECT_TRUE(Found(home, 0.5f).empty());
}

}  // namespace
