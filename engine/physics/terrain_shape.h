// TerrainShape: Bullet's height field shape as the physics world builds it, with the few of its settings
// that a ray straight down needs to be answered without the shape's general ray walk.
#pragma once

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine::physics_detail {

class TerrainShape : public btHeightfieldTerrainShape {
 public:
  using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

  // The shape's own triangle walk, left at once when no triangle under the bounds can reach into their
  // height range: the walk would hand none of them on, and an aeroplane flying over the field asks
  // this every step.
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;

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
    // Cut short (only a hit nearer than one found already counts): a cell whose corners all lie below
    // the segment's end as cut has nothing for it, with the walk's margin for rounding.
    if (callback.m_hitFraction < 1.0f && m_heightDataType == PHY_FLOAT) {
      btVector3 end = callback.m_to / m_localScaling;
      end += m_localOrigin;
      const float low = cell.y() + (end.y() - cell.y()) * callback.m_hitFraction;
      const float* row = m_heightfieldDataFloat + z * m_heightStickWidth + x;
      const float top =
          std::max(std::max(row[0], row[1]), std::max(row[m_heightStickWidth], row[m_heightStickWidth + 1]));
      if (low - 1e-3f * (1.0f + std::fabs(low)) > top) return;
    }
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

  // The shape's general ray walk (its performRaycast without the accelerator, which the world never
  // builds): the same cells in the same order, each cell's two triangles handed to `callback` as the
  // walk's own cell action does, except for a cell whose corners all lie below where the segment
  // crosses it, whose triangles it cannot meet. Local segment; the cell space's heights are the raw
  // heights, so that test needs no vertex.
  template <class Callback>
  void RayWalk(Callback& callback, const btVector3& raySource, const btVector3& rayTarget) const {
    btVector3 beginPos = raySource / m_localScaling;
    btVector3 endPos = rayTarget / m_localScaling;
    beginPos += m_localOrigin;
    endPos += m_localOrigin;
    // Clamped before the cast, which would be undefined beyond an int; no field is that wide.
    const auto toCell = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e9f, 1e9f)); };
    if (toCell(beginPos.x()) == toCell(endPos.x()) && toCell(beginPos.z()) == toCell(endPos.z())) {
      Cell(callback, toCell(beginPos.x()), toCell(endPos.z()), std::min(beginPos.y(), endPos.y()));
      return;
    }
    // The grid walk, sum for sum.
    const btScalar maxDistance3d = beginPos.distance(endPos);
    if (static_cast<double>(maxDistance3d) < 0.0001) return;
    btScalar flatX = endPos.x() - beginPos.x();
    btScalar flatZ = endPos.z() - beginPos.z();
    const btScalar maxDistanceFlat = btSqrt(flatX * flatX + flatZ * flatZ);
    if (static_cast<double>(maxDistanceFlat) < 0.0001) {
      flatX = 0;
      flatZ = 0;
    } else {
      flatX /= maxDistanceFlat;
      flatZ /= maxDistanceFlat;
    }
    const int xStep = flatX > 0 ? 1 : flatX < 0 ? -1 : 0;
    const int zStep = flatZ > 0 ? 1 : flatZ < 0 ? -1 : 0;
    const float infinite = 9999999;
    const btScalar deltaX = xStep != 0 ? 1.f / btFabs(flatX) : infinite;
    const btScalar deltaZ = zStep != 0 ? 1.f / btFabs(flatZ) : infinite;
    btScalar crossX = infinite;
    btScalar crossZ = infinite;
    if (xStep == 1) crossX = (std::ceil(beginPos.x()) - beginPos.x()) * deltaX;
    if (xStep == -1) crossX = (beginPos.x() - std::floor(beginPos.x())) * deltaX;
    if (zStep == 1) crossZ = (std::ceil(beginPos.z()) - beginPos.z()) * deltaZ;
    if (zStep == -1) crossZ = (beginPos.z() - std::floor(beginPos.z())) * deltaZ;
    int x = toCell(beginPos.x());
    int z = toCell(beginPos.z());
    if (crossX == 0.0f) {
      crossX += deltaX;
      if (xStep == -1) x -= 1;
    }
    if (crossZ == 0.0f) {
      crossZ += deltaZ;
      if (zStep == -1) z -= 1;
    }
    // The segment's height (cell space) over the walk's flat distance, for the cells' test; a segment
    // too steep for that is taken at its lowest everywhere.
    const bool sloped = maxDistanceFlat > 1e-3f;
    const float rise = sloped ? (endPos.y() - beginPos.y()) / maxDistanceFlat : 0.0f;
    const float lowest = std::min(beginPos.y(), endPos.y());
    btScalar param = 0;
    while (true) {
      const int prevX = x;
      const int prevZ = z;
      const btScalar prevParam = param;
      if (crossX < crossZ) {
        x += xStep;
        param = crossX;
        crossX += deltaX;
      } else {
        z += zStep;
        param = crossZ;
        crossZ += deltaZ;
      }
      const bool last = param > maxDistanceFlat;
      if (last) param = maxDistanceFlat;
      // A hit within the cell's edge tolerance lies a little beyond the walk's stretch: a thousandth of
      // a cell more either way.
      const float low =
          sloped ? beginPos.y() + rise * (rise < 0.0f ? param + 1e-3f : prevParam - 1e-3f) : lowest;
      Cell(callback, prevX, prevZ, low);
      if (last) break;
      // Off the field's far side and moving away: no cell of it lies ahead.
      const int lastX = m_heightStickWidth - 2;
      const int lastZ = m_heightStickLength - 2;
      if ((xStep > 0 && x > lastX) || (xStep < 0 && x < 0) || (zStep > 0 && z > lastZ) ||
          (zStep < 0 && z < 0))
        break;
    }
  }

 private:
  static constexpr float DIAGONAL_CLEAR = 0.01f;

  // The walk's cell action, for a segment no lower than `low` (cell space) over the cell.
  template <class Callback>
  void Cell(Callback& callback, int x, int z, float low) const {
    if (x < 0 || z < 0 || x >= m_heightStickWidth - 1 || z >= m_heightStickLength - 1) return;
    if (m_heightDataType == PHY_FLOAT) {
      const float* row = m_heightfieldDataFloat + z * m_heightStickWidth + x;
      const float top =
          std::max(std::max(row[0], row[1]), std::max(row[m_heightStickWidth], row[m_heightStickWidth + 1]));
      // A thousandth of the height scale and more for rounding in the two spaces' sums.
      if (low - 1e-3f * (1.0f + std::fabs(low)) > top) return;
    }
    btVector3 vertices[3];
    Vertex(x, z, vertices[0]);
    Vertex(x, z + 1, vertices[1]);
    Vertex(x + 1, z, vertices[2]);
    callback.processTriangle(vertices, x, z);
    Vertex(x + 1, z, vertices[0]);
    Vertex(x, z + 1, vertices[1]);
    Vertex(x + 1, z + 1, vertices[2]);
    callback.processTriangle(vertices, x, z);
  }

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
