// The built-in meshes, built once in code.
#include "engine/render/builtin_meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/asset_library.h"

namespace engine {
namespace {

// In this left-handed frame a triangle counter-clockwise from outside has cross(b - a, c - a)
// pointing inwards, so a quad seen from outside as a, b, c, d (counter-clockwise) is split the usual way.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

void AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.colors.push_back(Color::White());
  m.uvs.push_back(uv);
}

}  // namespace

std::unique_ptr<Mesh> BuiltinMeshes::Cube() {
  auto mesh = std::make_unique<Mesh>("cube");
  // Each face: its outward normal and two in-plane axes (u, v) that point right and up when the
  // face is seen from outside, so cross(u, v) = -n here; corners then run counter-clockwise.
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front (towards a camera looking along +z)
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
  };
  for (const Face& f : faces) {
    const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
    const Vector3 c = f.n * 0.5f;
    AddVertex(*mesh, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
    AddVertex(*mesh, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
    AddVertex(*mesh, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
    AddVertex(*mesh, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
    AddQuad(*mesh, base, base + 1, base + 2, base + 3);
  }
  ++mesh->version;
  return mesh;
}

std::unique_ptr<Mesh> BuiltinMeshes::Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto mesh = std::make_unique<Mesh>("sphere");
  const float pi = glm::pi<float>();
  // Rows from the south pole (j = 0) to the north pole; a seam column is duplicated for the uvs.
  for (int j = 0; j <= rings; ++j) {
    const float theta = pi * static_cast<float>(j) / static_cast<float>(rings);  // from -y
    const float y = -std::cos(theta);
    const float r = std::sin(theta);
    for (int i = 0; i <= segments; ++i) {
      const float phi = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
      const Vector3 n(r * std::cos(phi), y, r * std::sin(phi));
      AddVertex(*mesh, n * 0.5f, glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0, y, 0),
                {static_cast<float>(i) / static_cast<float>(segments),
                 static_cast<float>(j) / static_cast<float>(rings)});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int j = 0; j < rings; ++j) {
    for (int i = 0; i < segments; ++i) {
      const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      // Seen from outside +phi runs to the right and +j upwards.
      AddQuad(*mesh, a, a + 1, a + row + 1, a + row);
    }
  }
  ++mesh->version;
  return mesh;
}

std::unique_ptr<Mesh> BuiltinMeshes::Plane(int divisions) {
  divisions = std::max(divisions, 1);
  auto mesh = std::make_unique<Mesh>("plane");
  const float size = 10.0f;
  const auto row = static_cast<std::uint32_t>(divisions + 1);
  for (int j = 0; j <= divisions; ++j) {
    for (int i = 0; i <= divisions; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(divisions);
      const float v = static_cast<float>(j) / static_cast<float>(divisions);
      AddVertex(*mesh, {(u - 0.5f) * size, 0.0f, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  }
  for (int j = 0; j < divisions; ++j) {
    for (int i = 0; i < divisions; ++i) {
      const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      // Seen from above +x runs to the right and +z upwards.
      AddQuad(*mesh, a, a + 1, a + row + 1, a + row);
    }
  }
  ++mesh->version;
  return mesh;
}

void BuiltinMeshes::Register() {
  if (!AssetLibrary<Mesh>::Find("cube")) AssetLibrary<Mesh>::Add("cube", Cube());
  if (!AssetLibrary<Mesh>::Find("sphere")) AssetLibrary<Mesh>::Add("sphere", Sphere());
  if (!AssetLibrary<Mesh>::Find("plane")) AssetLibrary<Mesh>::Add("plane", Plane());
}

}  // namespace engine
