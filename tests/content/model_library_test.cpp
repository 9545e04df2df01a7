// The procedural models: all registered and well formed, facing outwards, fitting their documented colliders.
#include "game/content/model_library.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/core/rotation.h"
#include "engine/render/material.h"
#include "game/content/aircraft_models.h"
#include "game/content/nature_models.h"
#include "game/content/pickup_models.h"
#include "game/content/scenery_models.h"
#include "tests/content/mesh_checks.h"

namespace {

using engine::AssetLibrary;
using engine::Mesh;
using engine::Vector3;
using game::ModelLibrary;

// The list is kept by hand and is not compared with the mesh count that RegisterAll returns, so a
// new model gets its buffer and winding checks only once its name is added here.
const char* const MODEL_NAMES[] = {"aeroplane",
                                   "propeller",
                                   "platform",
                                   "rock_0",
                                   "rock_1",
                                   "rock_2",
                                   "rock_3",
                                   "house",
                                   "windmill",
                                   "windmill_sails",
                                   "lantern",
                                   "lantern_post",
                                   "tree_pine",
                                   "tree_round",
                                   "pickup_sphere",
                                   "pickup_ring",
                                   "pickup_ring_inner",
                                   "bird",
                                   "terrain_level1",
                                   "terrain_level2",
                                   "terrain_level3"};

// Registration happens in the initialiser of a function-local static, so the first lookup of the
// process triggers it, whichever test that comes from, and a test run alone still finds its
// models. An unknown name records a non-fatal failure.
const Mesh& Find(const std::string& name) {
  static const ModelLibrary::Summary once = [] {
    const ModelLibrary::Summary s = ModelLibrary::RegisterAll();
    std::printf("[ content ] %zu meshes, %zu triangles, %zu terrains registered in %.1f ms\n", s.meshes,
                s.triangles, s.terrains, s.milliseconds);
    return s;
  }();
  (void)once;
  const Mesh* mesh = AssetLibrary<Mesh>::Find(name);
  EXPECT_NE(mesh, nullptr) << name;
  // Static because the function returns a reference: after a failed lookup the caller goes on with
  // a valid mesh without faces instead of a null pointer.
  static const Mesh empty;
  return mesh ? *mesh : empty;
}

TEST(ModelLibrary, RegistersEveryModelWellFormed) {
  for (const char* name : MODEL_NAMES) {
    const Mesh& m = Find(name);
    // The ASSERTs inside this helper return only from the helper, so one malformed model does not
    // stop the loop from checking the rest.
    content_test::ExpectWellFormed(m);
    std::printf("[ content ] %-18s %6zu triangles\n", name, m.TriangleCount());
  }
  for (const char* material : {"pickup_glow", "pickup_ring_glow", "lantern_glow"}) {
    const engine::Material* glow = AssetLibrary<engine::Material>::Find(material);
    ASSERT_NE(glow, nullptr) << material;
    EXPECT_GT(glow->GetFloat("_Emission"), 0.0f);
  }
  EXPECT_LT(Find("bird").TriangleCount(), 40u);
}

TEST(ModelLibrary, SecondCallKeepsTheAssetsScenesHold) {
  // This lookup also makes the first registration happen if no earlier test did, so the call below
  // really is a repeat. The counts of zero show that the summary covers newly added assets, not
  // everything present.
  const Mesh* before = &Find("aeroplane");
  const ModelLibrary::Summary again = ModelLibrary::RegisterAll();
  EXPECT_EQ(again.meshes, 0u);
  EXPECT_EQ(again.terrains, 0u);
  EXPECT_EQ(AssetLibrary<Mesh>::Find("aeroplane"), before);
}

TEST(ModelLibrary, ClosedModelsFaceOutwardsFromEverySide) {
  for (const char* name :
       {"pickup_sphere", "aeroplane", "propeller", "platform", "rock_2", "house", "windmill",
        "windmill_sails", "tree_pine", "tree_round", "lantern", "pickup_ring"}) {
    content_test::ExpectFacesOutwards(Find(name));
  }
}

TEST(ModelLibrary, RockVariantsAreDifferentStones) {
  // Compares the extents of the bounding boxes, each variant against rock_0 only. The 0.1 applies
  // to the length of the difference: 0.06 on every axis gives about 0.104 and passes.
  const Vector3 a = Find("rock_0").BoundsMax() - Find("rock_0").BoundsMin();
  for (const char* other : {"rock_1", "rock_2", "rock_3"}) {
    const Vector3 b = Find(other).BoundsMax() - Find(other).BoundsMin();
    EXPECT_GT(glm::length(a - b), 0.1f) << other;
  }
  // Seeded: building a variant again gives the same stone.
  EXPECT_EQ(game::NatureModels::Rock(2)->vertices, Find("rock_2").vertices);
}

// The documented box colliders hold the whole model and are no more than a little larger.
struct BoxCase {
  const char* mesh;
  Vector3 center, size;
  float standsAbove = 0.0f;  // how far decorations may rise above the box
};

TEST(ModelLibrary, BoxCollidersFitTheirModels) {
  const BoxCase cases[] = {
      {"aeroplane", game::AircraftModels::COLLIDER_CENTER, game::AircraftModels::COLLIDER_SIZE},
      {"platform", {0.0f, -3.3f, 0.0f}, game::SceneryModels::PLATFORM_SIZE, 0.95f},
      {"house", {0.0f, 2.4f, 0.0f}, {4.7f, 4.8f, 5.6f}},
      {"lantern_post", {0.3f, 1.45f, 0.0f}, {1.05f, 2.9f, 0.45f}},
      {"windmill_sails", {0.0f, 0.22f, 0.0f}, {9.4f, 0.45f, 9.4f}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.mesh);
    const Mesh& m = Find(c.mesh);
    // Turns centre and full size into corners. For the house, y runs from 2.4 - 2.4 = 0 to 2.4 +
    // 2.4 = 4.8.
    const Vector3 lo = c.center - c.size * 0.5f, hi = c.center + c.size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
      // The first two checks demand that the box contains the model, give or take 0.02; the last
      // two that it exceeds the model by less than 0.3 on each side. The house's lowest vertex
      // must therefore lie between -0.02 and 0.3, its highest between 4.5 and 4.82.
      EXPECT_LE(lo[axis], m.BoundsMin()[axis] + 0.02f) << "axis " << axis;
      // The allowance for decorations applies to the top only, and only to containment; the
      // tightness check below uses the bare box.
      EXPECT_GE(hi[axis] + (axis == 1 ? c.standsAbove : 0.0f), m.BoundsMax()[axis] - 0.02f)
          << "axis " << axis;
      EXPECT_GT(lo[axis], m.BoundsMin()[axis] - 0.3f) << "axis " << axis;
      EXPECT_LT(hi[axis], m.BoundsMax()[axis] + 0.3f) << "axis " << axis;
    }
  }
}

