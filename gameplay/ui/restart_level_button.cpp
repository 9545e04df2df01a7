// RestartLevelButton: time scale back to 1, then the active scene loaded again by its name.
#include "gameplay/ui/restart_level_button.h"

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(RestartLevelButton);

void RestartLevelButton::Describe(engine::TypeBuilder<RestartLevelButton>& type) {
  type.Operation("Restart", &RestartLevelButton::Restart);
}

void RestartLevelButton::Restart() {
  engine::Time::TimeScale(1.0f);
  engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

}  // namespace Zephra
