// SaturationController: brings the scene's colour up to full saturation just after take-off.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class ColorCorrection;
}

namespace Zephra {

class SaturationController : public engine::Component {
  ENGINE_COMPONENT(SaturationController)

 protected:
  void OnStart() override;
  void OnDisable() override;

 private:
  void OnTakeOff();
  engine::Routine OnTakeOffCore();

  engine::Ref<engine::ColorCorrection> _colorCorrectionFx;
  float _saturationTweenStartTime = 0.0f;  // scaled game time at which the tween began
};

}  // namespace Zephra
