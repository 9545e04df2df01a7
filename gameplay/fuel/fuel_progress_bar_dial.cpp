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
#include "gameplay/fuel/fuel_gauge_links.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/fader.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(FuelProgressBarDial);

void FuelProgressBarDial::Describe(engine::TypeBuilder<FuelProgressBarDial>& type) {
  type.Field("barFuelFull", &FuelProgressBarDial::barFuelFull)
      .Field("barFuelLow", &FuelProgressBarDial::barFuelLow)
      .Field("dialHand", &FuelProgressBarDial::dialHand)
      .Field("blendStart", &FuelProgressBarDial::blendStart)
      .Field("blendEnd", &FuelProgressBarDial::blendEnd);
}

void FuelProgressBarDial::OnEnable() { FuelGaugeLinks::Attach(this); }

void FuelProgressBarDial::OnDisable() { FuelGaugeLinks::Detach(this); }

void FuelProgressBarDial::OnStart() {
  // Without a tank the gauge keeps the look the scene gave it and never changes.
  FuelGaugeLinks::Connect(*this, _fuelController, _uiGroup);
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

void FuelProgressBarDial::FadeIn() { FuelGaugeLinks::Fade(*this, _uiGroup, true); }

void FuelProgressBarDial::FadeOut() { FuelGaugeLinks::Fade(*this, _uiGroup, false); }

}  // namespace Zephra
