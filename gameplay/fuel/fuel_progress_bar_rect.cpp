// FuelProgressBarRect: feeds the tank to its slider; the pictures follow in the slider's notification.
#include "gameplay/fuel/fuel_progress_bar_rect.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/fuel/fuel_gauge_links.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/fader.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(FuelProgressBarRect);

void FuelProgressBarRect::Describe(engine::TypeBuilder<FuelProgressBarRect>& type) {
  type.Field("barFuelFull", &FuelProgressBarRect::barFuelFull)
      .Field("barFuelLow", &FuelProgressBarRect::barFuelLow)
      .Field("blendStart", &FuelProgressBarRect::blendStart)
      .Field("blendEnd", &FuelProgressBarRect::blendEnd)
      .Operation("HandleSliderValueChanged", &FuelProgressBarRect::HandleSliderValueChanged);
}

void FuelProgressBarRect::OnEnable() { FuelGaugeLinks::Attach(this); }

void FuelProgressBarRect::OnDisable() { FuelGaugeLinks::Detach(this); }

void FuelProgressBarRect::OnStart() {
  // Without a tank the gauge keeps the look the scene gave it and never changes.
  if (!FuelGaugeLinks::Connect(*this, _fuelController, _uiGroup)) return;
  _slider = GetComponent<engine::Slider>();
}

void FuelProgressBarRect::OnFrame() {
  const FuelController* tank = _fuelController.Get();
  if (!tank) return;
  // The slider clamps to its range and notifies only when the value moves.
  if (engine::Slider* slider = _slider.Get()) slider->Value(tank->fuelAmount());
}

void FuelProgressBarRect::HandleSliderValueChanged() {
  engine::Image* full = barFuelFull.Get();
  engine::Image* low = barFuelLow.Get();
  // The low picture takes the full picture's extent, which the slider has just set.
  const engine::RectTransform* fullRect = full ? full->GetComponent<engine::RectTransform>() : nullptr;
  engine::RectTransform* lowRect = low ? low->GetComponent<engine::RectTransform>() : nullptr;
  if (fullRect && lowRect) lowRect->anchorMax = fullRect->anchorMax;

  const engine::Slider* slider = _slider.Get();
  if (!slider) return;
  const float v = slider->Value();
  // Not clamped: below blendEnd the alpha goes negative and the widget draws nothing. At or above
  // blendStart the colour keeps its last value, so a refill leaves the picture as faded as it was.
  if (full && v < blendStart) {
    full->color = engine::Color{1.0f, 1.0f, 1.0f, (v - blendEnd) / (blendStart - blendEnd)};
  }
}

void FuelProgressBarRect::FadeIn() { FuelGaugeLinks::Fade(*this, _uiGroup, true); }

void FuelProgressBarRect::FadeOut() { FuelGaugeLinks::Fade(*this, _uiGroup, false); }

}  // namespace Zephra
