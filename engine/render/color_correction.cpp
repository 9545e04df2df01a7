// Colour correction: hands the saturation to its shader and draws the image through it.
#include "engine/render/color_correction.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"

namespace engine {

void ColorCorrection::Describe(TypeBuilder<ColorCorrection>& type) {
  type.Field("saturation", &ColorCorrection::saturation);
}

// The property exists from the start and is found once, so the per-frame writes only overwrite it.
ColorCorrection::ColorCorrection() : _material("ColorCorrection", "engine/color_correction") {
  _material.SetFloat("_Saturation", 0.0f);
  _saturationAt = _material.IndexOf("_Saturation");
  WriteMaterial();
}

void ColorCorrection::WriteMaterial() {
  // Gameplay reads the field back, so it keeps what was written; only the shader is kept sane.
  _material.SetFloatAt(_saturationAt, std::max(saturation, 0.0f));
}

void ColorCorrection::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
  WriteMaterial();
  Graphics::Blit(source, destination, &_material);
}

}  // namespace engine
