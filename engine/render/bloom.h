// Bloom image effect: bright parts of the image glow; gameplay drives intensity and threshold.
#pragma once

#include "engine/render/image_effect.h"
#include "engine/render/material.h"

namespace engine {

class Bloom : public ImageEffect {
  ENGINE_COMPONENT(Bloom)

 public:
  Bloom();

  float intensity = 0.75f;  // strength of the glow added back; HDR values above 1 are allowed
  float threshold = 0.25f;  // brightness above which a pixel glows
  float blurSize = 1.0f;    // spread of the glow, in texels at half resolution
  int blurIterations = 2;   // blur passes; more is softer and costlier

  // The material the effect draws through, carrying the values above as of the last frame.
  const Material& EffectMaterial() const { return _material; }

 protected:
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

 private:
  void WriteMaterial();  // the fields into the material
  Material _material;
  int _intensityAt = -1;  // the properties' places in the material
  int _thresholdAt = -1;
  int _blurSizeAt = -1;
  int _blurIterationsAt = -1;
};

}  // namespace engine
