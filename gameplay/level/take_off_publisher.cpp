// TakeOffPublisher: registers touch-downs on the platform and raises the take-off when the aeroplane leaves.
#include "gameplay/level/take_off_publisher.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collision.h"
#include "gameplay/events/tags.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(TakeOffPublisher);

namespace {
bool IsTakeOffPlatform(const engine::Collision& collision) {
  return collision.other && collision.other->CompareTag(Tags::TakeOffPlatform);
}
}  // namespace

void TakeOffPublisher::Describe(engine::TypeBuilder<TakeOffPublisher>& /*type*/) {}

void TakeOffPublisher::OnCollisionBegin(const engine::Collision& collision) {
  const float now = engine::Time::GameTime();
  // The window is tested before the tag: within it no contact, with anything, registers.
  if (_collisionEnterTime >= 0.0f && now - _collisionEnterTime <= MIN_TIME_BETWEEN_LANDINGS) return;
  if (IsTakeOffPlatform(collision)) _collisionEnterTime = now;
}

void TakeOffPublisher::OnCollisionEnd(const engine::Collision& collision) {
  const float now = engine::Time::GameTime();
  // Before any touch-down the time is -1, so leaving a platform then always counts.
  if (now - _collisionEnterTime > MIN_LANDING_DURATION && IsTakeOffPlatform(collision) &&
      OnTakeOffEvent.HasSubscribers()) {
    OnTakeOffEvent.Raise();
  }
}

}  // namespace Zephra
