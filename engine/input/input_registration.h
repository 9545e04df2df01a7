// Registers the input module's component types with the type registry.
#pragma once

namespace engine {

void RegisterInputComponents();

}  // namespace engine
