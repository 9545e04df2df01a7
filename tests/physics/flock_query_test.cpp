// Sphere queries over a flock: trigger spheres hanging from a shared parent, as a level's birds do. A
// bird moved or turned by its own transform takes the query's short catch-up; every other change (the
// parent's move or scale, its own scale, centre or radius, a new parent) must still be seen, and so
// must the move by every other reader. Finds on the flock's layer come out in id order however the
// layer's members come and go.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/rotation.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr int BIRD_LAYER = 8;
constexpr std::uint32_t BIRDS = 1u << BIRD_LAYER;

std::vector<Collider*> Found(const Vector3& centre, float radius, std::uint32_t mask = BIRDS) {
  std::vector<Collider*> found;
  Physics::OverlapSphere(centre, radius, mask, found);
  return found;
}

std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> names;
  for (const Collider* c : found) names.push_back(c->Owner().Name());
  return names;
}

bool InIdOrder(const std::vector<Collider*>& found) {
  return std::is_sorted(found.begin(), found.end(), [](const Collider* a, const Collider* b) {
    return a->InstanceId() < b->InstanceId();
  });
}

// Five birds of radius 0.5 at local x = 0, 4, 8, 12, 16 under a parent at (10, 20, 30).
struct Flock {
  physics_test::PhysicsScene s{false};
  SceneObject* parent = nullptr;
  std::vector<SceneObject*> birds;

  Flock() {
    parent = s.scene->CreateObject("Flocks");
    parent->GetTransform().Position({10.0f, 20.0f, 30.0f});
    for (int i = 0; i < 5; ++i)
      birds.push_back(Bird("Bird" + std::to_string(i), 4.0f * static_cast<float>(i)));
    s.Start();
    s.Steps(1);
  }

  SceneObject* Bird(const std::string& name, float x) {
    SceneObject* o = s.scene->CreateObject(name, parent);
    o->Layer(BIRD_LAYER);
    o->GetTransform().LocalPosition({x, 0.0f, 0.0f});
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    sphere->Radius(0.5f);
    sphere->isTrigger = true;
    return o;
  }
};

