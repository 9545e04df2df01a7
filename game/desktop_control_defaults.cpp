// Desktop first run: tilt steering off, everything else as the game's own first run sets it.
#include "game/desktop_control_defaults.h"

#include "engine/core/log.h"
#include "gameplay/control/controls_prefs.h"

namespace game {

bool DesktopControlDefaults::Apply() {
  if (Zephra::ControlsPrefs::StoreHoldsSettings()) return false;
  Zephra::ControlsPrefs::IsTiltEnabled(false);  // the first load runs before this write and stores the rest
  engine::Log::Info(
      "First run on a desktop: steering starts on the keyboard (tilt can be switched on in CONTROLS)");
  return true;
}

}  // namespace game
