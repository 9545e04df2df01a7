// FuelProgressBarDial: turns the needle with the tank every frame and fades with the flow of the game.
#include "gameplay/fuel/fuel_progress_bar_dial.h"

#include "engine/core/log.h"
#include "engine/core/rotation.h"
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

ENGINE_REGISTER_COMPONENT(FuelProgressBarDial);

void FuelProgressBarDial::Describe(engine::TypeBuilder<FuelProgressBarDial>& type) {
  type.Field("barFuelFull", &FuelProgressBarDial::barFuelFull)
      .Field("barFuelLow", &FuelProgressBarDial::barFuelLow)
      .Field("dialHand", &FuelProgressBarDial::dialHand)
      .Field("blendStart", &FuelProgressBarDial::blendStart)
      .Field("blendEnd", &FuelProgressBarDial::blendEnd);
}

void FuelProgressBarDial::OnEnable() {
  TakeOffPublisher::OnTakeOffEvent.Attach<&FuelProgressBarDial::FadeIn>(this);
  PauseController::OnPauseEvent.Attach<&FuelProgressBarDial::FadeOut>(this);
  PauseController::OnUnPauseEvent.Attach<&FuelProgressBarDial::FadeIn>(this);
  RevivePermissionProvider::OnReviveGranted.Attach<&FuelProgressBarDial::FadeIn>(this);
  FuelController::OnFuelEmptyEvent.Attach<&FuelProgressBarDial::FadeOut>(this);
}

void FuelProgressBarDial::OnDisable() {
  TakeOffPublisher::OnTakeOffEvent.Detach<&FuelProgressBarDial::FadeIn>(this);
  PauseController::OnPauseEvent.Detach<&FuelProgressBarDial::FadeOut>(this);
  PauseController::OnUnPauseEvent.Detach<&FuelProgressBarDial::FadeIn>(this);
  RevivePermissionProvider::OnReviveGranted.Detach<&FuelProgressBarDial::FadeIn>(this);
  FuelController::OnFuelEmptyEvent.Detach<&FuelProgressBarDial::FadeOut>(this);
}

void FuelProgressBarDial::OnStart() {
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

void FuelProgressBarDial::OnFrame() {
  const FuelController* tank = _fuelController.Get();
  if (!tank) return;
  const float f = tank->fuelAmount();
  // +90 degrees on an empty tank, 0 at half, -90 when full; unclamped, so an overfull tank turns past.
  if (engine::Image* hand = dialHand.Get()) {
    hand->GetTransform().Rotation(engine::Rotation::AngleAxis(90.0f - 180.0f * f, engine::VectorForward));
  }
  // Not clamped: below blendEnd the alpha goes negative and the widget draws nothing. At or above
  // blendStart the colour keeps its last value, so a refill leaves the picture as faded as it was.
  engine::Image* full = barFuelFull.Get();
  if (full && f < blendStart) {
    full->color = engine::Color{1.0f, 1.0f, 1.0f, (f - blendEnd) / (blendStart - blendEnd)};
  }
}

void FuelProgressBarDial::FadeIn() {
  if (engine::UIGroup* group = _uiGroup.Get()) Fader::FadeAlpha(*this, *group, true, FADE_SPEED, {});
}

void FuelProgressBarDial::FadeOut() {
  if (engine::UIGroup* group = _uiGroup.Get()) Fader::FadeAlpha(*this, *group, false, FADE_SPEED, {});
}

}  // namespace Zephra
