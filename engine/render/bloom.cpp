// Bloom: hands its settings to the bloom shader and draws the image through it.
#include "engine/render/bloom.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"

namespace engine {

void Bloom::Describe(TypeBuilder<Bloom>& type) {
  type.Field("intensity", &Bloom::intensity)
      .Field("threshold", &Bloom::threshold)
      .Field("blurSize", &Bloom::blurSize)
      .Field("blurIterations", &Bloom::blurIterations);
}

// The properties exist from the start and are found once, so the per-frame writes only overwrite them.
Bloom::Bloom() : _material("Bloom", "engine/bloom") {
  _material.SetFloat("_Intensity", intensity);
  _material.SetFloat("_Threshold", threshold);
  _material.SetFloat("_BlurSize", blurSize);
  _material.SetFloat("_BlurIterations", 0.0f);
  _intensityAt = _material.IndexOf("_Intensity");
  _thresholdAt = _material.IndexOf("_Threshold");
  _blurSizeAt = _material.IndexOf("_BlurSize");
  _blurIterationsAt = _material.IndexOf("_BlurIterations");
  WriteMaterial();
}

void Bloom::WriteMaterial() {
  _material.SetFloatAt(_intensityAt, intensity);
  _material.SetFloatAt(_thresholdAt, threshold);
  _material.SetFloatAt(_blurSizeAt, blurSize);
  _material.SetFloatAt(_blurIterationsAt, static_cast<float>(std::max(blurIterations, 0)));
}

void Bloom::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  WriteMaterial();
  Graphics::Blit(source, destination, &_material);
}

}  // namespace engine
