// DebugCameraToggle: swaps the follow camera for the scene's free scenery camera and back (debug builds).
#pragma once

namespace engine {
class Scene;
}

namespace game {

class DebugCameraToggle {
 public:
  // Turns the scene's first free camera on (and the follow rig off, so it does not drag the free
  // camera along) or back. Returns whether the free camera is on now; false when the scene has none.
  static bool Toggle(engine::Scene* scene);
};

}  // namespace game
