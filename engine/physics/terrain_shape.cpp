#include "engine/physics/terrain_shape.h"

namespace engine::physics_detail {

void TerrainShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                       const btVector3& aabbMax) const {
  // The walk hands on a triangle only when the heights of its corners (as its vertices give them)
  // overlap the bounds' height range. A vertex's height is (raw - origin) * scale, which keeps the
  // order of the raw heights for a positive scale, so the lowest and highest raw heights of every
  // corner the walk can visit bound every triangle's range.
  const btScalar scale = m_localScaling.y();
  if (m_heightDataType == PHY_FLOAT && m_upAxis == 1 && scale > 0.0f) {
    const btVector3 low = aabbMin / m_localScaling + m_localOrigin;
    const btVector3 high = aabbMax / m_localScaling + m_localOrigin;
    // The walk clamps the bounds onto the field, rounds them to the nearest grid point and widens by
    // one: the grid point below the clamped bounds and one more, and the one above and one more, hold
    // every corner it visits (its own sums may differ from these in the last bit, which a rounding to
    // the nearest point cannot carry a whole point further).
    const auto from = [](btScalar v, int last) {
      return std::max(static_cast<int>(std::floor(std::clamp(v, 0.0f, static_cast<btScalar>(last)))) - 1, 0);
    };
    const auto to = [](btScalar v, int last) {
      return std::min(static_cast<int>(std::ceil(std::clamp(v, 0.0f, static_cast<btScalar>(last)))) + 2,
                      last);
    };
    const int lastX = m_heightStickWidth - 1;
    const int lastZ = m_heightStickLength - 1;
    // Not a number anywhere, or bounds turned inside out: the walk decides.
    if (low.x() <= high.x() && low.z() <= high.z() && aabbMin.y() <= aabbMax.y()) {
      const int x0 = from(low.x(), lastX);
      const int z0 = from(low.z(), lastZ);
      const int x1 = to(high.x(), lastX);
      const int z1 = to(high.z(), lastZ);
      btScalar lowest = m_heightfieldDataFloat[z0 * m_heightStickWidth + x0];
      btScalar highest = lowest;
      for (int z = z0; z <= z1; ++z) {
        const float* row = m_heightfieldDataFloat + z * m_heightStickWidth;
        for (int x = x0; x <= x1; ++x) {
          lowest = std::min(lowest, row[x]);
          highest = std::max(highest, row[x]);
        }
      }
      const btScalar top = (highest - m_localOrigin.getY()) * scale;
      const btScalar bottom = (lowest - m_localOrigin.getY()) * scale;
      if (top < aabbMin.y() || bottom > aabbMax.y()) return;
    }
  }
  btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
}

}  // namespace engine::physics_detail
