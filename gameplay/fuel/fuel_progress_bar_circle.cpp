// FuelProgressBarCircle: follows the tank every frame and fades with take-off, pause, empty tank and revive.
#include "gameplay/fuel/fuel_progress_bar_circle.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/fader.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

namespace {
constexpr float FADE_SPEED = 1.0f;  // a full fade in one second of real time
}  // namespace

ENGINE_REGISTER_COMPONENT(FuelProgressBarCircle);

void FuelProgressBarCircle::Describe(engine::TypeBuilder<FuelProgressBarCircle>& type) {
  type.Field("barFuelFull", &FuelProgressBarCircle::barFuelFull)
      .Field("barFuelLow", &FuelProgressBarCircle::barFuelLow)
      .Field("blendStart", &FuelProgressBarCircle::blendStart)
      .Field("blendEnd", &FuelProgressBarCircle::blendEnd)
      .Field("decreaseByScaling", &FuelProgressBarCircle::decreaseByScaling);
}

void FuelProgressBarCircle::OnEnable() {
  TakeOffPublisher::OnTakeOffEvent.Attach<&FuelProgressBarCircle::FadeIn>(this);
  PauseController::OnPauseEvent.Attach<&FuelProgressBarCircle::FadeOut>(this);
  PauseController::OnUnPauseEvent.Attach<&FuelProgressBarCircle::FadeIn>(this);
  RevivePermissionProvider::OnReviveGranted.Attach<&FuelProgressBarCircle::FadeIn>(this);
  FuelController::OnFuelEmptyEvent.Attach<&FuelProgressBarCircle::FadeOut>(this);
}

void FuelProgressBarCircle::OnDisable() {
  TakeOffPublisher::OnTakeOffEvent.Detach<&FuelProgressBarCircle::FadeIn>(this);
  PauseController::OnPauseEvent.Detach<&FuelProgressBarCircle::FadeOut>(this);
  PauseController::OnUnPauseEvent.Detach<&FuelProgressBarCircle::FadeIn>(this);
  RevivePermissionProvider::OnReviveGranted.Detach<&FuelProgressBarCircle::FadeIn>(this);
  FuelController::OnFuelEmptyEvent.Detach<&FuelProgressBarCircle::FadeOut>(this);
}

void FuelProgressBarCircle::OnStart() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  _fuelController = scene ? scene->FindObjectOfType<FuelController>() : nullptr;
  if (!_fuelController.Get()) {
    // The gauge keeps the look the scene gave it and never changes.
    engine::Log::Error("FuelController not found.");
    Enabled(false);
    return;
  }
  _uiGroup = GetComponent<engine::UIGroup>();
  if (engine::UIGroup* group = _uiGroup.Get()) group->Alpha(0.0f);  // invisible until the first fade-in
}

void FuelProgressBarCircle::OnFrame() {
  const FuelController* tank = _fuelController.Get();
  if (!tank) return;
  const float f = tank->fuelAmount();
  engine::Image* full = barFuelFull.Get();
  engine::Image* low = barFuelLow.Get();
  if (decreaseByScaling) {
    if (full) full->GetTransform().LocalScale({f, f, 1.0f});
    if (low) low->GetTransform().LocalScale({f, f, 1.0f});
  } else if (full) {
    full->FillAmount(f);
    // The clamped value the widget stored, so both pictures stop at full.
    if (low) low->FillAmount(full->FillAmount());
  } else if (low) {
    low->FillAmount(f);
  }
  // Not clamped: below blendEnd the alpha goes negative and the widget draws nothing. At or above
  // blendStart the colour keeps its last value, so a refill leaves the picture as faded as it was.
  if (full && f < blendStart) {
    full->color = engine::Color{1.0f, 1.0f, 1.0f, (f - blendEnd) / (blendStart - blendEnd)};
  }
}

void FuelProgressBarCircle::FadeIn() {
  if (engine::UIGroup* group = _uiGroup.Get()) Fader::FadeAlpha(*this, *group, true, FADE_SPEED, {});
}

void FuelProgressBarCircle::FadeOut() {
  if (engine::UIGroup* group = _uiGroup.Get()) Fader::FadeAlpha(*this, *group, false, FADE_SPEED, {});
}

}  // namespace Zephra
