// TakeOffPublisher: on the aeroplane, tells a take-off from its contacts with a take-off platform.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_channel.h"
#include "gameplay/events/game_actions.h"

namespace Zephra {

class TakeOffPublisher : public engine::Component {
  ENGINE_COMPONENT(TakeOffPublisher)

 public:
  static constinit inline engine::EventChannel<TakeOffPublisher, GameActions::SimpleAction> OnTakeOffEvent{
      "OnTakeOffEvent"};

  // Time on the platform, from the registered touch-down, before leaving it counts as a take-off.
  static constexpr float MIN_LANDING_DURATION = 1.0f;
  // A touch-down within this time of the registered one is not registered, so a bounce takes off again.
  static constexpr float MIN_TIME_BETWEEN_LANDINGS = 10.0f;

 protected:
  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnCollisionEnd(const engine::Collision& collision) override;

 private:
  // Game time of the registered touch-down; negative until the first one.
  float _collisionEnterTime = -1.0f;
};

}  // namespace Zephra
