// StuckAeroplaneReset: an aeroplane that has come to a stop away from the runway goes back to it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RigidBody;
}

namespace Zephra {

class Toast;

// On the aeroplane, beside its ObjectResetter. A soft landing in a field, a nose dug into a slope or
// a wing caught in a tree is no crash (the impact stays under the crash impulse), yet with no forward
// speed the aeroplane cannot fly off again and the player could only restart. So once it has taken
// off, resting away from the take-off platform for `seconds` of game time below `minSpeed` resets it
// onto the runway, and the toast says why. On the platform it may stand still as long as it likes.
class StuckAeroplaneReset : public engine::Component {
  ENGINE_COMPONENT(StuckAeroplaneReset)

 public:
  float minSpeed = 2.0f;  // m/s
  float seconds = 2.5f;
  engine::Ref<Toast> toast;
  std::string message = "Stuck: back to the runway";

  float StillFor() const { return _stillFor; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnCollisionEnd(const engine::Collision& collision) override;

 private:
  void HandleTakeOff() { _flying = true; }

  engine::Ref<engine::RigidBody> _body;  // looked up once, not every physics step
  bool _flying = false;
  int _platformContacts = 0;
  float _stillFor = 0.0f;
};

}  // namespace Zephra
