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

// The properties exist from the start, so the per-frame writes only overwrite them.
Bloom::Bloom() : _material("Bloom", "engine/bloom") { WriteMaterial(); }

void Bloom::WriteMaterial() {
  _material.SetFloat("_Intensity", intensity);
  _material.SetFloat("_Threshold", threshold);
  _material.SetFloat("_BlurSize", blurSize);
  _material.SetFloat("_BlurIterations", static_cast<float>(std::max(blurIterations, 0)));
}

void Bloom::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  WriteMaterial();
  Graphics::Blit(source, destination, &_material);
}

}  // namespace engine
