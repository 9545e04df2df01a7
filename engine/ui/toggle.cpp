// Toggle state changes, with the exclusive group's rules.
#include "engine/ui/toggle.h"

#include "engine/core/bound_event_codec.h"
#include "engine/core/scene.h"
#include "engine/core/type_builder.h"
#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::Describe(TypeBuilder<Toggle>& type) {
  type.Inherit<Selectable>()
      .Property("isOn", static_cast<bool (Toggle::*)() const>(&Toggle::IsOn),
                static_cast<void (Toggle::*)(bool)>(&Toggle::IsOn))
      .Field("group", &Toggle::group)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Field("graphic", &Toggle::graphic)
      // For a scene binding that mirrors one toggle on another: shows the state without notifying back.
      .Operation("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

// From the moment it goes live (the scene's start, or its object shown later on).
void Toggle::OnEnable() { ShowState(); }

void Toggle::Store(bool on) {
  _isOn = on;
  ShowState();
}

void Toggle::ShowState() {
  // While the scene is being built the graphic may not be read yet; going live shows the state then.
  const Scene* scene = Owner().GetScene();
  if (!scene || !scene->Live()) return;
  if (Graphic* g = graphic.Get()) g->Enabled(_isOn);
}

void Toggle::IsOn(bool on) {
  const Scene* scene = Owner().GetScene();
  if (!scene || !scene->Live()) {
    Store(on);  // fields are read before anything listens; the scene states what it wants
    return;
  }
  Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == _isOn) return;
  ToggleGroup* g = group.Get();
  if (!on && g && !g->allowSwitchOff) {
    bool anotherOn = false;
    for (const Toggle* t : g->ActiveToggles()) anotherOn = anotherOn || t != this;
    if (!anotherOn) return;
  }
  Store(on);
  if (on && g) g->SwitchOthersOff(*this, notify);
  // A handler of another member may have switched this one back meanwhile; report what holds now.
  if (notify && _isOn == on) onValueChanged.Invoke(Value(on));
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) Set(!_isOn, true);
}

}  // namespace engine
