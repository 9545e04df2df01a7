// The island terrain: heights in range, a flat clearing, a drowned rim, seeds, and a mesh on the field.
#include "game/content/island_terrain.h"

#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "tests/content/mesh_checks.h"

namespace {

using engine::HeightField;
using engine::Vector3;
using game::IslandSettings;
using game::IslandTerrain;

IslandSettings Settings(std::uint32_t seed) {
  IslandSettings s;
  s.seed = seed;
  s.resolution = 65;
  s.clearingCentre = {40.0f, -150.0f};
  return s;
}

// World height of each grid sample.
float SampleWorld(const HeightField& f, const IslandSettings& s, int column, int row) {
  return IslandTerrain::Origin(s).y + f.HeightAt(column, row);
}

TEST(IslandTerrain, IslandRisesFromTheSeaWithADrownedRim) {
  for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
    SCOPED_TRACE(seed);
    const IslandSettings s = Settings(seed);
    const auto field = IslandTerrain::Heights("t", s);
    ASSERT_TRUE(field->Valid());
    EXPECT_EQ(field->resolution, 65);
    EXPECT_FLOAT_EQ(field->size.x, s.size);
    int above = 0, rimAbove = 0;
    float highest = -1e9f;
    for (float h : field->heights) {
      EXPECT_GE(h, 0.0f);
      EXPECT_LE(h, 1.0f);
    }
    const int n = field->resolution;
    for (int row = 0; row < n; ++row) {
      for (int column = 0; column < n; ++column) {
        const float h = SampleWorld(*field, s, column, row);
        above += h > IslandTerrain::WATER_LEVEL;
        highest = std::max(highest, h);
        const bool rim = row == 0 || column == 0 || row == n - 1 || column == n - 1;
        rimAbove += rim && h > -s.seaDepth + 0.01f;
      }
    }
    EXPECT_EQ(rimAbove, 0);
    // An island, not a speck and not a continent; with hills of some height.
    const float landShare = static_cast<float>(above) / static_cast<float>(n * n);
    EXPECT_GT(landShare, 0.12f);
    EXPECT_LT(landShare, 0.6f);
    EXPECT_GT(highest, 0.4f * s.peakHeight);
    EXPECT_LT(highest, s.peakHeight + IslandTerrain::HEADROOM);
  }
}

TEST(IslandTerrain, ClearingIsFlatAtItsHeight) {
  const IslandSettings s = Settings(5);
  const auto field = IslandTerrain::Heights("t", s);
  // A platform-sized rectangle inside the clearing, sampled between the grid points too.
  for (float dx = -7.0f; dx <= 7.0f; dx += 3.5f) {
    for (float dz = -24.0f; dz <= 24.0f; dz += 4.0f) {
      const float h = IslandTerrain::WorldHeight(*field, s, s.clearingCentre.x + dx, s.clearingCentre.y + dz);
      EXPECT_NEAR(h, s.clearingHeight, 0.01f) << dx << ", " << dz;
    }
  }
}

TEST(IslandTerrain, SameSeedSameIslandOtherSeedAnother) {
  const auto a = IslandTerrain::Heights("a", Settings(2));
  const auto again = IslandTerrain::Heights("a", Settings(2));
  const auto b = IslandTerrain::Heights("b", Settings(3));
  EXPECT_EQ(a->heights, again->heights);
  double difference = 0.0;
  for (std::size_t i = 0; i < a->heights.size(); ++i) difference += std::abs(a->heights[i] - b->heights[i]);
  EXPECT_GT(difference / static_cast<double>(a->heights.size()) * a->size.y, 1.0);  // metres, on average
}

TEST(IslandTerrain, BuildRegistersFieldAndMatchingSurface) {
  const IslandSettings s = Settings(4);
  const IslandTerrain::Result r = IslandTerrain::Build("test_island", s);
  ASSERT_EQ(engine::AssetLibrary<HeightField>::Find("test_island"), r.field);
  ASSERT_EQ(engine::AssetLibrary<engine::Mesh>::Find("terrain_test_island"), r.mesh);
  EXPECT_EQ(r.origin, IslandTerrain::Origin(s));
  content_test::ExpectWellFormed(*r.mesh);
  // Every face looks up, and every corner lies on the field (the mesh is drawn in the field's frame).
  const float step = s.size / static_cast<float>(s.resolution - 1);
  int offField = 0, facingDown = 0;
  for (std::size_t i = 0; i < r.mesh->vertices.size(); ++i) {
    const Vector3 v = r.mesh->vertices[i];
    const int column = static_cast<int>(std::lround(v.x / step)),
              row = static_cast<int>(std::lround(v.z / step));
    offField += std::abs(v.y - r.field->HeightAt(column, row)) > 1e-4f;
    facingDown += r.mesh->normals[i].y <= 0.0f;
  }
  EXPECT_EQ(offField, 0);
  EXPECT_EQ(facingDown, 0);
  // Deep sea floor is left out of the drawing, so the mesh holds fewer faces than the full grid.
  const auto cells = static_cast<std::size_t>((s.resolution - 1) * (s.resolution - 1));
  EXPECT_LT(r.mesh->TriangleCount(), cells * 2);
  EXPECT_GT(r.mesh->TriangleCount(), cells / 4);
  engine::AssetLibrary<HeightField>::Remove("test_island");
  engine::AssetLibrary<engine::Mesh>::Remove("terrain_test_island");
}

}  // namespace
