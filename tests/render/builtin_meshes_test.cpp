// The built-in meshes: outward normals, the engine's winding, and their names for scene files.
#include "engine/render/builtin_meshes.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/asset_library.h"

namespace {

using engine::BuiltinMeshes;
using engine::Mesh;
using engine::Vector3;

// Counter-clockwise seen from outside, in this left-handed frame, means cross(b - a, c - a) points
// against the outward normal; normals point away from the centre (up, for the plane).
void ExpectWellFormed(const Mesh& m, bool closed) {
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.colors.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  int bad = 0, triangles = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                  c = m.vertices[m.indices[i + 2]];
    const Vector3 cross = glm::cross(b - a, c - a);
    if (glm::length(cross) < 1e-7f) continue;  // the sphere's poles
    ++triangles;
    const Vector3 outward = closed ? (a + b + c) / 3.0f : Vector3(0, 1, 0);
    bad += glm::dot(cross, outward) >= 0.0f;
    bad += glm::dot(m.normals[m.indices[i]], outward) <= 0.0f;
  }
  EXPECT_GT(triangles, 0);
  EXPECT_EQ(bad, 0) << m.Name();
  for (const Vector3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << m.Name();
}

TEST(BuiltinMeshes, FaceOutwardsWoundCounterClockwiseFromOutside) {
  ExpectWellFormed(*BuiltinMeshes::Cube(), true);
  ExpectWellFormed(*BuiltinMeshes::Sphere(), true);
  ExpectWellFormed(*BuiltinMeshes::Plane(), false);
  EXPECT_EQ(BuiltinMeshes::Cube()->BoundsMax(), Vector3(0.5f));
  EXPECT_NEAR(BuiltinMeshes::Sphere()->BoundsMax().y, 0.5f, 1e-5f);
  EXPECT_EQ(BuiltinMeshes::Plane()->BoundsMax(), Vector3(5.0f, 0.0f, 5.0f));
}

TEST(BuiltinMeshes, RegisterAddsThemByNameAndLeavesExistingOnesAlone) {
  auto custom = std::make_unique<Mesh>("cube");
  Mesh* mine = custom.get();
  engine::AssetLibrary<Mesh>::Remove("cube");
  engine::AssetLibrary<Mesh>::Add("cube", std::move(custom));
  BuiltinMeshes::Register();
  EXPECT_EQ(engine::AssetLibrary<Mesh>::Find("cube"), mine);
  ASSERT_NE(engine::AssetLibrary<Mesh>::Find("sphere"), nullptr);
  EXPECT_GT(engine::AssetLibrary<Mesh>::Find("plane")->TriangleCount(), 0u);
  engine::AssetLibrary<Mesh>::Remove("cube");
  BuiltinMeshes::Register();
  EXPECT_EQ(engine::AssetLibrary<Mesh>::Find("cube")->TriangleCount(), 12u);
}

}  // namespace
