// MeshBuilder: face orientation, the engine's winding, and the convex parts the models are made of.
#include "game/content/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/rotation.h"

namespace game {
namespace {

using engine::Vector3;

// The w of 1 lets the translation act. There is no divide by w afterwards, so m must be affine.
Vector3 Apply(const glm::mat4& m, const Vector3& p) { return Vector3(m * engine::Vector4(p, 1.0f)); }

// A small integer hash: seeded variation that does not touch the game's random stream.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }  // [0, 1)

}  // namespace

// The builder holds a mesh from here on; Finish puts a fresh one in place of the one it gives
// away.
MeshBuilder::MeshBuilder(std::string name) : _mesh(std::make_unique<engine::Mesh>(std::move(name))) {}

// Read right to left: a point is scaled in its own axes, then turned, then moved, so the scale
// never stretches the position.
glm::mat4 MeshBuilder::Place(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(engine::Rotation::Euler(eulerDegrees)) *
         glm::scale(glm::mat4(1.0f), scale);
}

// Callers must pass a unit normal that lies along cross(b - a, c - a), since neither is checked
// here. The four vertex arrays grow together and must stay the same length, because one index
// addresses them all.
void MeshBuilder::Emit(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward,
                       const Color& color) {
  const auto base = static_cast<std::uint32_t>(_mesh->vertices.size());
  for (const Vector3& p : {a, b, c}) {
    _mesh->vertices.push_back(p);
    _mesh->normals.push_back(outward);
    _mesh->colors.push_back(color);
    _mesh->uvs.emplace_back(0.0f, 0.0f);
  }
  // (a, b, c) has cross(b - a, c - a) along `outward` here; swapping the last two gives the
  // engine's counter-clockwise-from-outside order.
  _mesh->indices.insert(_mesh->indices.end(), {base, base + 2, base + 1});
}

void MeshBuilder::Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
                           const Vector3& inside) {
  // The length of this cross product is twice the triangle's area, so the test below drops slivers
  // before the division could produce an invalid normal.
  Vector3 n = glm::cross(b - a, c - a);
  const float length = glm::length(n);
  if (length < 1e-9f) return;
  n /= length;
  const Vector3 centre = (a + b + c) / 3.0f;
  // If the normal points towards the inner side, swapping b and c and negating it together keeps
  // the agreement that Emit relies on.
  if (glm::dot(n, centre - inside) >= 0.0f) {
    Emit(a, b, c, n, color);
  } else {
    Emit(a, c, b, -n, color);
  }
}

// The corners must run round the outline, because the two triangles share the diagonal from a to
// c. Each is oriented and dropped on its own, so two equal neighbouring corners still leave one
// good triangle.
void MeshBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                       const Color& color, const Vector3& inside) {
  Triangle(a, b, c, color, inside);
  Triangle(a, c, d, color, inside);
}

// No inner point is needed, as both orientations are written, with six vertices in all. A vertical
// sheet has n.y = 0 and counts as up, so the side that (a, b, c) faces takes the upper colour.
void MeshBuilder::TwoSidedTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Color& upper,
                                   const Color& lower) {
  Vector3 n = glm::cross(b - a, c - a);
  const float length = glm::length(n);
  if (length < 1e-9f) return;
  n /= length;
  const bool up = n.y >= 0.0f;
  Emit(a, b, c, n, up ? upper : lower);
  Emit(a, c, b, -n, up ? lower : upper);
}

void MeshBuilder::Reserve(std::size_t triangles) {
  // Counted on top of what is already there, so it can be called between parts.
  const std::size_t vertices = _mesh->vertices.size() + triangles * 3;
  _mesh->vertices.reserve(vertices);
  _mesh->normals.reserve(vertices);
  _mesh->colors.reserve(vertices);
  _mesh->uvs.reserve(vertices);
  _mesh->indices.reserve(_mesh->indices.size() + triangles * 3);
}

void MeshBuilder::Box(const glm::mat4& m, const Color& color) {
  std::array<Vector3, 8> p{};
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks the sign of one axis: i = 5 has bits 1 and 4 set, giving (0.5, -0.5,
    // 0.5).
    p[static_cast<std::size_t>(i)] =
        Apply(m, Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f));
  }
  // The transformed centre stays inside even when m mirrors the box, so the faces still point
  // outwards.
  const Vector3 inside = Apply(m, Vector3(0.0f));
  // Corner index bits: 1 = +x, 2 = +y, 4 = +z; each face runs round its four corners.
  constexpr std::array<std::array<int, 4>, 6> faces{
      {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}}};
  for (const auto& f : faces) {
    Quad(p[static_cast<std::size_t>(f[0])], p[static_cast<std::size_t>(f[1])],
         p[static_cast<std::size_t>(f[2])], p[static_cast<std::size_t>(f[3])], color, inside);
  }
}

