// Mesh normals follow the winding the renderer culls by: counter-clockwise seen from outside.
#include "engine/geometry/mesh.h"

#include <gtest/gtest.h>

TEST(Mesh, RecalculatedNormalsOfATriangleSeenCounterClockwiseFromAbovePointUp) {
  engine::Mesh m("tri");
  // Seen from above (+y) with x right and z up the page, a -> b -> c runs counter-clockwise.
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  m.indices = {0, 1, 2};
  m.RecalculateNormals();
  ASSERT_EQ(m.normals.size(), 3u);
  for (const auto& n : m.normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}
