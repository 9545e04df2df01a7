// The terrain shape's triangle walk with its early way out, against the physics engine's own walk: the
// same triangles, in the same order, with the same indices, for bounds above, below, across and beside
// a field (and off its edges, where the engine's walk still visits the edge cells).
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/terrain_shape.h"

namespace {

struct Recorder : btTriangleCallback {
  std::vector<float> seen;  // each triangle's nine coordinates, then its part and index
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    for (int i = 0; i < 3; ++i) {
      for (int axis = 0; axis < 3; ++axis) seen.push_back(triangle[i][axis]);
    }
    seen.push_back(static_cast<float>(partId));
    seen.push_back(static_cast<float>(triangleIndex));
  }
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

TEST(TerrainTriangleWalk, HandsOnWhatTheEnginesWalkHandsOn) {
  constexpr int n = 17;
  std::vector<float> heights(n * n);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (float& h : heights) h = 0.2f + 0.3f * unit(rng);
  heights[8 * n + 8] = 1.0f;  // one peak, so low ground and a high cell lie side by side
  heights[0] = 0.0f;          // a pit in a corner
  engine::physics_detail::TerrainShape shape(n, n, heights.data(), 0.0f, 1.0f, 1, false);
  shape.setLocalScaling(btVector3(10.0f, 30.0f, 10.0f));  // 160 m square, 30 m high, centred

  const auto compare = [&shape](const btVector3& min, const btVector3& max) {
    Recorder fast;
    Recorder engine;
    shape.processAllTriangles(&fast, min, max);
    shape.btHeightfieldTerrainShape::processAllTriangles(&engine, min, max);
    return SameBits(fast.seen, engine.seen) ? 0 : 1;
  };

  int differing = 0;
  int handedOn = 0;
  std::uniform_real_distribution<float> across(-110.0f, 110.0f);  // past the edges at +-80 m
  std::uniform_real_distribution<float> up(-25.0f, 25.0f);
  std::uniform_real_distribution<float> extent(0.0f, 12.0f);
  for (int i = 0; i < 4000; ++i) {
    const btVector3 centre(across(rng), up(rng), across(rng));
    const btVector3 half(extent(rng), 0.5f * extent(rng), extent(rng));
    differing += compare(centre - half, centre + half);
    Recorder engine;
    shape.btHeightfieldTerrainShape::processAllTriangles(&engine, centre - half, centre + half);
    handedOn += engine.seen.empty() ? 0 : 1;
  }
  // Bounds whose sides lie on grid lines and half way between them, where the walk's rounding turns.
  for (int i = 0; i < 400; ++i) {
    const auto grid = [&rng](int halves) {
      return -85.0f + 5.0f * static_cast<float>(std::uniform_int_distribution<int>(0, halves)(rng));
    };
    const btVector3 min(grid(34), -10.0f, grid(34));
    const btVector3 max = min + btVector3(grid(6) + 85.0f, 30.0f, grid(6) + 85.0f);
    differing += compare(min, max);
  }
  // Bounds whose bottom or top lies exactly on a corner's height, and odd bounds: inside out, a point,
  // not a number, without end.
  for (int i = 0; i < n * n; i += 7) {
    const float y = (heights[static_cast<std::size_t>(i)] - 0.5f) * 30.0f;
    const btVector3 at(static_cast<float>(i % n) * 10.0f - 80.0f, y,
                       static_cast<float>(i / n) * 10.0f - 80.0f);
    differing += compare(at - btVector3(3, 0, 3), at + btVector3(3, 5, 3));
    differing += compare(at - btVector3(3, 5, 3), at + btVector3(3, 0, 3));
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  differing += compare(btVector3(5, 5, 5), btVector3(-5, -5, -5));
  differing += compare(btVector3(1, 0, 1), btVector3(1, 0, 1));
  differing += compare(btVector3(nan, 0, 0), btVector3(1, 1, 1));
  differing += compare(btVector3(0, nan, 0), btVector3(1, 1, 1));
  differing += compare(btVector3(-inf, -inf, -inf), btVector3(inf, inf, inf));
  differing += compare(btVector3(-inf, 20, -inf), btVector3(inf, inf, inf));
  EXPECT_EQ(differing, 0);
  // The sample meets the ground often enough to say something about the triangles handed on.
  EXPECT_GT(handedOn, 400);
  EXPECT_LT(handedOn, 3600);
}

}  // namespace
