// A small rasteriser: the aeroplane's triangles turned to a three-quarter view, lit by one sun, depth
// tested, drawn at four times the size and averaged down for smooth edges.
#include "game/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/geometry/mesh.h"
#include "game/content/aircraft_models.h"

namespace game {
namespace {
// Draws the aeroplane model into a byte image on the CPU alone. Paint lays a sky gradient into a
// float colour buffer, passes each vertex through Turn, fits the turned bounds to the picture and
// rasterises the triangles against a depth buffer of the same enlarged size. The last pass
// averages each block of 4 x 4 samples into one RGBA pixel. No state is kept between calls.
constexpr int SUPERSAMPLE = 4;

struct Point {
  float x, y, z;
};

// Two plain rotations, so lengths and angles survive. The up vector (0, 1, 0) becomes about (0,
// 0.90, 0.43): still mostly up, but tipped towards the viewer, since a larger z is nearer.
engine::Vector3 Turn(const engine::Vector3& v) {
  // Yaw so the nose points to the lower left, then pitch so the top of the wings shows.
  const float yaw = 0.75f, pitch = 0.45f;
  const float x1 = v.x * std::cos(yaw) + v.z * std::sin(yaw);
  const float z1 = -v.x * std::sin(yaw) + v.z * std::cos(yaw);
  const float y2 = v.y * std::cos(pitch) - z1 * std::sin(pitch);
  const float z2 = v.y * std::sin(pitch) + z1 * std::cos(pitch);
  return {x1, y2, z2};
}
}  // namespace

std::vector<std::uint8_t> IconPainter::Paint(int size, float fill) {
  const int big = size * SUPERSAMPLE;
  std::vector<float> colour(static_cast<std::size_t>(big) * big * 3);
  // Minus infinity lets the first triangle that reaches a sample win, whatever its z.
  std::vector<float> depth(static_cast<std::size_t>(big) * big, -std::numeric_limits<float>::infinity());
  // Sky: deep blue at the top to a pale haze at the bottom.
  for (int y = 0; y < big; ++y) {
    // Runs from 0 in the top row to 1 in the bottom one. With a size of 1 or more, big is at least
    // 4, so the divisor is not zero.
    const float t = static_cast<float>(y) / static_cast<float>(big - 1);
    const float sky[3] = {0.23f + 0.55f * t, 0.47f + 0.40f * t, 0.82f + 0.14f * t};
    for (int x = 0; x < big; ++x) {
      float* c = &colour[(static_cast<std::size_t>(y) * big + x) * 3];
      c[0] = sky[0];
      c[1] = sky[1];
      c[2] = sky[2];
    }
  }

  const std::unique_ptr<engine::Mesh> plane = AircraftModels::Aeroplane();
  std::vector<engine::Vector3> turned;
  turned.reserve(plane->vertices.size());
  // The bounds start inside out, so the first vertex sets both corners.
  engine::Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const engine::Vector3& v : plane->vertices) {
    turned.push_back(Turn(v));
    lo = glm::min(lo, turned.back());
    hi = glm::max(hi, turned.back());
  }
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  // One scale for both axes keeps the proportions, and the longer side decides it. For size 192
  // and fill 0.86, big is 768 and that side spans about 660 samples, or 165 pixels of the icon.
  // The lower limit keeps the divisor above zero.
  const float scale = fill * static_cast<float>(big) / std::max(extent, 1e-3f);
  const engine::Vector3 mid = (lo + hi) * 0.5f;
  // Puts the middle of the bounds at the centre of the picture. The y axis is flipped because rows
  // count downwards; z stays unscaled, as it is only compared with other z values.
  auto project = [&](const engine::Vector3& v) {
    return Point{(v.x - mid.x) * scale + static_cast<float>(big) * 0.5f,
                 static_cast<float>(big) * 0.5f - (v.y - mid.y) * scale, v.z};
  };
  const engine::Vector3 sun = glm::normalize(engine::Vector3(-0.4f, 0.8f, 0.45f));

  for (std::size_t i = 0; i + 2 < plane->indices.size(); i += 3) {
    const std::uint32_t ia = plane->indices[i], ib = plane->indices[i + 1], ic = plane->indices[i + 2];
    const engine::Vector3 a3 = turned[ia], b3 = turned[ib], c3 = turned[ic];
    engine::Vector3 normal = glm::cross(b3 - a3, c3 - a3);
    // A triangle without area has no direction, and normalising its zero normal would give NaN.
    if (glm::length(normal) < 1e-9f) continue;
    normal = glm::normalize(normal);
    // The first corner's colour serves the whole triangle, so faces are flat; light grey stands in
    // where the mesh has no colour for it.
    const engine::Color base =
        ia < plane->colors.size() ? plane->colors[ia] : engine::Color{0.8f, 0.8f, 0.8f, 1.0f};
    // The absolute value makes the winding irrelevant: a face and its reverse are lit alike,
    // between 0.45 and 1.
    const float light = 0.45f + 0.55f * std::abs(glm::dot(normal, sun));
    const Point a = project(a3), b = project(b3), c = project(c3);
    // Twice the signed area on screen. Its sign follows the winding, and dividing the weights by
    // it makes them positive inside the triangle either way. A triangle seen edge-on comes near
    // zero and is skipped before that division.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-6f) continue;
    // The box is cut to the picture, so a triangle reaching past the edge never indexes outside
    // the buffers.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Each weight is 1 at its own corner and 0 on the opposite edge; a negative one means the
        // sample centre lies outside.
        const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
        const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
        const float wc = 1.0f - wa - wb;
        if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
        const float z = wa * a.z + wb * b.z + wc * c.z;  // larger is nearer the viewer
        const std::size_t at = static_cast<std::size_t>(y) * big + x;
        // At equal depth the triangle drawn earlier stays.
        if (z <= depth[at]) continue;
        depth[at] = z;
        colour[at * 3] = base.r * light;
        colour[at * 3 + 1] = base.g * light;
        colour[at * 3 + 2] = base.b * light;
      }
    }
  }

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float sum[3] = {0.0f, 0.0f, 0.0f};
      for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
          const float* c =
              &colour[((static_cast<std::size_t>(y) * SUPERSAMPLE + sy) * big + x * SUPERSAMPLE + sx) * 3];
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) {
        const float v = std::clamp(sum[k] / (SUPERSAMPLE * SUPERSAMPLE), 0.0f, 1.0f);
        // The exponent lifts the middle tones a little and leaves 0 and 1 in place: 0.5 becomes
        // about 0.533, written as 136 instead of 128.
        out[k] = static_cast<std::uint8_t>(std::lround(std::pow(v, 1.0f / 1.1f) * 255.0f));
      }
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace game
