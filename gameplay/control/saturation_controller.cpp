// SaturationController: half a second after take-off, a smooth step of the saturation from 0 to 1.
#include "gameplay/control/saturation_controller.h"

#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/render/color_correction.h"
#include "gameplay/level/take_off_publisher.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(SaturationController);

namespace {
constexpr float TWEEN_DELAY = 0.5f;       // scaled seconds after take-off
constexpr float TWEEN_RATE = 1.2f;        // per scaled second
constexpr float SATURATION_DONE = 0.99f;  // from here the rest is snapped to 1
}  // namespace

void SaturationController::Describe(engine::TypeBuilder<SaturationController>& /*type*/) {}

void SaturationController::OnStart() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  engine::ColorCorrection* effect = scene ? scene->FindObjectOfType<engine::ColorCorrection>() : nullptr;
  _colorCorrectionFx = effect;
  // Without an effect there is nothing to bring back, so take-off is not even heard.
  if (effect) TakeOffPublisher::OnTakeOffEvent.Attach<&SaturationController::OnTakeOff>(this);
}

// Withdrawn for good: the subscription is made only before the first frame.
void SaturationController::OnDisable() {
  TakeOffPublisher::OnTakeOffEvent.Detach<&SaturationController::OnTakeOff>(this);
}

void SaturationController::OnTakeOff() { StartRoutine(OnTakeOffCore()); }

engine::Routine SaturationController::OnTakeOffCore() {
  co_await engine::WaitSeconds(TWEEN_DELAY);
  // A second take-off within the tween moves the shared start time; both routines then write alike.
  _saturationTweenStartTime = engine::Time::GameTime();
  engine::EndOfFrame wait;
  while (engine::ColorCorrection* effect = _colorCorrectionFx.Get()) {
    if (!(effect->saturation < SATURATION_DONE)) {
      effect->saturation = 1.0f;
      co_return;
    }
    const float t =
        engine::Mathf::Clamp01((engine::Time::GameTime() - _saturationTweenStartTime) * TWEEN_RATE);
    effect->saturation = 3.0f * t * t - 2.0f * t * t * t;
    co_await wait;
  }
}

}  // namespace Zephra
