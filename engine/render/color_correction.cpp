// Colour correction: hands the saturation to its shader and draws the image through it.
#include "engine/render/color_correction.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"

namespace engine {

void ColorCorrection::Describe(TypeBuilder<ColorCorrection>& type) {
  type.Field("saturation", &ColorCorrection::saturation);
}

// The properties exist from the start, so the per-frame writes only overwrite them.
ColorCorrection::ColorCorrection() : _material("ColorCorrection", "engine/color_correction") {
  WriteMaterial();
}

void ColorCorrection::WriteMaterial() {
  // Gameplay reads the field back, so it keeps what was written; only the shader is kept sane.
  _material.SetFloat("_Saturation", std::max(saturation, 0.0f));
}

void ColorCorrection::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  WriteMaterial();
  Graphics::Blit(source, destination, &_material);
}

}  // namespace engine
