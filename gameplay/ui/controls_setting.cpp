// ControlsSetting: shows the stored settings by switching toggles, whose notifications store them again.
#include "gameplay/ui/controls_setting.h"

#include "engine/core/type_builder.h"
#include "gameplay/control/controls_prefs.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(ControlsSetting);

void ControlsSetting::Describe(engine::TypeBuilder<ControlsSetting>& type) {
  type.Field("classicControls", &ControlsSetting::classicControls)
      .Field("mouseControls", &ControlsSetting::mouseControls)
      .Field("casualControls", &ControlsSetting::casualControls)
      .Field("inversePitchStandalone", &ControlsSetting::inversePitchStandalone)
      .Field("touchControls", &ControlsSetting::touchControls)
      .Field("tiltControls", &ControlsSetting::tiltControls)
      .Field("inversePitchMobile", &ControlsSetting::inversePitchMobile)
      .Operation("OnRollEnabledChanged", &ControlsSetting::OnRollEnabledChanged)
      .Operation("OnMouseEnabledChanged", &ControlsSetting::OnMouseEnabledChanged)
      .Operation("OnInversePitchChanged", &ControlsSetting::OnInversePitchChanged)
      .Operation("OnTiltEnabledChanged", &ControlsSetting::OnTiltEnabledChanged);
}

namespace {

void SwitchOn(const engine::Ref<engine::Toggle>& toggle) {
  if (engine::Toggle* t = toggle.Get()) t->IsOn(true);
}

void Show(const engine::Ref<engine::Toggle>& toggle, bool on) {
  if (engine::Toggle* t = toggle.Get()) t->IsOn(on);
}

}  // namespace

// Mode toggles are only switched on; their exclusive groups switch the others off. Every toggle
// that changes notifies as a click would, so the bound handlers store what is shown.
void ControlsSetting::OnStart() {
  const bool mouse = ControlsPrefs::IsMouseEnabled();
  const bool roll = ControlsPrefs::IsRollEnabled();
  if (mouse) {
    SwitchOn(mouseControls);
  } else {
    SwitchOn(roll ? classicControls : casualControls);
  }
  Show(inversePitchStandalone, ControlsPrefs::IsInversePitch());
  SwitchOn(ControlsPrefs::IsTiltEnabled() ? tiltControls : touchControls);
  Show(inversePitchMobile, ControlsPrefs::IsInversePitch());
}

void ControlsSetting::OnRollEnabledChanged(bool activated) { ControlsPrefs::IsRollEnabled(activated); }

void ControlsSetting::OnMouseEnabledChanged(bool activated) {
  ControlsPrefs::IsMouseEnabled(activated);
  if (activated) ControlsPrefs::IsRollEnabled(true);
}

void ControlsSetting::OnInversePitchChanged(bool activated) { ControlsPrefs::IsInversePitch(activated); }

// Also raises the tilt-enabled or tilt-disabled event at once.
void ControlsSetting::OnTiltEnabledChanged(bool activated) { ControlsPrefs::IsTiltEnabled(activated); }

}  // namespace Zephra
