// TerrainShape: Bullet's height field shape as the physics world builds it, with the few of its settings
// that a ray straight down needs to be answered without the shape's general ray walk.
#pragma once

#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine::physics_detail {

class TerrainShape : public btHeightfieldTerrainShape {
 public:
  using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

  // True when the shape splits its cells the default way, with y up and no ray accelerator: the
  // case RayDown repeats.
  bool Plain() const {
    return m_upAxis == 1 && !m_flipQuadEdges && !m_useDiamondSubdivision && !m_useZigzagSubdivision &&
           !m_flipTriangleWinding && m_vboundsGrid.size() == 0;
  }

  // The shape's own ray walk for a segment whose two ends share their cell (a ray straight down, in the
  // shape's frame): the same cell, the same two triangles in the same order, handed to `callback`. A
  // template, so a final callback's triangle test is called directly.
  template <class Callback>
  void RayDown(Callback& callback, const btVector3& raySource) const {
    btVector3 cell = raySource / m_localScaling;
    cell += m_localOrigin;
    const float cx = std::floor(cell.x());
    const float cz = std::floor(cell.z());
    // Off the field (or not a number): no cell, as in the walk. Tested before the cast to int.
    if (!(cx >= 0.0f && cz >= 0.0f && cx < static_cast<float>(m_heightStickWidth - 1) &&
          cz < static_cast<float>(m_heightStickLength - 1)))
      return;
    const int x = static_cast<int>(cx);
    const int z = static_cast<int>(cz);
    // Which side of the cell's diagonal (from its (x + 1, z) corner to its (x, z + 1) corner) the ray
    // passes: a hundredth of the cell beyond it, the triangle on the other side is met outside its edge
    // tolerance (a ten thousandth of the triangle), so its test would find nothing and is spared.
    const float side = (cell.x() - cx) + (cell.z() - cz) - 1.0f;
    btVector3 vertices[3];
    if (side < DIAGONAL_CLEAR) {
      Vertex(x, z, vertices[0]);
      Vertex(x, z + 1, vertices[1]);
      Vertex(x + 1, z, vertices[2]);
      callback.processTriangle(vertices, x, z);
    }
    if (side > -DIAGONAL_CLEAR) {
      Vertex(x + 1, z, vertices[0]);
      Vertex(x, z + 1, vertices[1]);
      Vertex(x + 1, z + 1, vertices[2]);
      callback.processTriangle(vertices, x, z);
    }
  }

 private:
  static constexpr float DIAGONAL_CLEAR = 0.01f;

  // getVertex, inline for the float heights the world builds (the same sums, so the same bits); any
  // other height type goes through the shape's own.
  void Vertex(int x, int z, btVector3& vertex) const {
    if (m_heightDataType != PHY_FLOAT) return getVertex(x, z, vertex);
    const btScalar height = m_heightfieldDataFloat[(z * m_heightStickWidth) + x];
    vertex.setValue((-m_width / btScalar(2.0)) + static_cast<btScalar>(x), height - m_localOrigin.getY(),
                    (-m_length / btScalar(2.0)) + static_cast<btScalar>(z));
    vertex *= m_localScaling;
  }
};

}  // namespace engine::physics_detail
