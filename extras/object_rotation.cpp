// ObjectRotation: scaled frame time, so the turn stops while the game is paused.
#include "extras/object_rotation.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(ObjectRotation);

void ObjectRotation::Describe(engine::TypeBuilder<ObjectRotation>& type) {
  type.Field("X", &ObjectRotation::X).Field("Y", &ObjectRotation::Y).Field("Z", &ObjectRotation::Z);
}

void ObjectRotation::OnFrame() {
  GetTransform().Rotate(engine::Vector3(X, Y, Z) * engine::Time::DeltaTime(), engine::Space::Self);
}
