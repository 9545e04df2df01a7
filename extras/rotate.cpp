// Rotate: scaled frame time, so the spin stops while the game is paused.
#include "extras/rotate.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(Rotate);

void Rotate::Describe(engine::TypeBuilder<Rotate>& type) { type.Field("speed", &Rotate::speed); }

void Rotate::OnFrame() {
  GetTransform().Rotate(engine::VectorUp, speed * engine::Time::DeltaTime(), engine::Space::Self);
}
