// Mesh helpers.
#include "engine/geometry/mesh.h"

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

namespace engine {

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3(0.0f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // In this left-handed frame a triangle counter-clockwise from outside has cross(b - a, c - a)
    // pointing inwards, so the outward normal is the other way round.
    Vector3 n = glm::cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    float len = glm::length(n);
    n = len > 0.0f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
  }
  ++version;
}

Vector3 Mesh::BoundsMin() const {
  if (vertices.empty()) return Vector3(0.0f);
  Vector3 m(std::numeric_limits<float>::max());
  for (const Vector3& v : vertices) m = glm::min(m, v);
  return m;
}

Vector3 Mesh::BoundsMax() const {
  if (vertices.empty()) return Vector3(0.0f);
  Vector3 m(std::numeric_limits<float>::lowest());
  for (const Vector3& v : vertices) m = glm::max(m, v);
  return m;
}

}  // namespace engine
