// Registers the physics components and the "terrain" asset kind for scene files and scripts.
#pragma once

namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
