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
#include "gameplay/fuel/fuel_gauge_links.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/fader.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(FuelProgressBarCircle);

void FuelProgressBarCircle::Describe(engine::TypeBuilder<FuelProgressBarCircle>& type) {
  type.Field("barFuelFull", &FuelProgressBarCircle::barFuelFull)
      .Field("barFuelLow", &FuelProgressBarCircle::barFuelLow)
      .Field("blendStart", &FuelProgressBarCircle::blendStart)
      .Field("blendEnd", &FuelProgressBarCircle::blendEnd)
      .Field("decreaseByScaling", &FuelProgressBarCircle::decreaseByScaling);
}

void FuelProgressBarCircle::OnEnable() { FuelGaugeLinks::Attach(this); }

void FuelProgressBarCircle::OnDisable() { FuelGaugeLinks::Detach(this); }

void FuelProgressBarCircle::OnStart() {
  // Without a tank the gauge keeps the look the scene gave it and never changes.
  FuelGaugeLinks::Connect(*this, _fuelController, _uiGroup);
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

void FuelProgressBarCircle::FadeIn() { FuelGaugeLinks::Fade(*this, _uiGroup, true); }

void FuelProgressBarCircle::FadeOut() { FuelGaugeLinks::Fade(*this, _uiGroup, false); }

}  // namespace Zephra
