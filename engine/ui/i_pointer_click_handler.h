// Interface for a component that is told when a pointer went down and came up on the element.
#pragma once

#include "engine/ui/pointer_event_data.h"

namespace engine {

// A component derives from this besides engine::Component; the UI system finds it on the element
// under the pointer or the nearest parent that has one, while the component is active and enabled.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
