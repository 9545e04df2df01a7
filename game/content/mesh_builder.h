// Builds flat-shaded, vertex-coloured meshes out of faces and small convex parts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/core/math_types.h"
#include "engine/geometry/mesh.h"

namespace game {

// Every face gets its own three vertices, so each carries its face's normal: the faceted low-poly
// look without any shader work. Faces are oriented by a point known to lie on their inner side, so
// a part never depends on the order its corners are listed in; the builder then writes the engine's
// winding (counter-clockwise seen from outside, which in this left-handed frame makes
// cross(b - a, c - a) point inwards) with the outward normal.
class MeshBuilder {
 public:
  using Vector3 = engine::Vector3;
  using Color = engine::Color;

  explicit MeshBuilder(std::string name);

  // Translation × rotation (Euler degrees, the engine's order) × scale, for placing parts.
  static glm::mat4 Place(const Vector3& position, const Vector3& eulerDegrees = Vector3(0.0f),
                         const Vector3& scale = Vector3(1.0f));

  // One face whose normal points away from `inside`; degenerate faces are dropped.
  void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
                const Vector3& inside);
  // Two triangles (a, b, c) and (a, c, d) of a roughly planar quad.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
            const Vector3& inside);
  // A face seen from both sides (thin sheets: wings of a bird, a flag); the side facing up (+y) in
  // `upper`, the other in `lower`.
  void TwoSidedTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& upper,
                        const Color& lower);

  // Closed convex parts, given in their own units and placed by `m`.
  // The unit cube, corners at ±0.5.
  void Box(const glm::mat4& m, const Color& color);
  // A prism or frustum along local +y from y = 0 to `height`, `sides` faces around (one flat face
  // towards -z); a cone when topRadius is 0. Caps in `capColor`.
  void Frustum(const glm::mat4& m, int sides, float bottomRadius, float topRadius, float height,
               const Color& color, const Color& capColor);
  void Frustum(const glm::mat4& m, int sides, float bottomRadius, float topRadius, float height,
               const Color& color) {
    Frustum(m, sides, bottomRadius, topRadius, height, color, color);
  }
  // A faceted ball: an icosahedron split `subdivisions` times (20 × 4^n faces), radius 1 before `m`.
  // With roughness > 0 each corner moves in or out by up to that fraction (seeded), and each face's
  // colour varies in brightness by up to ±variation: rocks and tree crowns.
  void Ball(const glm::mat4& m, int subdivisions, const Color& color, float roughness = 0.0f,
            float variation = 0.0f, std::uint32_t seed = 1);
  // A ring around local z in the xy plane: `segments` around, `sides` around the tube.
  void Torus(const glm::mat4& m, int segments, int sides, float radius, float tubeRadius, const Color& color);

  // Room for this many more faces, so large meshes (the terrain) fill without regrowing.
  void Reserve(std::size_t triangles);
  std::size_t TriangleCount() const { return _mesh->indices.size() / 3; }
  // Hands the mesh over (bounds-ready, version bumped); the builder is empty afterwards.
  std::unique_ptr<engine::Mesh> Finish();

 private:
  void Emit(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward, const Color& color);

  std::unique_ptr<engine::Mesh> _mesh;
};

}  // namespace game
