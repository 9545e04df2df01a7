// Registers the UI toolkit's component types and the scene files' "rect" reader.
#pragma once

namespace engine {

void RegisterUiComponents();

}  // namespace engine
