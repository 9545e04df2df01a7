// Interface for a component that is told when the pointer that went down on the element moves, wherever it
// is.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

// A component derives from this besides engine::Component; the UI system finds it on the element
// under the pointer or the nearest parent that has one, while the component is active and enabled.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
