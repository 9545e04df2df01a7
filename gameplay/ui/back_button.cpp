// BackButton: the cross-fade on its own object does the fading; this only picks its target.
#include "gameplay/ui/back_button.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/cross_fade_ui_groups.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(BackButton);

void BackButton::Describe(engine::TypeBuilder<BackButton>& type) {
  type.Field("mainMenu", &BackButton::mainMenu)
      .Field("pauseMenu", &BackButton::pauseMenu)
      .Operation("Activate", &BackButton::Activate);
}

void BackButton::OnStart() {
  CrossFadeUIGroups* crossFade = GetComponent<CrossFadeUIGroups>();
  _crossFade = crossFade;
  if (engine::Scene* scene = engine::SceneManager::ActiveScene()) {
    _startLevelController = scene->FindObjectOfType<StartLevelController>();
  }
  if (!crossFade) {
    engine::Log::Warning("BackButton on '" + Owner().Name() +
                         "': no CrossFadeUIGroups on the same object; the button does nothing");
    return;
  }
  crossFade->toGroup = mainMenu;
}

void BackButton::Activate() {
  CrossFadeUIGroups* crossFade = _crossFade.Get();
  if (!crossFade) return;
  // Without a level start sequence the target stays as it was (the main menu from the start).
  if (StartLevelController* level = _startLevelController.Get()) {
    crossFade->toGroup = level->levelStarted() ? pauseMenu : mainMenu;
  }
  crossFade->Activate();
}

}  // namespace Zephra
