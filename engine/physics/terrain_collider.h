// A static height-field terrain: the object's position is the field's corner at height 0.
#pragma once

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field.h"

namespace engine {

class TerrainCollider : public Collider {
  ENGINE_COMPONENT(TerrainCollider)
 public:
  Ref<HeightField> heightField;

  ColliderShape Shape() const override { return ColliderShape::Terrain; }

  // World height of the surface below a world point (bilinear, ignores the object's rotation);
  // the object's own height when there is no field.
  float SampleHeight(float worldX, float worldZ) const;
};

}  // namespace engine
