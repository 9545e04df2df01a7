// Debug camera toggle: the free camera and the follow rig take turns.
#include "game/debug_camera_toggle.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/flight/follow_camera_rig.h"
#include "extras/camera_controller.h"

namespace game {

// Keeps no state of its own: the first free camera's enabled flag decides the direction, so a
// change made to that flag elsewhere simply becomes the starting point of the next call.
bool DebugCameraToggle::Toggle(engine::Scene* scene) {
  if (!scene) return false;
  const std::vector<CameraController*> free = scene->FindObjectsOfType<CameraController>();
  if (free.empty()) {
    engine::Log::Info("Debug camera: this scene has no free camera");
    return false;
  }
  const bool on = !free.front()->Enabled();
  free.front()->Enabled(on);
  // Set from the camera's new state, not flipped one by one, so a rig that was out of step falls
  // back in line.
  for (engine::FollowCameraRig* rig : scene->FindObjectsOfType<engine::FollowCameraRig>()) rig->Enabled(!on);
  engine::Log::Info(on ? "Debug camera: free camera on" : "Debug camera: follow camera back");
  return on;
}

}  // namespace game
