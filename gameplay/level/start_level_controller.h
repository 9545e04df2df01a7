// StartLevelController: holds the camera still behind the menu, then turns the scene into a flying start.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace engine {
class FollowCameraRig;
}

namespace Zephra {

class StartLevelController : public engine::Component {
  ENGINE_COMPONENT(StartLevelController)

 public:
  // True from the first step of the start sequence on; never false again within a scene.
  bool levelStarted() const { return _levelStarted; }

  bool playOnStart = false;  // start at once before the first frame, with no waits
  bool enablePickupGrowingOnStart = true;
  engine::Vector3 cameraPivotFinalPosition{0.0f, 10.0f, -15.0f};  // the pivot's local position in flight

  // No guard: a second call runs a second sequence and restarts the camera move from where it is.
  virtual void StartLevel();

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  engine::Routine StartLevelSequence();
  float Wait(float seconds) const { return playOnStart ? 0.0f : seconds; }

  bool _levelStarted = false;
  engine::Ref<engine::SceneObject> _airplane;
  engine::Ref<engine::FollowCameraRig> _cameraRig;
  float _turnSpeed = 0.0f;
  engine::Ref<engine::SceneObject> _pivot;
  engine::Vector3 _initPivotPos{0.0f, 0.0f, 0.0f};
  bool _isTweeningIn = false;
  float _tweenInProgress = 0.0f;
  float _tweenInStartTime = 0.0f;
};

}  // namespace Zephra
