// MobileInputUIActivator: follows the tilt setting from its first frame until it is first disabled.
#include "gameplay/control/mobile_input_ui_activator.h"

#include "engine/core/type_builder.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/events/ui_events_publisher.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(MobileInputUIActivator);

void MobileInputUIActivator::Describe(engine::TypeBuilder<MobileInputUIActivator>& type) {
  type.Field("tiltUIElements", &MobileInputUIActivator::tiltUIElements)
      .Field("touchUIElements", &MobileInputUIActivator::touchUIElements);
}

namespace {

void SetAllActive(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
  for (const auto& ref : objects) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(active);
  }
}

}  // namespace

void MobileInputUIActivator::OnStart() {
  ControlsPrefs::OnTiltEnabledEvent.Attach<&MobileInputUIActivator::HandleTiltEnabled>(this);
  ControlsPrefs::OnTiltDisabledEvent.Attach<&MobileInputUIActivator::HandleTiltDisabled>(this);
  _isTiltUiMode = ControlsPrefs::IsTiltEnabled();
  UpdateUI();
  // Play applies the sets again. Not when the sets just switched this object off: nothing would
  // detach the handler again, and it would outlive the component.
  if (IsActiveAndEnabled()) UIEventsPublisher::OnPlayEvent.Attach<&MobileInputUIActivator::UpdateUI>(this);
}

// Attaching happens only before the first frame, so once disabled this never follows the setting again.
void MobileInputUIActivator::OnDisable() {
  ControlsPrefs::OnTiltEnabledEvent.Detach<&MobileInputUIActivator::HandleTiltEnabled>(this);
  ControlsPrefs::OnTiltDisabledEvent.Detach<&MobileInputUIActivator::HandleTiltDisabled>(this);
  UIEventsPublisher::OnPlayEvent.Detach<&MobileInputUIActivator::UpdateUI>(this);
}

void MobileInputUIActivator::HandleTiltEnabled() {
  _isTiltUiMode = true;
  UpdateUI();
}

void MobileInputUIActivator::HandleTiltDisabled() {
  _isTiltUiMode = false;
  UpdateUI();
}

// The shown set is activated first, so an object held in both lists ends deactivated.
void MobileInputUIActivator::UpdateUI() {
  if (_isTiltUiMode) {
    SetAllActive(touchUIElements, true);
    SetAllActive(tiltUIElements, false);
  } else {
    SetAllActive(tiltUIElements, true);
    SetAllActive(touchUIElements, false);
  }
}

}  // namespace Zephra
