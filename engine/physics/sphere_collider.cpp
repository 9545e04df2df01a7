// SphereCollider registration.
#include "engine/physics/sphere_collider.h"

#include "engine/core/type_builder.h"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Inherit<Collider>().Field("radius", &SphereCollider::radius);
}

}  // namespace engine
