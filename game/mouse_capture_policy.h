// MouseCapturePolicy: whether the window should hold the mouse (relative mode) this frame.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Scene;
}
namespace Zephra {
class PauseController;
class StartLevelController;
}  // namespace Zephra

namespace game {

class MouseCapturePolicy {
 public:
  // Only while the player steers with the mouse in a level that runs at full speed: menus, the
  // pause panel, the fail and completion slow motions and full-screen ads all need the pointer.
  // Asked every frame, so the level's controllers are looked up once per scene, not per call.
  bool WantsCapture(const engine::Scene* scene);

 private:
  static constexpr float SLOWED_TIME_SCALE = 0.9f;  // below this a slow motion is running

  const engine::Scene* _scene = nullptr;
  engine::Ref<Zephra::StartLevelController> _start;
  engine::Ref<Zephra::PauseController> _pause;
};

}  // namespace game
