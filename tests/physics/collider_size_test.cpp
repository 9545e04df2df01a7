// Collider sizes: set in code or through their scene-file names, the next query sees them, no step between.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_registration.h"
#include "engine/physics/sphere_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::Collider;
using engine::Physics;
using engine::Vector3;

namespace {

// True only when exactly one collider touches the probe, so both none and two or more give false.
// The 0.05 radius makes the probe nearly a point: a shape must reach to within 5 cm of it.
bool Hit(const Vector3& at) {
  std::vector<Collider*> found;
  return Physics::OverlapSphere(at, 0.05f, Physics::ALL_LAYERS, found) == 1;
}

// Writes a field by its scene-file name, as a scene or a script does.
void SetByName(Collider& c, const char* field, const nlohmann::json& value) {
  // The lookup goes by type name, so the physics types must be registered before this runs. A
  // failed ASSERT here returns from this helper only, and the calling test carries on to its next
  // query.
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(c.TypeName());
  ASSERT_NE(info, nullptr);
  const engine::FieldInfo* f = info->FindField(field);
  ASSERT_NE(f, nullptr) << field;
  ASSERT_TRUE(f->read) << field << " must stay writable";
  engine::LoadContext ctx(*c.Owner().GetScene(), "test.json");
  std::string error;
  ASSERT_TRUE(f->read(c, value, ctx, error)) << error;
}

TEST(PhysicsColliderSize, EveryWayOfSettingASizeReachesTheNextQuery) {
  engine::RegisterPhysicsComponents();
  physics_test::PhysicsScene s(false);
  // The shapes stand 20 m apart along x. Even at their largest the sphere ends at 3, the box
  // starts at 17 and the capsule ends at -16, so no probe can touch two of them.
  auto* sphere = s.scene->CreateObject("Sphere")->AddComponent<engine::SphereCollider>();
  auto* boxObject = s.scene->CreateObject("Box");
  boxObject->GetTransform().Position({20.0f, 0.0f, 0.0f});
  auto* box = boxObject->AddComponent<engine::BoxCollider>();
  auto* capsuleObject = s.scene->CreateObject("Capsule");
  capsuleObject->GetTransform().Position({-20.0f, 0.0f, 0.0f});
  auto* capsule = capsuleObject->AddComponent<engine::CapsuleCollider>();
  s.Start();
  // This is the last step of the test. From here on a new size can reach a query only through the
  // setter or the query itself.
  s.Steps(1);

  // Each change is probed at one point, touched or not before and after it.
  struct Case {
    const char* what;
    std::function<void()> change;
    Vector3 at;
    bool before;
    bool after;
  };
  // The order matters, as each case starts from the sizes left by those before it. With direction
  // 0 and height 8 the capsule reaches x = -20 + 4 = -16, which covers -16.5. Radius 2 then covers
  // y = 1.8, and height 4 equals twice that radius, so the shape shrinks to a ball ending at x =
  // -18.
  const Case cases[] = {
      {"sphere radius in code", [&] { sphere->Radius(3.0f); }, {2.5f, 0.0f, 0.0f}, false, true},
      {"sphere radius by name", [&] { SetByName(*sphere, "radius", 1.0f); }, {2.5f, 0.0f, 0.0f}, true, false},
      {"box size in code",
       [&] {
         box->Size({6.0f, 1.0f, 1.0f});
       },
       {22.5f, 0.0f, 0.0f},
       false,
       true},
      {"box size by name",
       [&] {
         SetByName(*box, "size", nlohmann::json::array({1, 6, 1}));
       },
       {22.5f, 0.0f, 0.0f},
       true,
       false},
      {"capsule height in code", [&] { capsule->Height(8.0f); }, {-20.0f, 3.5f, 0.0f}, false, true},
      {"capsule direction by name",
       [&] { SetByName(*capsule, "direction", 0); },
       {-16.5f, 0.0f, 0.0f},
       false,
       true},
      {"capsule radius by name",
       [&] { SetByName(*capsule, "radius", 2.0f); },
       {-20.0f, 1.8f, 0.0f},
       false,
       true},
      {"capsule height by name",
       [&] { SetByName(*capsule, "height", 4.0f); },
       {-16.5f, 0.0f, 0.0f},
       true,
       false},
  };
  for (const Case& c : cases) {
    // In each case the expected answer flips, so checking it first proves that the change, not an
    // earlier state, gives the second result.
    EXPECT_EQ(Hit(c.at), c.before) << c.what << ": before";
    c.change();
    EXPECT_EQ(Hit(c.at), c.after) << c.what;
  }
  // The getters must return the last value written by either route; small whole numbers are exact
  // as floats, so plain equality holds.
  EXPECT_EQ(sphere->Radius(), 1.0f);
  EXPECT_EQ(box->Size(), Vector3(1.0f, 6.0f, 1.0f));
  EXPECT_EQ(capsule->Radius(), 2.0f);
  EXPECT_EQ(capsule->Height(), 4.0f);
  EXPECT_EQ(capsule->Direction(), 0);
}

}  // namespace
