// Makes the toggles that name it exclusive: switching one on switches the others off.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace engine {

class Toggle;

// Members are the toggles of the scene whose `group` is this one, on active objects or not, so a
// hidden toggle of the group is switched off too and the group never shows two on.
class ToggleGroup : public Component {
  ENGINE_COMPONENT(ToggleGroup)

 public:
  // False: the last toggle that is on cannot be switched off, by a tap or by code.
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // The members that are on, in scene order.
  std::vector<Toggle*> ActiveToggles() const;
  // Switches every member off, notifying each that changes (allowSwitchOff is not consulted).
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  // Switches every member but `on` off; they notify when `notify` is set.
  void SwitchOthersOff(const Toggle& on, bool notify);
  std::vector<Toggle*> Members() const;
};

}  // namespace engine
