// Mouse capture: the mouse setting, a started and unpaused level, normal time, no ad on screen.
#include "game/mouse_capture_policy.h"

#include "engine/ads/ads_system.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/level/start_level_controller.h"
#include "gameplay/ui/pause_controller.h"

namespace game {

bool MouseCapturePolicy::WantsCapture(const engine::Scene* scene) {
  if (!scene || !Zephra::ControlsPrefs::IsMouseEnabled()) return false;
  if (engine::Time::TimeScale() < SLOWED_TIME_SCALE) return false;
  // A reload may build the new scene where the old one stood; its controllers are new objects, and the
  // old ones' references are empty by then.
  if (scene != _scene || !_start.Get()) {
    _scene = scene;
    _start = scene->FindObjectOfType<Zephra::StartLevelController>();
    _pause = scene->FindObjectOfType<Zephra::PauseController>();
  }
  const Zephra::StartLevelController* start = _start.Get();
  if (!start || !start->levelStarted()) return false;
  const Zephra::PauseController* pause = _pause.Get();
  if (pause && pause->IsPaused()) return false;
  const engine::AdsSystem* ads = engine::AdsSystem::Current();
  return !ads || !ads->FullScreenAdShowing();
}

}  // namespace game
