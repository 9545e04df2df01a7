// MouseCapturePolicy: whether the window should hold the mouse (relative mode) this frame.
#pragma once

namespace engine {
class Scene;
}

namespace game {

class MouseCapturePolicy {
 public:
  // Only while the player steers with the mouse in a level that runs at full speed: menus, the
  // pause panel, the fail and completion slow motions and full-screen ads all need the pointer.
  static bool WantsCapture(const engine::Scene* scene);

 private:
  static constexpr float SLOWED_TIME_SCALE = 0.9f;  // below this a slow motion is running
};

}  // namespace game
