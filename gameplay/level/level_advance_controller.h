// LevelAdvanceController: ends a completed level through the scene's own progression bindings.
#pragma once

#include "engine/core/bound_event.h"
#include "gameplay/level/level_complete_controller.h"

namespace Zephra {

// The level scene binds onLevelCleared to whatever records the clear and opens the next level;
// when none of the bindings asks for a scene (a replay of a level cleared before, or no binding),
// the level starts again as the plain controller does.
class LevelAdvanceController : public LevelCompleteController {
  ENGINE_COMPONENT(LevelAdvanceController)

 public:
  engine::BoundEvent onLevelCleared;

  void HandleLevelComplete() override;
};

}  // namespace Zephra
