// PauseButton: finds the pause controller at click time; nothing happens without one.
#include "gameplay/ui/pause_button.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(PauseButton);

void PauseButton::Describe(engine::TypeBuilder<PauseButton>& type) {
  type.Field("active", &PauseButton::active).Operation("OnClick", &PauseButton::OnClick);
}

void PauseButton::OnClick() {
  if (!active) return;
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (!scene) return;
  if (PauseController* controller = scene->FindObjectOfType<PauseController>()) controller->Pause();
}

}  // namespace Zephra
