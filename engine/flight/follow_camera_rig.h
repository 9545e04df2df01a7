// Camera rig that glides after a target (the aeroplane) and turns towards its heading.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;

// Hierarchy: this rig -> child "Pivot" (its local position places the camera: above and behind)
// -> child camera. The rig only moves and turns itself; the pivot and the camera are left to the
// scene and to the level start, which swings the pivot and ramps turnSpeed up from 0.
//
// Timing: the rig updates in OnLateFrame, after the frame's physics steps, so it sees the target's
// final pose of the frame (no step of lag). When the target carries a dynamic RigidBody the rig
// advances by the physics time stepped since its last update (summed in OnPhysicsStep), so it moves
// exactly when its target did and holds still in frames without a step; for any other target it
// advances by the frame's scaled time. Either way a time scale of 0 holds it still, and a disabled
// rig does not move at all.
class FollowCameraRig : public Component {
  ENGINE_COMPONENT(FollowCameraRig)
 public:
  Ref<SceneObject> target;      // empty: the object tagged "Player", looked up from OnStart on
  float moveSpeed = 3.0f;       // position smoothing rate, 1/s (exponential)
  float turnSpeed = 1.0f;       // rotation smoothing rate, 1/s; 0 does not turn
  float rollSpeed = 0.2f;       // how fast the rig's up follows the target's up, 1/s; 0 stays upright
  bool followVelocity = false;  // face along the target's velocity (when it moves) instead of its nose
  bool followTilt = true;       // follow the target's pitch and bank too; false keeps the heading only

  // The object being followed this frame, or null.
  SceneObject* Target() const { return target.Get(); }

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;

 private:
  SceneObject* ResolveTarget();
  void Follow(SceneObject& followed, float dt);

  float _physicsTime = 0.0f;  // scaled physics time stepped since the last update
  Vector3 _up{0.0f, 1.0f, 0.0f};
  bool _missingTargetLogged = false;
};

}  // namespace engine
