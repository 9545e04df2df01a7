// StuckAeroplaneReset: counts still time off the platform after take-off and resets once it is too long.
#include "gameplay/failure/stuck_aeroplane_reset.h"

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/flight/object_resetter.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/events/tags.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/toast.h"

namespace Zephra {

// Times how long the aeroplane rests and asks the ObjectResetter to put it back. The take-off
// event arms the timer, and collision begins and ends keep a count of platform contacts. The
// physics step reads both together with the body's speed, then either clears the timer or adds to
// it. A reset disarms the timer until the next take-off event.
ENGINE_REGISTER_COMPONENT(StuckAeroplaneReset);

void StuckAeroplaneReset::Describe(engine::TypeBuilder<StuckAeroplaneReset>& type) {
  type.Field("minSpeed", &StuckAeroplaneReset::minSpeed)
      .Field("seconds", &StuckAeroplaneReset::seconds)
      .Field("toast", &StuckAeroplaneReset::toast)
      .Field("message", &StuckAeroplaneReset::message)
      .Property("StillFor", &StuckAeroplaneReset::StillFor);
}

void StuckAeroplaneReset::OnEnable() {
  TakeOffPublisher::OnTakeOffEvent.Attach<&StuckAeroplaneReset::HandleTakeOff>(this);
}

void StuckAeroplaneReset::OnDisable() {
  TakeOffPublisher::OnTakeOffEvent.Detach<&StuckAeroplaneReset::HandleTakeOff>(this);
}

void StuckAeroplaneReset::OnCollisionBegin(const engine::Collision& collision) {
  if (collision.other && collision.other->CompareTag(Tags::TakeOffPlatform)) ++_platformContacts;
}

void StuckAeroplaneReset::OnCollisionEnd(const engine::Collision& collision) {
  // The test for above 0 ignores an end whose begin was not counted; at -1 the next real contact
  // would bring the count only to 0, which reads as off the platform.
  if (collision.other && collision.other->CompareTag(Tags::TakeOffPlatform) && _platformContacts > 0) {
    --_platformContacts;
  }
}

void StuckAeroplaneReset::OnPhysicsStep() {
  if (!_body.Get()) _body = GetComponent<engine::RigidBody>();
  const engine::RigidBody* body = _body.Get();
  // The stillness must be unbroken: after 2 s at rest, one step at minSpeed or faster starts the
  // time again from 0. A missing body also holds it at 0.
  if (!_flying || !body || _platformContacts > 0 || glm::length(body->Velocity()) >= minSpeed) {
    _stillFor = 0.0f;
    return;
  }
  _stillFor += engine::Time::DeltaTime();
  if (_stillFor < seconds) return;
  _stillFor = 0.0f;
  // Back on the runway it takes off again like after any reset.
  _flying = false;
  if (engine::ObjectResetter* resetter = GetComponent<engine::ObjectResetter>()) resetter->DelayedReset(0.0f);
  if (Toast* t = toast.Get()) t->Show(message);
}

}  // namespace Zephra
