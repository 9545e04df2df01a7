// Triangle mesh data shared by rendering and mesh colliders: positions, normals, colours, uvs, indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class Mesh : public Object {
 public:
  explicit Mesh(std::string name = "") : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  std::string AssetRef() const { return "mesh:" + _name; }

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside

  // Smooth outward normals from the triangles (shared vertices are averaged); keeps vertex count.
  void RecalculateNormals();
  Vector3 BoundsMin() const;
  Vector3 BoundsMax() const;
  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Bumped by every change made through the editing helpers; renderers re-upload on change.
  std::uint64_t version = 0;

 private:
  std::string _name;
};

}  // namespace engine
