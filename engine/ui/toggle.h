// An on/off control with value-changed handlers, optionally one of an exclusive group.
#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_pointer_click_handler.h"
#include "engine/ui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Toggle)

 public:
  Ref<ToggleGroup> group;
  // Called with the new state (bool) whenever it changes, from a tap or from IsOn(value).
  BoundEvent onValueChanged;
  // The check mark or "on" highlight: enabled while the toggle is on, from its first enable on and on every
  // change after that, whoever makes it (a tap, code, the group switching it off).
  Ref<Graphic> graphic;

  bool IsOn() const { return _isOn; }
  // Notifies as a tap would. Switching on switches the group's others off first (they notify too);
  // switching off the group's last toggle that is on is refused unless the group allows it.
  // While the scene is still being built (a scene file's "isOn") the value is only stored.
  void IsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // A tap flips the state while the toggle is interactable.
  void OnPointerClick(const PointerEventData& eventData) override;

 protected:
  void OnEnable() override;

 private:
  friend class ToggleGroup;

  void Set(bool on, bool notify);
  // Every change of the flag goes through here (the group's too), so the graphic always shows it.
  void Store(bool on);
  void ShowState();
  bool _isOn = false;
};

}  // namespace engine
