// Registers the render components and the "mesh" and "material" asset kinds for scene files.
#pragma once

namespace engine {

void RegisterRenderComponents();

}  // namespace engine
