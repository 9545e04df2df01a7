// What a pointer handler is told: which pointer, where it is, where it went down, how far it moved.
#pragma once

#include "engine/core/math_types.h"

namespace engine {

// Positions in screen pixels, origin bottom-left. The mouse is pointer UISystem::MOUSE_POINTER_ID;
// touches use their non-negative ids.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0.0f};
  Vector2 pressPosition{0.0f};
  Vector2 delta{0.0f};  // since the previous event of this pointer
};

}  // namespace engine
