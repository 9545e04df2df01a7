// SphereCollider registration and its reported size.
#include "engine/physics/sphere_collider.h"

#include "engine/core/type_builder.h"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Inherit<Collider>().Property("radius", &SphereCollider::Radius, &SphereCollider::Radius);
}

void SphereCollider::Radius(float radius) {
  _radius = radius;
  SizeChanged();
}

}  // namespace engine