// The documented capsules (upright) span the model's height and about its width.
TEST(ModelLibrary, CapsuleCollidersFitTheirModels) {
  struct CapsuleCase {
    const char* mesh;
    Vector3 center;
    float radius, height;
  };
  const CapsuleCase cases[] = {{"tree_pine", {0.0f, 2.5f, 0.0f}, 1.3f, 5.0f},
                               {"tree_round", {0.0f, 2.25f, 0.0f}, 1.55f, 4.5f},
                               {"windmill", {0.0f, 5.45f, 0.0f}, 2.36f, 10.9f}};
  for (const CapsuleCase& c : cases) {
    SCOPED_TRACE(c.mesh);
    const Mesh& m = Find(c.mesh);
    // The height is the full length with both round ends included: tree_pine spans 2.5 - 2.5 = 0
    // to 2.5 + 2.5 = 5.
    EXPECT_NEAR(c.center.y - c.height * 0.5f, m.BoundsMin().y, 0.1f);
    EXPECT_NEAR(c.center.y + c.height * 0.5f, m.BoundsMax().y, 0.1f);
    // Largest distance from the upright axis along +x, -x, +z or -z. Corners between those
    // directions may reach further, hence the loose tolerance on the radius.
    const float reach = std::max({-m.BoundsMin().x, m.BoundsMax().x, -m.BoundsMin().z, m.BoundsMax().z});
    EXPECT_NEAR(c.radius, reach, 0.25f);
  }
}

