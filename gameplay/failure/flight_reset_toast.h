// FlightResetToast: tells the player why the aeroplane is put back on the runway.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Zephra {

class Toast;

// On the aeroplane beside its CrashController and LevelBroundsTracker, whose thresholds it reads so
// the two always agree on what counts: a crash (an impact above crashImpulse) and leaving the last
// bounds sensor each reset the aeroplane with only a sound and a glow; this shows a word for it.
class FlightResetToast : public engine::Component {
  ENGINE_COMPONENT(FlightResetToast)

 public:
  engine::Ref<Toast> toast;
  std::string crashedText = "Crashed";
  std::string outOfBoundsText = "Out of bounds";

 protected:
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void Tell(const std::string& message);

  int _sensors = 0;
};

}  // namespace Zephra