// The bird is found within its radius of `centre` and not beyond it, along each axis.
void ExpectAt(SceneObject* bird, const Vector3& centre, float radius, const std::string& what) {
  const Vector3 axes[] = {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (const Vector3& axis : axes) {
    EXPECT_EQ(Names(Found(centre + axis * (radius - 0.2f), 0.1f)), std::vector<std::string>{bird->Name()})
        << what;
    EXPECT_TRUE(Found(centre + axis * (radius + 0.2f), 0.1f).empty()) << what;
  }
}

TEST(PhysicsFlockQuery, EveryKindOfChangeToABirdIsSeenByTheNextQuery) {
  struct Case {
    const char* what;
    std::function<void(Flock&, SceneObject*)> change;
    Vector3 centre;  // where bird 2 (at local x = 8) is afterwards
    float radius;
  };
  const Case cases[] = {
      {"its own move",
       [](Flock&, SceneObject* b) {
         b->GetTransform().Position({18.0f, 25.0f, 30.0f});
       },
       {18.0f, 25.0f, 30.0f},
       0.5f},
      {"its own turn and move",
       [](Flock&, SceneObject* b) {
         b->GetTransform().Rotation(engine::Rotation::Euler({10.0f, 70.0f, -30.0f}));
         b->GetTransform().Position({18.0f, 15.0f, 33.0f});
       },
       {18.0f, 15.0f, 33.0f},
       0.5f},
      {"the parent's move",
       [](Flock& f, SceneObject*) {
         f.parent->GetTransform().Position({10.0f, 60.0f, 30.0f});
       },
       {18.0f, 60.0f, 30.0f},
       0.5f},
      {"the parent's scale",
       [](Flock& f, SceneObject*) { f.parent->GetTransform().LocalScale(Vector3(3.0f)); },
       {34.0f, 20.0f, 30.0f},
       1.5f},
      {"its own scale",
       [](Flock&, SceneObject* b) { b->GetTransform().LocalScale(Vector3(4.0f)); },
       {18.0f, 20.0f, 30.0f},
       2.0f},
      // A centre is a plain field: the world reads it when the transform is next written.
      {"its collider's centre, its pose written back as it was",
       [](Flock&, SceneObject* b) {
         b->GetComponent<engine::SphereCollider>()->center = {0.0f, 3.0f, 0.0f};
         b->GetTransform().Position(b->GetTransform().Position());
       },
       {18.0f, 23.0f, 30.0f},
       0.5f},
      {"its radius",
       [](Flock&, SceneObject* b) { b->GetComponent<engine::SphereCollider>()->Radius(1.8f); },
       {18.0f, 20.0f, 30.0f},
       1.8f},
      {"a new parent, scaled",
       [](Flock& f, SceneObject* b) {
         SceneObject* other = f.s.scene->CreateObject("Other");
         other->GetTransform().Position({-40.0f, 0.0f, 0.0f});
         other->GetTransform().LocalScale(Vector3(2.0f));
         b->GetTransform().SetParent(&other->GetTransform(), false);
       },
       {-24.0f, 0.0f, 0.0f},
       1.0f},
      {"a scale written, seen, and put back with a move",
       [](Flock&, SceneObject* b) {
         b->GetTransform().LocalScale(Vector3(3.0f));
         EXPECT_EQ(Found({18.0f, 21.4f, 30.0f}, 0.1f).size(), 1u);
         b->GetTransform().LocalScale(Vector3(1.0f));
         b->GetTransform().Position({18.0f, 25.0f, 30.0f});
       },
       {18.0f, 25.0f, 30.0f},
       0.5f},
  };
  for (const Case& c : cases) {
    Flock f;
    SceneObject* bird = f.birds[2];
    // A few moves of its own first, each asked about, so the bird is on the short way when it changes.
    for (int i = 1; i <= 3; ++i) {
      bird->GetTransform().Position({18.0f, 20.0f + static_cast<float>(i), 30.0f});
      ExpectAt(bird, {18.0f, 20.0f + static_cast<float>(i), 30.0f}, 0.5f, std::string(c.what) + ", before");
    }
    bird->GetTransform().Position({18.0f, 20.0f, 30.0f});
    ExpectAt(bird, {18.0f, 20.0f, 30.0f}, 0.5f, std::string(c.what) + ", at home");
    c.change(f, bird);
    ExpectAt(bird, c.centre, c.radius, c.what);
    // And again after a step, which catches everything up its own way.
    f.s.Steps(1);
    ExpectAt(bird, c.centre, c.radius, std::string(c.what) + ", after a step");
    const std::vector<Collider*> all = Found({0.0f, 0.0f, 0.0f}, 500.0f);
    EXPECT_EQ(all.size(), 5u) << c.what;
    EXPECT_TRUE(InIdOrder(all)) << c.what;
  }
}

// The bird moved by its own transform between steps is where it is now for the rays that see triggers,
// for a body flying into it and for a trigger riding on that body.
TEST(PhysicsFlockQuery, ABirdsOwnMoveReachesRaysBodiesAndRidingTriggers) {
  Flock f;
  std::vector<physics_test::ContactEvent> log;
  SceneObject* probe = f.s.scene->CreateObject("Probe");
  probe->GetTransform().Position({-30.0f, 0.0f, 0.0f});
  probe->AddComponent<engine::BoxCollider>()->Size({1.0f, 1.0f, 1.0f});
  probe->AddComponent<engine::RigidBody>()->isKinematic = true;
  SceneObject* sensor = f.s.scene->CreateObject("Sensor", probe);
  sensor->AddComponent<engine::BoxCollider>()->Size({3.0f, 3.0f, 3.0f});
  sensor->GetComponent<engine::BoxCollider>()->isTrigger = true;
  SceneObject* bird = f.birds[2];
  bird->AddComponent<physics_test::ContactLog>("bird", &log);
  f.s.Steps(2);
  ASSERT_TRUE(log.empty());

  // Moves of its own with queries between and no step, the last onto the probe.
  for (const float y : {5.0f, 9.0f}) {
    bird->GetTransform().Position({18.0f, y, 30.0f});
    ExpectAt(bird, {18.0f, y, 30.0f}, 0.5f, "between steps");
  }
  bird->GetTransform().Position({-30.0f, 0.0f, 0.0f});
  engine::RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({-30.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, BIRDS, hit, true) &&
              &hit.collider->Owner() == bird);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  f.s.Steps(1);
  EXPECT_EQ(physics_test::Count(log, "enter", "bird", "Probe"), 1);
  EXPECT_EQ(physics_test::Count(log, "enter", "bird", "Sensor"), 1);

  bird->GetTransform().Position({18.0f, 5.0f, 30.0f});
  EXPECT_FALSE(Physics::Raycast({-30.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 100.0f, BIRDS, hit, true));
  f.s.Steps(1);
  EXPECT_EQ(physics_test::Count(log, "exit", "bird", "Probe"), 1);
  EXPECT_EQ(physics_test::Count(log, "exit", "bird", "Sensor"), 1);
}

// Members join and leave the flock's layer (past the size up to which its finds are read out by rank,
// and back), a body's collider shares the layer: every query finds the members in reach, in id order.
TEST(PhysicsFlockQuery, FindsComeOutInIdOrderAsTheLayerGainsAndLosesMembers) {
  Flock f;
  std::vector<SceneObject*> alive = f.birds;
  const auto expectAll = [&](const std::string& what) {
    const std::vector<Collider*> found = Found({20.0f, 20.0f, 30.0f}, 2000.0f);
    EXPECT_TRUE(InIdOrder(found)) << what;
    std::vector<std::string> expected;
    for (const SceneObject* o : alive) expected.push_back(o->Name());
    std::vector<std::string> names = Names(found);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << what;
  };
  expectAll("at the start");

  // Some of the first ones gone, then late members (in the places they left) between the others.
  engine::Destroy(f.birds[1]);
  engine::Destroy(f.birds[3]);
  f.s.Steps(1);
  std::erase(alive, f.birds[1]);
  std::erase(alive, f.birds[3]);
  expectAll("after leaves");
  for (int i = 0; i < 4; ++i)
    alive.push_back(f.Bird("Late" + std::to_string(i), 2.0f + 4.0f * static_cast<float>(i)));
  expectAll("after joins");
  // A small query among them: the late ones and the first ones, interleaved in space, in id order.
  const std::vector<Collider*> near = Found({14.0f, 20.0f, 30.0f}, 5.0f);
  EXPECT_EQ(Names(near), (std::vector<std::string>{"Bird0", "Bird2", "Late0", "Late1"}));

  // Past a few hundred members and back.
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 300; ++i) {
    crowd.push_back(f.Bird("Crowd" + std::to_string(i), 0.0f));
    crowd.back()->GetTransform().LocalPosition(
        {100.0f + 3.0f * static_cast<float>(i % 20), 3.0f * static_cast<float>(i / 20), 0.0f});
  }
  alive.insert(alive.end(), crowd.begin(), crowd.end());
  f.s.Steps(1);
  expectAll("a crowd");
  for (std::size_t i = 0; i < crowd.size(); i += 2) {
    engine::Destroy(crowd[i]);
    std::erase(alive, crowd[i]);
  }
  for (std::size_t i = 1; i < 200; i += 2) {
    engine::Destroy(crowd[i]);
    std::erase(alive, crowd[i]);
  }
  f.s.Steps(1);
  expectAll("the crowd thinned out");

  // A body's collider on the layer, in reach of the same query as the birds.
  SceneObject* body = f.s.SphereBody("Body", {24.0f, 21.0f, 30.0f}, 0.5f);
  body->Layer(BIRD_LAYER);
  alive.push_back(body);
  f.s.Steps(1);
  expectAll("with a body on the layer");
  const std::vector<Collider*> mixed = Found({22.0f, 20.0f, 30.0f}, 3.0f);
  EXPECT_TRUE(InIdOrder(mixed));
  EXPECT_EQ(Names(mixed), (std::vector<std::string>{"Late2", "Late3", "Body"}));
}

}  // namespace
