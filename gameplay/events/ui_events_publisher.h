// UIEventsPublisher: owns the play event; the main menu's play control calls PublishPlay.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_channel.h"
#include "gameplay/events/game_actions.h"

namespace Zephra {

class UIEventsPublisher : public engine::Component {
  ENGINE_COMPONENT(UIEventsPublisher)

 public:
  static constinit inline engine::EventChannel<UIEventsPublisher, GameActions::SimpleAction> OnPlayEvent{
      "OnPlayEvent"};

  // No guard against repeated calls: each call raises again.
  virtual void PublishPlay();
};

}  // namespace Zephra
