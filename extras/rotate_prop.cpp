// RotateProp: an unscaled step once a frame time has passed since the last one, so it follows the frame rate.
#include "extras/rotate_prop.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(RotateProp);

void RotateProp::Describe(engine::TypeBuilder<RotateProp>& type) {
  type.Field("rotateAng", &RotateProp::rotateAng).Field("timeNextRotation", &RotateProp::timeNextRotation);
}

void RotateProp::OnStart() { timeNextRotation = engine::Time::GameTime(); }

// The next step is due one frame time after this one, so with equal frame times it comes every second frame.
void RotateProp::OnFrame() {
  const float now = engine::Time::GameTime();
  if (timeNextRotation < now) {
    GetTransform().Rotate(-engine::VectorUp, rotateAng, engine::Space::World);
    timeNextRotation = now + engine::Time::DeltaTime();
  }
}
