// Puts an object and all its descendants back on the local poses they had when the scene started.
#include "engine/flight/object_resetter.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void ObjectResetter::Describe(TypeBuilder<ObjectResetter>& type) {
  type.Operation("DelayedReset", &ObjectResetter::DelayedReset)
      .Operation("ResetNow", &ObjectResetter::ResetNow);
}

void ObjectResetter::OnStart() {
  _poses.clear();
  Record(Owner());
  _recorded = true;
}

void ObjectResetter::Record(SceneObject& object) {
  const Transform& t = object.GetTransform();
  _poses.push_back({Ref<SceneObject>(&object), t.LocalPosition(), t.LocalRotation()});
  // Inactive children too: they may be switched on later and must come back in place as well.
  for (Transform* child : t.Children()) Record(child->Owner());
}

void ObjectResetter::DelayedReset(float seconds) { StartRoutine(ResetRoutine(seconds)); }

Routine ObjectResetter::ResetRoutine(float seconds) {
  co_await WaitSeconds(std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f);
  ResetNow();
}

void ObjectResetter::ResetNow() {
  if (!_recorded) {
    Log::Warning("ObjectResetter on '" + Owner().Path() +
                 "': reset before the scene started; nothing recorded");
    return;
  }
  // Poses first, parents before children (recording order), then the bodies, so that the world
  // sees one teleport and bodies that are standing still.
  for (const Pose& pose : _poses) {
    if (SceneObject* object = pose.object.Get()) {
      object->GetTransform().LocalPosition(pose.localPosition);
      object->GetTransform().LocalRotation(pose.localRotation);
    }
  }
  for (const Pose& pose : _poses) {
    if (SceneObject* object = pose.object.Get()) {
      if (RigidBody* body = object->GetComponent<RigidBody>(); body && !body->isKinematic) {
        body->Velocity(VectorZero);
        body->AngularVelocity(VectorZero);
      }
    }
  }
}

}  // namespace engine
