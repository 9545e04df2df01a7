// PauseController: "Cancel" toggles between play and the shown pause panel; a hidden panel ignores it.
#include "gameplay/ui/pause_controller.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/input/virtual_input_manager.h"
#include "gameplay/ui/music_controller.h"

namespace Zephra {

// Keeps the pause flag, time scale, panel and music in step, then announces the change on a static
// channel. The "Cancel" key, polled each frame, goes through the same Pause and Unpause that other
// callers use, so both routes have the same effects. The music controller is looked up once, in
// OnStart; a pause before that, or in a scene without one, leaves the music alone.
ENGINE_REGISTER_COMPONENT(PauseController);

void PauseController::Describe(engine::TypeBuilder<PauseController>& type) {
  type.Field("pausePanelObject", &PauseController::pausePanelObject)
      .Property("IsPaused", &PauseController::IsPaused)
      .Operation("Pause", &PauseController::Pause)
      .Operation("Unpause", &PauseController::Unpause)
      .Operation("PublishPause", &PauseController::PublishPause)
      .Operation("PublishUnPause", &PauseController::PublishUnPause);
}

void PauseController::OnStart() {
  if (engine::Scene* scene = engine::SceneManager::ActiveScene()) {
    _musicController = scene->FindObjectOfType<MusicController>();
  }
}

void PauseController::OnFrame() {
  if (!engine::VirtualInputManager::GetButtonDown("Cancel")) return;
  engine::SceneObject* panel = pausePanelObject.Get();
  const bool panelShown = panel && panel->ActiveSelf();
  // Flag and panel must agree before the key acts. Paused with the panel hidden matches neither
  // branch, nor does a panel shown while the game is not paused. An unset panel counts as hidden.
  if (!_paused && !panelShown) {
    Pause();
  } else if (_paused && panelShown) {
    Unpause();
  }
}

void PauseController::Pause() {
  _paused = true;
  engine::Time::TimeScale(0.0f);
  if (engine::SceneObject* panel = pausePanelObject.Get()) panel->SetActive(true);
  if (MusicController* music = _musicController.Get()) music->Pause();
  // Raised last, so subscribers find IsPaused already true and the time scale at 0.
  PublishPause();
}

void PauseController::Unpause() {
  _paused = false;
  engine::Time::TimeScale(1.0f);
  if (engine::SceneObject* panel = pausePanelObject.Get()) panel->SetActive(false);
  if (MusicController* music = _musicController.Get()) music->UnPause();
  PublishUnPause();
}

void PauseController::PublishPause() {
  if (OnPauseEvent.HasSubscribers()) OnPauseEvent.Raise();
}

void PauseController::PublishUnPause() {
  if (OnUnPauseEvent.HasSubscribers()) OnUnPauseEvent.Raise();
}

}  // namespace Zephra
