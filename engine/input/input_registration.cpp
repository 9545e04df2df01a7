// The input module's component types for scene files, the trace and scripts.
#include "engine/input/input_registration.h"

#include "engine/core/type_builder.h"
#include "engine/input/tilt_input.h"

namespace engine {

void RegisterInputComponents() { TypeRegistry::Instance().Register<TiltInput>(); }

}  // namespace engine
