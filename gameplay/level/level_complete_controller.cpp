// LevelCompleteController: the reload that follows the level-completion slow motion.
#include "gameplay/level/level_complete_controller.h"

#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"

namespace Zephra {

// Ends a level by asking the scene manager for the active scene under its own name, so play starts
// over; a subclass can override this single step.
ENGINE_REGISTER_COMPONENT(LevelCompleteController);

void LevelCompleteController::Describe(engine::TypeBuilder<LevelCompleteController>& type) {
  type.Operation("HandleLevelComplete", &LevelCompleteController::HandleLevelComplete);
}

void LevelCompleteController::HandleLevelComplete() {
  engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

}  // namespace Zephra
