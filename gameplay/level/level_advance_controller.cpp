// LevelAdvanceController: the completion path that unlocks and opens the next level.
#include "gameplay/level/level_advance_controller.h"

#include "engine/core/bound_event_codec.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"

namespace Zephra {

// Lets the scene's bindings act first, then falls back to the inherited reload only if no scene
// load is pending.
ENGINE_REGISTER_COMPONENT(LevelAdvanceController);

void LevelAdvanceController::Describe(engine::TypeBuilder<LevelAdvanceController>& type) {
  type.Field("onLevelCleared", &LevelAdvanceController::onLevelCleared)
      .Operation("HandleLevelComplete", &LevelAdvanceController::HandleLevelComplete);
}

void LevelAdvanceController::HandleLevelComplete() {
  onLevelCleared.Invoke();
  // The test must follow the Invoke: a scene requested by a binding would otherwise compete with a
  // reload of this level.
  if (engine::SceneManager::LoadPending()) return;
  LevelCompleteController::HandleLevelComplete();
}

}  // namespace Zephra
