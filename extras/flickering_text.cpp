// FlickeringTEXT: registered so scene files may name it; start-up and per-frame work are empty.
#include "extras/flickering_text.h"

#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(FlickeringTEXT);

void FlickeringTEXT::Describe(engine::TypeBuilder<FlickeringTEXT>& /*type*/) {}
