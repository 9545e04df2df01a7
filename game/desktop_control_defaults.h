// DesktopControlDefaults: the control settings a first run in a desktop window starts from.
#pragma once

namespace game {

class DesktopControlDefaults {
 public:
  // The game's own first-run settings suit a phone (tilt steering, no joystick). In a desktop window
  // a first run starts on the keyboard instead; later runs keep what the player chose. Returns
  // whether this was a first run.
  static bool Apply();
};

}  // namespace game
