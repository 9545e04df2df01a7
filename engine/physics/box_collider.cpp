// BoxCollider registration.
#include "engine/physics/box_collider.h"

#include "engine/core/type_builder.h"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Inherit<Collider>().Field("size", &BoxCollider::size);
}

}  // namespace engine
