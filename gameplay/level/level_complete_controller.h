// LevelCompleteController: ends a completed level by loading the active scene afresh.
#pragma once

#include "engine/core/component.h"

namespace Zephra {

class LevelCompleteController : public engine::Component {
  ENGINE_COMPONENT(LevelCompleteController)

 public:
  // Reloads by the active scene's name; recording the cleared level is the level progression's job.
  virtual void HandleLevelComplete();
};

}  // namespace Zephra
