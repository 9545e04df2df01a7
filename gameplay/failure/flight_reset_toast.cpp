// FlightResetToast: grades contacts and bounds sensors as the two resetting components do, then shows a
// toast.
#include "gameplay/failure/flight_reset_toast.h"

#include <glm/glm.hpp>

#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "gameplay/failure/crash_controller.h"
#include "gameplay/failure/level_bronds_tracker.h"
#include "gameplay/ui/toast.h"

namespace Zephra {

// Turns physics callbacks on the aeroplane into toast messages and resets nothing itself.
// Collisions are judged one by one, while sensor enters and exits share a running count; both
// paths end in Tell. The sibling components are looked up in each callback, and without the
// matching one that callback does nothing.
ENGINE_REGISTER_COMPONENT(FlightResetToast);

void FlightResetToast::Describe(engine::TypeBuilder<FlightResetToast>& type) {
  type.Field("toast", &FlightResetToast::toast)
      .Field("crashedText", &FlightResetToast::crashedText)
      .Field("outOfBoundsText", &FlightResetToast::outOfBoundsText);
}

void FlightResetToast::OnCollisionBegin(const engine::Collision& collision) {
  const CrashController* crash = GetComponent<CrashController>();
  // Strictly above: with a crashImpulse of 20, an impulse of exactly 20 shows nothing.
  if (crash && glm::length(collision.impulse) > crash->crashImpulse) Tell(crashedText);
}

void FlightResetToast::OnTriggerEnter(engine::Collider& other) {
  const LevelBroundsTracker* bounds = GetComponent<LevelBroundsTracker>();
  if (bounds && other.Owner().CompareTag(bounds->levelBoundsTag)) ++_sensors;
}

void FlightResetToast::OnTriggerExit(engine::Collider& other) {
  const LevelBroundsTracker* bounds = GetComponent<LevelBroundsTracker>();
  if (!bounds || !other.Owner().CompareTag(bounds->levelBoundsTag)) return;
  // With two overlapping sensors the count goes 2, 1, 0: leaving the first says nothing, leaving
  // the second shows the message.
  if (--_sensors <= 0) Tell(outOfBoundsText);
}

void FlightResetToast::Tell(const std::string& message) {
  if (Toast* t = toast.Get()) t->Show(message);
}

}  // namespace Zephra
