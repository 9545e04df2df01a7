// A terrain height field asset ("terrain:<name>"): a square grid of heights 0..1 over a world size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class HeightField : public Object {
 public:
  explicit HeightField(std::string name = "") : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  std::string AssetRef() const { return "terrain:" + _name; }

  int resolution = 2;                   // samples per side, at least 2
  Vector3 size{100.0f, 10.0f, 100.0f};  // world x, maximum height y, world z
  std::vector<float> heights;           // resolution × resolution, row-major (row = z), 0..1
  // Bump after editing the heights in place so colliders rebuild.
  std::uint64_t version = 0;

  bool Valid() const;
  // Bilinear height at a point measured from the field's corner (x along size.x, z along size.z),
  // clamped to the edges; 0 when the field is not valid.
  float SampleHeight(float x, float z) const;
  float HeightAt(int column, int row) const;  // the sample × size.y, indices clamped

 private:
  std::string _name;
};

}  // namespace engine
