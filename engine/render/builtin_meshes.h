// A tiny built-in mesh set (cube, sphere, plane) that scene files reach as "mesh:cube" and so on.
#pragma once

#include <memory>

#include "engine/geometry/mesh.h"

namespace engine {

// Engine units, left-handed (x right, y up, z forward), triangles counter-clockwise seen from
// outside, outward normals, white vertex colours and 0..1 uvs.
class BuiltinMeshes {
 public:
  // Adds "cube", "sphere" and "plane" to AssetLibrary<Mesh>; idempotent (an existing asset of the
  // same name is left as it is, so content may override one).
  static void Register();

  static std::unique_ptr<Mesh> Cube();  // 1 x 1 x 1, centred on the origin, flat faces
  // Radius 0.5, centred; `segments` around the equator, `rings` from pole to pole.
  static std::unique_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  // 10 x 10 on the xz plane facing +y, `divisions` squares per side.
  static std::unique_ptr<Mesh> Plane(int divisions = 10);
};

}  // namespace engine
