// TerrainShape: Bullet's height field shape as the physics world builds it, with the few of its settings
// that a ray straight down needs to be answered without the shape's general ray walk.
#pragma once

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
  // shape's frame): the same cell, the same two triangles in the same order, handed to `callback`.
  void RayDown(btTriangleCallback& callback, const btVector3& raySource) const {
    btVector3 cell = raySource / m_localScaling;
    cell += m_localOrigin;
    const int x = static_cast<int>(std::floor(cell.x()));
    const int z = static_cast<int>(std::floor(cell.z()));
    if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return;
    btVector3 vertices[3];
    getVertex(x, z, vertices[0]);
    getVertex(x, z + 1, vertices[1]);
    getVertex(x + 1, z, vertices[2]);
    callback.processTriangle(vertices, x, z);
    getVertex(x + 1, z, vertices[0]);
    getVertex(x, z + 1, vertices[1]);
    getVertex(x + 1, z + 1, vertices[2]);
    callback.processTriangle(vertices, x, z);
  }
};

}  // namespace engine::physics_detail
