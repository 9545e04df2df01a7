// ControlsPrefs: first load with first-run defaults, write-through to the preferences store.
#include "gameplay/control/controls_prefs.h"

#include "engine/core/prefs.h"

namespace Zephra {

// Keeps four on/off settings in static memory in front of the preferences store. The accessors and
// both event channels go through EnsureLoaded, which runs FirstLoad once; after that reads come
// from memory, while each setter updates memory and saves at once. Only the tilt setting announces
// its writes through events.
constinit engine::EventChannel<ControlsPrefs, GameActions::SimpleAction> ControlsPrefs::OnTiltEnabledEvent{
    "OnTiltEnabledEvent", &ControlsPrefs::EnsureLoaded};
constinit engine::EventChannel<ControlsPrefs, GameActions::SimpleAction> ControlsPrefs::OnTiltDisabledEvent{
    "OnTiltDisabledEvent", &ControlsPrefs::EnsureLoaded};

void ControlsPrefs::EnsureLoaded() {
  // The guard also covers re-entry: the first load writes IsTiltEnabled through the property.
  if (_loaded || _loading) return;
  // Set before the load, so the nested EnsureLoaded in the tilt setter returns at once instead of
  // recursing.
  _loading = true;
  FirstLoad();
  _loading = false;
  _loaded = true;
}

void ControlsPrefs::FirstLoad() {
  // The keys are filled before anything else because Store calls below already use them.
  PREF_KEY_ROLL_ENABLED = ROLL_KEY;
  PREF_KEY_MOUSE_ENABLED = "FlightControls_MouseEnabled";
  PREF_KEY_TILT_ENABLED = "FlightControls_TiltEnabled";
  PREF_KEY_INVERSE_PITCH = "FlightControls_InversePitch";
  bool inverse = false;
  // Only the roll key tells a first run from a later one.
  if (engine::Prefs::HasKey(PREF_KEY_ROLL_ENABLED)) {
    // Only a stored 1 counts as on; writing the result back turns any other number into 0.
    _isRollEnabled = engine::Prefs::GetInt(PREF_KEY_ROLL_ENABLED) == 1;
    Store(PREF_KEY_ROLL_ENABLED, _isRollEnabled);
    _isMouseEnabled = engine::Prefs::GetInt(PREF_KEY_MOUSE_ENABLED) == 1;
    Store(PREF_KEY_MOUSE_ENABLED, _isMouseEnabled);
    // Goes through the setter, so loading also saves the value and raises the matching tilt event
    // if it has subscribers.
    IsTiltEnabled(engine::Prefs::GetInt(PREF_KEY_TILT_ENABLED) == 1);
    inverse = engine::Prefs::GetInt(PREF_KEY_INVERSE_PITCH) == 1;
  } else {
    _isRollEnabled = true;
    Store(PREF_KEY_ROLL_ENABLED, true);
    _isMouseEnabled = false;
    Store(PREF_KEY_MOUSE_ENABLED, false);
    IsTiltEnabled(true);
    inverse = false;
  }
  _isInversePitch = inverse;
  Store(PREF_KEY_INVERSE_PITCH, _isInversePitch);
}

// Uses the constant, as PREF_KEY_ROLL_ENABLED is not filled until the first load.
bool ControlsPrefs::StoreHoldsSettings() { return engine::Prefs::HasKey(ROLL_KEY); }

void ControlsPrefs::Store(const std::string& key, bool value) {
  engine::Prefs::SetInt(key, value ? 1 : 0);
  engine::Prefs::Save();
}

bool ControlsPrefs::IsRollEnabled() {
  EnsureLoaded();
  return _isRollEnabled;
}

void ControlsPrefs::IsRollEnabled(bool value) {
  EnsureLoaded();
  _isRollEnabled = value;
  Store(PREF_KEY_ROLL_ENABLED, value);
}

bool ControlsPrefs::IsMouseEnabled() {
  EnsureLoaded();
  return _isMouseEnabled;
}

void ControlsPrefs::IsMouseEnabled(bool value) {
  EnsureLoaded();
  _isMouseEnabled = value;
  Store(PREF_KEY_MOUSE_ENABLED, value);
}

bool ControlsPrefs::IsTiltEnabled() {
  EnsureLoaded();
  return _isTiltEnabled;
}

void ControlsPrefs::IsTiltEnabled(bool value) {
  EnsureLoaded();
  _isTiltEnabled = value;
  // Memory and store are both updated before the event, so a handler that reads the setting gets
  // the new value.
  Store(PREF_KEY_TILT_ENABLED, value);
  // Raised on every write, also when the value does not change.
  if (value) {
    if (OnTiltEnabledEvent.HasSubscribers()) OnTiltEnabledEvent.Raise();
  } else {
    if (OnTiltDisabledEvent.HasSubscribers()) OnTiltDisabledEvent.Raise();
  }
}

bool ControlsPrefs::IsInversePitch() {
  EnsureLoaded();
  return _isInversePitch;
}

void ControlsPrefs::IsInversePitch(bool value) {
  EnsureLoaded();
  _isInversePitch = value;
  Store(PREF_KEY_INVERSE_PITCH, value);
}

void ControlsPrefs::ResetForTesting() {
  // The preferences store and the key strings stay as they are; the next load assigns the keys
  // again.
  _loaded = false;
  _loading = false;
  _isRollEnabled = _isMouseEnabled = _isTiltEnabled = _isInversePitch = false;
}

}  // namespace Zephra
