// Selectable state: interactable through the groups, pressed and hovered counts from the UI system.
#include "engine/ui/selectable.h"

#include "engine/core/type_builder.h"
#include "engine/ui/ui_group.h"

namespace engine {

// Derives a control's state and tint from its own flag, the UI groups above it and two counters.
// Pointer down and up move the press counter; the hover counter is only read and reset here. The
// state is worked out on each request, so a change in a group shows at the next one without any
// notification.
void Selectable::Describe(TypeBuilder<Selectable>& type) {
  type.Field("interactable", &Selectable::interactable)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Getter("State", [](const Selectable& s) { return s.State(); });
}

bool Selectable::IsInteractable() const { return interactable && UIGroup::InteractableAt(Owner()); }

SelectionState Selectable::State() const {
  // The order is the priority: a disabled control shows Disabled even while held, and a pressed
  // one hides its hover.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (_presses > 0) return SelectionState::Pressed;
  if (_hovers > 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
  switch (State()) {
    case SelectionState::Highlighted:
      return highlightedColor;
    case SelectionState::Pressed:
      return pressedColor;
    case SelectionState::Disabled:
      return disabledColor;
    case SelectionState::Normal:
      break;
  }
  return normalColor;
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) { ++_presses; }

void Selectable::OnPointerUp(const PointerEventData&) {
  // With two touches down, lifting one leaves the control pressed. The guard covers an up that
  // arrives after OnDisable cleared the count.
  if (_presses > 0) --_presses;
}

// A press or hover that ends while disabled would never be taken back.
void Selectable::OnDisable() {
  _presses = 0;
  _hovers = 0;
}

}  // namespace engine
