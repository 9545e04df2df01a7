// HeightField sampling.
#include "engine/physics/height_field.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns the square grid of stored heights into world heights. SampleHeight finds the cell around a
// point and blends its four corners, which HeightAt clamps to 0..1 and scales by size.y. Both give
// 0 when Valid fails.
bool HeightField::Valid() const {
  return resolution >= 2 &&
         heights.size() == static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution) &&
         size.x > 0.0f && size.z > 0.0f;
}

float HeightField::HeightAt(int column, int row) const {
  if (!Valid()) return 0.0f;
  column = std::clamp(column, 0, resolution - 1);
  row = std::clamp(row, 0, resolution - 1);
  const float h = heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(resolution) +
                          static_cast<std::size_t>(column)];
  return std::clamp(h, 0.0f, 1.0f) * size.y;
}

float HeightField::SampleHeight(float x, float z) const {
  if (!Valid()) return 0.0f;
  const float cells = static_cast<float>(resolution - 1);
  const float u = std::clamp(x / size.x, 0.0f, 1.0f) * cells;
  const float v = std::clamp(z / size.z, 0.0f, 1.0f) * cells;
  // The cap keeps a neighbour at the far edge: with resolution 3 and x at size.x, u is 2, c0 is 1
  // and fu is 1, so sample 2 counts fully.
  const int c0 = std::min(static_cast<int>(std::floor(u)), resolution - 2);
  const int r0 = std::min(static_cast<int>(std::floor(v)), resolution - 2);
  const float fu = u - static_cast<float>(c0);
  const float fv = v - static_cast<float>(r0);
  const float h00 = HeightAt(c0, r0);
  const float h10 = HeightAt(c0 + 1, r0);
  const float h01 = HeightAt(c0, r0 + 1);
  const float h11 = HeightAt(c0 + 1, r0 + 1);
  return (h00 * (1.0f - fu) + h10 * fu) * (1.0f - fv) + (h01 * (1.0f - fu) + h11 * fu) * fv;
}

}  // namespace engine
