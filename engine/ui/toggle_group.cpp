// Toggle group membership (found in the scene) and switching the others off.
#include "engine/ui/toggle_group.h"

#include "engine/core/scene.h"
#include "engine/core/type_builder.h"
#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& type) {
  type.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

// A fresh list each time: handlers run while we walk it and may build or destroy objects.
// Groups change on taps only, so the scan's cost does not matter.
std::vector<Toggle*> ToggleGroup::Members() const {
  std::vector<Toggle*> members;
  const Scene* scene = Owner().GetScene();
  if (!scene) return members;
  for (const auto& o : scene->Objects()) {
    if (o->IsDestroyed()) continue;
    for (const auto& c : o->Components()) {
      auto* t = dynamic_cast<Toggle*>(c.get());
      if (t && !t->IsDestroyed() && t->group.Get() == this) members.push_back(t);
    }
  }
  return members;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const Toggle* t : Members()) {
    if (t->IsOn()) return true;
  }
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on = Members();
  std::erase_if(on, [](const Toggle* t) { return !t->IsOn(); });
  return on;
}

void ToggleGroup::SetAllTogglesOff() {
  for (Toggle* t : Members()) {
    if (!t->IsOn()) continue;
    t->Store(false);
    t->onValueChanged.Invoke(Value(false));
  }
}

void ToggleGroup::SwitchOthersOff(const Toggle& on, bool notify) {
  for (Toggle* t : Members()) {
    if (t == &on || !t->IsOn()) continue;
    // The group has a toggle on (`on`), so switching the others off is always allowed.
    t->Store(false);
    if (notify) t->onValueChanged.Invoke(Value(false));
  }
}

}  // namespace engine
