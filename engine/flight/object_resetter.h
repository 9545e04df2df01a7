// Puts an object and all its descendants back on the local poses they had when the scene started.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;

class ObjectResetter : public Component {
  ENGINE_COMPONENT(ObjectResetter)
 public:
  // Starts ResetRoutine(seconds) on this component.
  void DelayedReset(float seconds);
  // Waits `seconds` of scaled time (held while the time scale is 0; 0 resumes on the next frame,
  // never inside the call), then restores every recorded pose and zeroes the linear and angular
  // velocity of each rigid body among the recorded objects. Host it on this component.
  Routine ResetRoutine(float seconds);
  // The restore itself, at once.
  void ResetNow();

  // Number of objects recorded at start (this one and its descendants).
  std::size_t RecordedCount() const { return _poses.size(); }

 protected:
  void OnStart() override;

 private:
  struct Pose {
    Ref<SceneObject> object;
    Vector3 localPosition;
    Quaternion localRotation;
  };
  void Record(SceneObject& object);

  std::vector<Pose> _poses;
  bool _recorded = false;
};

}  // namespace engine
