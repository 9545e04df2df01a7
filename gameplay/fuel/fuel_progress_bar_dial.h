// FuelProgressBarDial: a fuel gauge whose needle sweeps half a turn from full to empty.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class FuelController;

class FuelProgressBarDial : public engine::Component {
  ENGINE_COMPONENT(FuelProgressBarDial)

 public:
  engine::Ref<engine::Image> barFuelFull;  // fades out as the tank drains, over barFuelLow
  engine::Ref<engine::Image> barFuelLow;
  engine::Ref<engine::Image> dialHand;  // the needle
  float blendStart = 0.5f;              // tank fraction below which barFuelFull starts to fade
  float blendEnd = 0.2f;                // tank fraction at which barFuelFull is fully transparent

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
