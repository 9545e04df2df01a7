// TerrainCollider: registration and the world-space height lookup.
#include "engine/physics/terrain_collider.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

namespace engine {

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& type) {
  type.Inherit<Collider>().Field("heightField", &TerrainCollider::heightField);
}

// Divides the offset by the scale to reach field units, then scales the height back: origin (10,
// 5, 0), scale (2, 3, 1) and world x 14 sample field x 2, where a height of 4 returns 17.
float TerrainCollider::SampleHeight(float worldX, float worldZ) const {
  const Transform& t = GetTransform();
  const Vector3 origin = t.TransformPoint(center);
  const HeightField* field = heightField.Get();
  if (!field) return origin.y;
  const Vector3 scale = glm::abs(t.LossyScale());
  // Guards the division below against a zero scale.
  const float sx = scale.x > 0.0f ? scale.x : 1.0f;
  const float sz = scale.z > 0.0f ? scale.z : 1.0f;
  return origin.y + field->SampleHeight((worldX - origin.x) / sx, (worldZ - origin.z) / sz) * scale.y;
}

}  // namespace engine
