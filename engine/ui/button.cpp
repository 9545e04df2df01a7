// Button clicks from code and from the pointer.
#include "engine/ui/button.h"

#include "engine/core/bound_event_codec.h"
#include "engine/core/type_builder.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& type) {
  type.Inherit<Selectable>().Field("onClick", &Button::onClick).Operation("Click", &Button::Click);
}

void Button::Click() { onClick.Invoke(); }

void Button::OnPointerClick(const PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) Click();
}

}  // namespace engine
