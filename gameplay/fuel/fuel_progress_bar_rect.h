// FuelProgressBarRect: a bar fuel gauge driven through a slider widget.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class FuelController;

class FuelProgressBarRect : public engine::Component {
  ENGINE_COMPONENT(FuelProgressBarRect)

 public:
  engine::Ref<engine::Image> barFuelFull;  // fades out as the tank drains, over barFuelLow
  engine::Ref<engine::Image> barFuelLow;
  float blendStart = 0.5f;  // tank fraction below which barFuelFull starts to fade
  float blendEnd = 0.2f;    // tank fraction at which barFuelFull is fully transparent

  // Bound in the scene to the slider's value-changed notification; the game's code never calls it.
  virtual void HandleSliderValueChanged();

 private:
  engine::Ref<engine::Slider> _slider;  // on the gauge's own object

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

  engine::Ref<FuelController> _fuelController;
  engine::Ref<engine::UIGroup> _uiGroup;

 private:
  friend class FuelGaugeLinks;
  void FadeIn();
  void FadeOut();
};

}  // namespace Zephra
