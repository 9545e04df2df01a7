// Colour-correction image effect: saturation of the whole image (0 grey, 1 unchanged, above 1 stronger).
#pragma once

#include "engine/render/image_effect.h"
#include "engine/render/material.h"

namespace engine {

class ColorCorrection : public ImageEffect {
  ENGINE_COMPONENT(ColorCorrection)

 public:
  ColorCorrection();

  float saturation = 1.0f;  // stored as written; the shader sees it clamped at 0

  const Material& EffectMaterial() const { return _material; }

 protected:
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  void WriteMaterial();  // the fields into the material
  Material _material;
  int _saturationAt = -1;  // the property's place in the material
};

}  // namespace engine
