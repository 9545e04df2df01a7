// Film-noise image effect: grain and scratches over the image, on while the component is enabled.
#pragma once

#include "engine/render/image_effect.h"
#include "engine/render/material.h"

namespace engine {

class FilmNoise : public ImageEffect {
  ENGINE_COMPONENT(FilmNoise)

 public:
  FilmNoise();

  float grain = 0.3f;      // 0 none, 1 strong
  float scratches = 0.2f;  // 0 none, 1 many

  const Material& EffectMaterial() const { return _material; }

 protected:
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  void WriteMaterial();  // the fields into the material
  Material _material;
  int _grainAt = -1;  // the properties' places in the material
  int _scratchesAt = -1;
  int _timeAt = -1;
};

}  // namespace engine
