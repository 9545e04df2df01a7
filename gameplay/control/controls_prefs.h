// ControlsPrefs: the four persisted control settings, loaded once on first use, saved on every write.
#pragma once

#include <string>

#include "engine/core/event_channel.h"
#include "gameplay/events/game_actions.h"

namespace Zephra {

class ControlsPrefs {
 public:
  ControlsPrefs() = default;

  // Attaching or detaching is a first use too, so the first load always runs before any handler listens.
  static engine::EventChannel<ControlsPrefs, GameActions::SimpleAction> OnTiltEnabledEvent;
  static engine::EventChannel<ControlsPrefs, GameActions::SimpleAction> OnTiltDisabledEvent;

  static bool IsRollEnabled();
  static void IsRollEnabled(bool value);
  static bool IsMouseEnabled();
  static void IsMouseEnabled(bool value);
  static bool IsTiltEnabled();
  static void IsTiltEnabled(bool value);
  static bool IsInversePitch();
  static void IsInversePitch(bool value);

  // Whether the store holds settings from an earlier run; reads the store without loading anything.
  static bool StoreHoldsSettings();

  // Forgets the loaded settings so that the next use loads them from the store again. The process
  // normally loads once; tests use this to start each case from a store of their choosing.
  static void ResetForTesting();

 private:
  static constexpr const char* ROLL_KEY = "FlightControls_RollEnabled";  // its presence marks a later run

  static void EnsureLoaded();
  static void FirstLoad();
  static void Store(const std::string& key, bool value);

  static inline bool _isRollEnabled = false;
  static inline bool _isMouseEnabled = false;
  static inline bool _isTiltEnabled = false;
  static inline bool _isInversePitch = false;
  static inline std::string PREF_KEY_ROLL_ENABLED;
  static inline std::string PREF_KEY_MOUSE_ENABLED;
  static inline std::string PREF_KEY_TILT_ENABLED;
  static inline std::string PREF_KEY_INVERSE_PITCH;
  static inline bool _loaded = false;
  static inline bool _loading = false;
};

}  // namespace Zephra