void MeshBuilder::Frustum(const glm::mat4& m, int sides, float bottomRadius, float topRadius, float height,
                          const Color& color, const Color& capColor) {
  // Fewer than three sides would enclose no volume.
  sides = std::max(sides, 3);
  const float pi = glm::pi<float>();
  // Half way up the axis lies off both caps and within the walls, so one point orients every face.
  const Vector3 inside = Apply(m, Vector3(0.0f, height * 0.5f, 0.0f));
  const Vector3 bottomCentre = Apply(m, Vector3(0.0f));
  const Vector3 topCentre = Apply(m, Vector3(0.0f, height, 0.0f));
  const auto corner = [&](int i, float radius, float y) {
    // Half a step of offset puts a flat face, not an edge, towards -z.
    const float angle = 2.0f * pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides) - 0.5f * pi;
    return Apply(m, Vector3(radius * std::cos(angle), y, radius * std::sin(angle)));
  };
  // Corner i + 1 of the last side comes round to corner 0 through the angle, without a modulo.
  for (int i = 0; i < sides; ++i) {
    const Vector3 b0 = corner(i, bottomRadius, 0.0f), b1 = corner(i + 1, bottomRadius, 0.0f);
    const Vector3 t0 = corner(i, topRadius, height), t1 = corner(i + 1, topRadius, height);
    // At a pointed end the two corners coincide, so a single triangle to that end's centre
    // replaces the quad. A six-sided cone has 6 wall and 6 cap faces, a six-sided prism 12 and 12.
    if (topRadius <= 0.0f) {
      Triangle(b0, b1, topCentre, color, inside);
    } else if (bottomRadius <= 0.0f) {
      Triangle(t0, t1, bottomCentre, color, inside);
    } else {
      Quad(b0, b1, t1, t0, color, inside);
    }
    if (bottomRadius > 0.0f) Triangle(bottomCentre, b1, b0, capColor, inside);
    if (topRadius > 0.0f) Triangle(topCentre, t0, t1, capColor, inside);
  }
}

void MeshBuilder::Ball(const glm::mat4& m, int subdivisions, const Color& color, float roughness,
                       float variation, std::uint32_t seed) {
  // The golden ratio: the corners of three crossed rectangles with these proportions are the 12
  // corners of an icosahedron.
  const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<Vector3> points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (Vector3& p : points) p = glm::normalize(p);
  std::vector<std::array<std::uint32_t, 3>> faces = {
      {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
      {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
      {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (int s = 0; s < subdivisions; ++s) {
    // Remembers midpoints for one round, so the two faces along an edge share a corner. Separate
    // copies would get different bumps below and tear the surface. The first round takes 12 points
    // to 42.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
    const auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
      // Ordering the pair makes edge (a, b) and edge (b, a) the same key, as neighbouring faces
      // walk their edge in opposite directions.
      const auto key = std::minmax(a, b);
      if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
      // Normalising lifts the midpoint from the flat edge out to the unit sphere, which is what
      // rounds the ball.
      points.push_back(glm::normalize(points[a] + points[b]));
      const auto index = static_cast<std::uint32_t>(points.size() - 1);
      midpoints.emplace(key, index);
      return index;
    };
    std::vector<std::array<std::uint32_t, 3>> split;
    split.reserve(faces.size() * 4);
    for (const auto& f : faces) {
      const std::uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
      // Three corner faces and the middle one replace each face, so 20 become 80, then 320.
      split.push_back({f[0], ab, ca});
      split.push_back({f[1], bc, ab});
      split.push_back({f[2], ca, bc});
      split.push_back({ab, bc, ca});
    }
    faces = std::move(split);
  }
  // Shared corners move together, so the roughened surface stays closed.
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The bump lies between -roughness and +roughness and is applied before m, so 0.2 puts corners
    // at 0.8 to 1.2 of the radius. Roughness should stay below 1 or a corner could cross the
    // centre.
    const float bump = (Unit(Hash(seed * 7919u + static_cast<std::uint32_t>(i))) * 2.0f - 1.0f) * roughness;
    points[i] = Apply(m, points[i] * (1.0f + bump));
  }
  // Corners move only along their own radius, so the centre remains on the inner side of the
  // faces.
  const Vector3 inside = Apply(m, Vector3(0.0f));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const auto& f = faces[i];
    const float shade =
        1.0f + (Unit(Hash(seed * 104729u + static_cast<std::uint32_t>(i))) * 2.0f - 1.0f) * variation;
    const Color c{color.r * shade, color.g * shade, color.b * shade, color.a};
    Triangle(points[f[0]], points[f[1]], points[f[2]], c, inside);
  }
}

void MeshBuilder::Torus(const glm::mat4& m, int segments, int sides, float radius, float tubeRadius,
                        const Color& color) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  const float tau = 2.0f * glm::pi<float>();
  // Index i goes round the ring and j round the tube; both may equal their count, which lands back
  // on the start.
  const auto at = [&](int i, int j) {
    const float u = tau * static_cast<float>(i) / static_cast<float>(segments);
    const float v = tau * static_cast<float>(j) / static_cast<float>(sides);
    const float r = radius + tubeRadius * std::cos(v);
    return Apply(m, Vector3(r * std::cos(u), r * std::sin(u), tubeRadius * std::sin(v)));
  };
  for (int i = 0; i < segments; ++i) {
    // The middle of the tube between the two rows of corners: inside every face of this span.
    const float u = tau * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    // The ring's own centre would not do: it lies in the hole, and the faces lining the hole would
    // be turned the wrong way.
    const Vector3 inside = Apply(m, Vector3(radius * std::cos(u), radius * std::sin(u), 0.0f));
    for (int j = 0; j < sides; ++j)
      Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), color, inside);
  }
}

std::unique_ptr<engine::Mesh> MeshBuilder::Finish() {
  ++_mesh->version;
  auto done = std::move(_mesh);
  // The move left the pointer null. A new mesh under the same name lets the builder be used again.
  _mesh = std::make_unique<engine::Mesh>(done->Name());
  return done;
}

}  // namespace game
