// A push button: runs its click handlers when tapped, or when code clicks it.
#pragma once

#include "engine/core/bound_event.h"
#include "engine/ui/i_pointer_click_handler.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Button)

 public:
  BoundEvent onClick;

  // Runs every handler, interactable or not: callers such as key shortcuts check IsInteractable()
  // themselves when they want the player's rules.
  void Click();

  // A tap clicks only while the button is interactable (own flag and groups).
  void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