TEST(AircraftModels, AttachmentPointsSitOnTheModel) {
  using game::AircraftModels;
  const Mesh& plane = Find("aeroplane");
  EXPECT_NEAR(plane.BoundsMax().x, 3.0f, 0.05f);  // 6 m wingspan
  EXPECT_NEAR(plane.BoundsMin().x, -3.0f, 0.05f);
  EXPECT_NEAR(plane.BoundsMin().y, AircraftModels::WHEEL_BOTTOM, 0.03f);
  // The trail points lie at the wing tips, just inside the trailing edge.
  for (const Vector3& tip : {AircraftModels::WING_TIP_LEFT, AircraftModels::WING_TIP_RIGHT}) {
    EXPECT_GT(std::abs(tip.x), plane.BoundsMax().x - 0.1f);
    std::size_t face = 0;
    // Raycast gives -1 on a miss, so a positive distance proves there is a surface under a point
    // one unit above the tip.
    EXPECT_GT(content_test::Raycast(plane, tip + Vector3(0, 1, 0), Vector3(0, -1, 0), face), 0.0f);
  }
  // The propeller sits on the cowling's front face, and its mount turns its spin axis (+y) onto the nose.
  EXPECT_NEAR(plane.BoundsMax().z, AircraftModels::PROPELLER_POSITION.z, 0.05f);
  const Vector3 axis = engine::Rotation::Euler(AircraftModels::PROPELLER_MOUNT_EULER) * Vector3(0, 1, 0);
  // Rotation keeps the vector's length at 1, so z near 1 already forces x and y to about 0.
  EXPECT_NEAR(axis.z, 1.0f, 1e-5f);
  const Mesh& propeller = Find("propeller");
  EXPECT_NEAR(propeller.BoundsMax().z, 1.0f, 0.05f);  // 2 m tip to tip, in the plane across the axis
  EXPECT_GT(propeller.BoundsMax().y, 0.3f);           // the spinner points along +y
}

TEST(SceneryModels, WindmillSailsFaceTheFrontAndClearTheGround) {
  using game::SceneryModels;
  const engine::Quaternion mount = engine::Rotation::Euler(SceneryModels::WINDMILL_SAILS_MOUNT_EULER);
  EXPECT_NEAR((mount * Vector3(0, 1, 0)).z, -1.0f, 1e-5f);
  const Mesh& sails = Find("windmill_sails");
  // 0.7071 is the cosine of 45 degrees: the sails are expected on the diagonals, so their reach
  // along x is the radius times that, with slack for their width.
  EXPECT_NEAR(sails.BoundsMax().x, SceneryModels::WINDMILL_SAIL_RADIUS * 0.7071f, 0.6f);
  EXPECT_GT(SceneryModels::WINDMILL_HUB.y - SceneryModels::WINDMILL_SAIL_RADIUS, 1.5f);
  // The hub is where the shaft out of the cap ends.
  std::size_t face = 0;
  // The ray starts one unit in front of the hub, so a distance of 1 puts the surface at the hub
  // itself; a miss, at -1, fails too.
  EXPECT_NEAR(content_test::Raycast(Find("windmill"), SceneryModels::WINDMILL_HUB - Vector3(0, 0, 1),
                                    Vector3(0, 0, 1), face),
              1.0f, 0.02f);
}

}  // namespace
