// Interface for a component that is told when a pointer goes down on the element (or one of its children that
// does not take it itself).
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

// A component derives from this besides engine::Component; the UI system finds it on the element
// under the pointer or the nearest parent that has one, while the component is active and enabled.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace engine
