// Checks shared by the content tests: a mesh's buffers, its winding, and which way its faces look.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/geometry/mesh.h"

namespace content_test {

using engine::Mesh;
using engine::Vector3;

// Buffers of one length, indices in range, unit normals, and the engine's winding: counter-clockwise
// seen from outside, which in this left-handed frame puts cross(b - a, c - a) against the normal.
inline void ExpectWellFormed(const Mesh& m) {
  SCOPED_TRACE(m.Name());
  ASSERT_GT(m.TriangleCount(), 0u);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.colors.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  int outOfRange = 0, badNormals = 0, badWinding = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) {
      ++outOfRange;
      continue;
    }
    const Vector3 cross = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    for (auto v : {a, b, c}) {
      badNormals += std::abs(glm::length(m.normals[v]) - 1.0f) > 1e-4f;
      badWinding += glm::dot(cross, m.normals[v]) >= 0.0f;
    }
  }
  EXPECT_EQ(outOfRange, 0);
  EXPECT_EQ(badNormals, 0);
  EXPECT_EQ(badWinding, 0);
}

// Distance along the ray to the nearest face, and that face's first index; -1 when nothing is hit.
inline float Raycast(const Mesh& m, const Vector3& origin, const Vector3& dir, std::size_t& face) {
  float best = std::numeric_limits<float>::max();
  face = std::numeric_limits<std::size_t>::max();
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                  c = m.vertices[m.indices[i + 2]];
    const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) continue;
    const Vector3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det;
    const float t = glm::dot(e2, q) / det;
    if (u < 0.0f || v < 0.0f || u + v > 1.0f || t <= 0.0f || t >= best) continue;
    best = t;
    face = i;
  }
  return face == std::numeric_limits<std::size_t>::max() ? -1.0f : best;
}

// Shoots a grid of rays at the mesh from outside its bounds along the six axes: the first face each
// ray meets must face back at it. That is what the camera sees, and it holds for shapes made of
// overlapping parts, where "away from the centre" does not.
inline void ExpectFacesOutwards(const Mesh& m, int raysPerSide = 9) {
  SCOPED_TRACE(m.Name());
  const Vector3 lo = m.BoundsMin() - Vector3(1.0f), hi = m.BoundsMax() + Vector3(1.0f);
  int hits = 0, inward = 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      Vector3 dir(0.0f);
      dir[axis] = sign;
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      for (int i = 0; i < raysPerSide; ++i) {
        for (int j = 0; j < raysPerSide; ++j) {
          Vector3 origin;
          origin[axis] = sign > 0.0f ? lo[axis] : hi[axis];
          // Odd fractions keep rays off the edges where two faces meet.
          origin[u] =
              glm::mix(lo[u], hi[u], (static_cast<float>(i) + 0.37f) / static_cast<float>(raysPerSide));
          origin[v] =
              glm::mix(lo[v], hi[v], (static_cast<float>(j) + 0.61f) / static_cast<float>(raysPerSide));
          std::size_t face = 0;
          if (Raycast(m, origin, dir, face) < 0.0f) continue;
          ++hits;
          inward += glm::dot(m.normals[m.indices[face]], dir) >= 0.0f;
        }
      }
    }
  }
  EXPECT_GT(hits, raysPerSide);
  EXPECT_EQ(inward, 0) << "of " << hits << " rays";
}

}  // namespace content_test
