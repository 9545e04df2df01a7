// GameActions: holds SimpleAction, the parameterless callback type of most game channels.
#pragma once

#include "engine/core/event_channel.h"

class GameActions {
 public:
  struct SimpleActionTag;
  using SimpleAction = engine::Action<SimpleActionTag>;

  GameActions() = default;
};
