// Collider shapes: height fields and terrain, meshes, world scale, run-time changes, registration.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_registry.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/height_field.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_registration.h"
#include "engine/physics/terrain_collider.h"
#include "tests/physics/physics_test_scene.h"

using engine::HeightField;
using engine::RigidBody;
using engine::SceneObject;
using engine::Vector3;
using physics_test::ContactEvent;
using physics_test::ContactLog;
using physics_test::Count;
using physics_test::PhysicsScene;

namespace {
// 3 × 3 samples over 20 × 20 m, up to 10 m: rows run along z.
std::unique_ptr<HeightField> Ramp(const std::string& name = "ramp") {
  // Three samples a side over 20 m lie 10 m apart. Heights are fractions of size.y, stored row by
  // row with x running fastest, so 0.5 stands for 5 m.
  auto field = std::make_unique<HeightField>(name);
  field->resolution = 3;
  field->size = {20.0f, 10.0f, 20.0f};
  field->heights = {0.0f, 0.5f, 1.0f,   // z = 0
                    0.0f, 0.5f, 1.0f,   // z = 10
                    0.2f, 0.2f, 0.2f};  // z = 20
  return field;
}
}  // namespace

TEST(PhysicsColliders, HeightFieldSamplesBilinearlyAndClampsAtTheEdges) {
  const auto field = Ramp();
  struct Case {
    float x, z, height;
  };
  // At (10, 15) the point is halfway between the samples 0.5 and 0.2, giving 0.35 × 10 = 3.5 m. At
  // (5, 5) all four corners count: 0, 0.5, 0 and 0.5 average to 0.25, or 2.5 m. Points outside
  // take the nearest edge, so (30, 0) reads as (20, 0).
  const Case cases[] = {{0.0f, 0.0f, 0.0f},   {10.0f, 0.0f, 5.0f},  {20.0f, 5.0f, 10.0f},
                        {5.0f, 5.0f, 2.5f},   {10.0f, 15.0f, 3.5f}, {-5.0f, -5.0f, 0.0f},
                        {30.0f, 0.0f, 10.0f}, {0.0f, 20.0f, 2.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(field->SampleHeight(c.x, c.z), c.height, 1e-4f) << c.x << ", " << c.z;
  HeightField broken;
  // A resolution of 4 calls for 16 heights. With none stored the field must report itself invalid,
  // and sampling must return 0 instead of indexing the empty list.
  broken.resolution = 4;  // no heights
  EXPECT_FALSE(broken.Valid());
  EXPECT_EQ(broken.SampleHeight(1.0f, 1.0f), 0.0f);
}

// Static surfaces of every kind hold a dropped box at the right height.
TEST(PhysicsColliders, BodiesComeToRestOnTerrainMeshAndScaledBoxes) {
  // The field and the mesh are declared outside the loop because the colliders are given their
  // addresses, so both outlive every scene built below.
  HeightField flat("flat");
  flat.resolution = 5;
  flat.size = {40.0f, 8.0f, 40.0f};
  flat.heights.assign(25, 0.25f);  // 2 m everywhere
  engine::Mesh quad("quad");
  quad.vertices = {{-5.0f, 1.0f, -5.0f}, {5.0f, 1.0f, -5.0f}, {5.0f, 1.0f, 5.0f}, {-5.0f, 1.0f, 5.0f}};
  // Both triangles are wound so that their normals, by the right-hand rule, point up along +y,
  // towards the falling crate.
  quad.indices = {0, 2, 1, 0, 3, 2};

  struct Case {
    const char* name;
    // Surface height plus half the crate: 2 + 0.5 on the terrain, 1 + 0.5 on the mesh and the
    // scaled box.
    float restY;  // centre of the 1 m box at rest
  };
  const Case cases[] = {{"terrain", 2.5f}, {"mesh", 1.5f}, {"scaled box", 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    SceneObject* ground = s.scene->CreateObject("Ground");
    // The copy into a std::string makes the comparisons below compare text; on the bare char
    // pointers == would compare addresses.
    const std::string name = c.name;
    if (name == "terrain") {
      // A height field extends from its object's position towards +x and +z, so moving it back by
      // half its 40 m puts its middle at the origin, under the crate.
      ground->GetTransform().Position({-20.0f, 0.0f, -20.0f});
      ground->AddComponent<engine::TerrainCollider>()->heightField = &flat;
    } else if (name == "mesh") {
      ground->AddComponent<engine::MeshCollider>()->mesh = &quad;
    } else {
      // A unit box scaled to 4 × 2 × 4 with its top at 1; the body lands beyond the unscaled extent.
      ground->GetTransform().LocalScale({4.0f, 2.0f, 4.0f});
      ground->AddComponent<engine::BoxCollider>();
    }
    // At 1.2 the crate covers 0.7 to 1.7 in x and z. That is wholly outside a unit box's 0.5 but
    // inside the 2 m half width after scaling, so a collider that ignored scale would let it fall
    // past.
    SceneObject* crate = s.BoxBody("Crate", {1.2f, 4.0f, 1.2f}, {1.0f, 1.0f, 1.0f});
    s.Start();
    s.Seconds(3.0f);
    EXPECT_NEAR(crate->GetTransform().Position().y, c.restY, 0.03f);
    // A body at rest may or may not have been put to sleep by now, so a very low speed counts as
    // well.
    EXPECT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping() ||
                glm::length(crate->GetComponent<RigidBody>()->Velocity()) < 0.05f);
    if (name == "terrain") {
      EXPECT_NEAR(ground->GetComponent<engine::TerrainCollider>()->SampleHeight(1.2f, 1.2f), 2.0f, 1e-4f);
    }
  }
}

TEST(PhysicsColliders, CapsuleAxisAndSphereScaleShapeTheQueries) {
  PhysicsScene s(false);
  SceneObject* log = s.scene->CreateObject("Log");
  auto* capsule = log->AddComponent<engine::CapsuleCollider>();
  capsule->Radius(0.5f);
  capsule->Height(6.0f);
  capsule->Direction(0);  // along x: reaches x = ±3
  SceneObject* ball = s.scene->CreateObject("Ball");
  ball->GetTransform().Position({0.0f, 10.0f, 0.0f});
  // A sphere cannot stretch along one axis, so it stays round with radius 1.5 and its top at y =
  // 11.5. The probe at 11.3 is inside that, but far above the 10.5 an unscaled ball would reach.
  ball->GetTransform().LocalScale({1.0f, 3.0f, 1.0f});  // largest axis: radius 0.5 × 3
  ball->AddComponent<engine::SphereCollider>();
  s.Start();
  std::vector<engine::Collider*> found;
  EXPECT_EQ(engine::Physics::OverlapSphere({2.8f, 0.0f, 0.0f}, 0.1f, engine::Physics::ALL_LAYERS, found), 1);
  // The probe's lowest point is y = 0.6, just clear of the 0.5 radius. A capsule still standing
  // along y would be hit here.
  EXPECT_EQ(engine::Physics::OverlapSphere({0.0f, 1.0f, 0.0f}, 0.4f, engine::Physics::ALL_LAYERS, found), 0);
  EXPECT_EQ(engine::Physics::OverlapSphere({0.0f, 11.3f, 0.0f}, 0.1f, engine::Physics::ALL_LAYERS, found), 1);
  // No step follows the change, so the two queries below must pick up the new axis themselves.
  capsule->Direction(1);  // now along y: reaches y = ±3, no longer x = 2.8
  EXPECT_EQ(engine::Physics::OverlapSphere({2.8f, 0.0f, 0.0f}, 0.1f, engine::Physics::ALL_LAYERS, found), 0);
  EXPECT_EQ(engine::Physics::OverlapSphere({0.0f, 2.8f, 0.0f}, 0.1f, engine::Physics::ALL_LAYERS, found), 1);
}

// Pickup spheres grow by scale and static props are moved by code: the world follows both.
TEST(PhysicsColliders, StaticShapesFollowScaleAndTransformChangesAtRunTime) {
  std::vector<ContactEvent> events;
  PhysicsScene s;
  SceneObject* pickup = s.scene->CreateObject("Pickup");
  pickup->GetTransform().Position({10.0f, 0.0f, 0.0f});
  auto* sphere = pickup->AddComponent<engine::SphereCollider>();
  sphere->isTrigger = true;
  pickup->AddComponent<ContactLog>("pickup", &events);
  SceneObject* plane = s.BoxBody("Plane", {13.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  // Without gravity the plane stays level with the pickup, so only the growing sphere can bring
  // the two together.
  plane->GetComponent<RigidBody>()->useGravity = false;
  SceneObject* shelf = s.StaticBox("Shelf", {0.0f, -0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
  SceneObject* crate = s.BoxBody("Crate", {30.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  s.Start();
  s.Steps(1);
  // The shelf's top lies at y = -0.5 + 0.5 = 0. The move comes after a step, when the world
  // already holds the shelf at its old place, so the crate lands only if the static shape is moved
  // along.
  shelf->GetTransform().Position({30.0f, -0.5f, 0.0f});  // moved under the falling crate
  s.Seconds(0.2f);
  EXPECT_EQ(Count(events, "enter", "pickup"), 0);
  // Scale grows by 0.1 a step and the loop stops at the first enter, so the scale it leaves is the
  // one that made contact. The limit of 100 steps ends the loop at scale 11 if no event ever
  // comes.
  for (int i = 0; i < 100 && Count(events, "enter", "pickup") == 0; ++i) {
    pickup->GetTransform().LocalScale(pickup->GetTransform().LocalScale() + Vector3(0.1f));
    s.Steps(1);
  }
  EXPECT_EQ(Count(events, "enter", "pickup", "Plane"), 1);
  // 2.5 m to the box's face: radius 0.5 × scale crosses it near scale 5.
  EXPECT_NEAR(pickup->GetTransform().LocalScale().x, 5.0f, 0.15f);

  s.Seconds(2.0f);
  // The crate's centre rests half its size above the shelf's top at 0; without the moved shelf it
  // would have dropped far below.
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST(PhysicsColliders, RegisteredTypesLoadFromSceneFilesWithTerrainAssets) {
  // The scene text below names its components by type, so the types have to be in the registry
  // before it is loaded.
  engine::RegisterPhysicsComponents();
  const auto& registry = engine::TypeRegistry::Instance();
  for (const char* type :
       {"RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "TerrainCollider"}) {
    EXPECT_NE(registry.Find(type), nullptr) << type;
  }
  // The unique_ptr is handed over to the library, so the test later looks the field up by name.
  // The key and the field's own name are both "hills", matching the reference "terrain:hills" in
  // the scene text.
  engine::AssetLibrary<HeightField>::Add("hills", Ramp("hills"));
  std::string error;
  auto scene = engine::SceneLoader::LoadText(R"({"name": "Level", "objects": [
      {"name": "Ground", "components": [{"type": "TerrainCollider", "heightField": "terrain:hills"}]},
      {"name": "Plane", "components": [
        {"type": "BoxCollider", "size": [1, 0.5, 2], "center": [0, 0.25, 0], "isTrigger": false},
        {"type": "RigidBody", "mass": 1, "drag": 0.1, "neverSleep": true}]}]})",
                                             "level.json", error);
  // An ASSERT, because everything below dereferences the scene; the loader's error text tells why
  // it failed.
  ASSERT_TRUE(scene) << error;
  auto* terrain = scene->FindByPath("/Ground")->GetComponent<engine::TerrainCollider>();
  ASSERT_NE(terrain, nullptr);
  // Comparing pointers shows that the collider refers to the library's own field and not to a
  // copy.
  EXPECT_EQ(terrain->heightField.Get(), engine::AssetLibrary<HeightField>::Find("hills"));
  EXPECT_EQ(terrain->heightField->AssetRef(), "terrain:hills");
  auto* box = scene->FindByPath("/Plane")->GetComponent<engine::BoxCollider>();
  // 0.5 and 0.25 are exact in binary, so the vectors can be compared directly; 0.1 is not, hence
  // the float comparison for drag.
  EXPECT_EQ(box->Size(), Vector3(1.0f, 0.5f, 2.0f));
  EXPECT_EQ(box->center, Vector3(0.0f, 0.25f, 0.0f));
  auto* body = scene->FindByPath("/Plane")->GetComponent<RigidBody>();
  EXPECT_TRUE(body->neverSleep);
  EXPECT_FLOAT_EQ(body->drag, 0.1f);
  // The library is reached through static calls and is not tied to the scene, so the entry is
  // taken out by hand to keep it from later tests.
  engine::AssetLibrary<HeightField>::Remove("hills");
}
