// RGBSplitEffect: four vector writes and one draw per rendered frame; the shader does the splitting.
#include "extras/rgb_split_effect.h"

#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"
#include "engine/render/shader.h"
#include "extras/split_define_codec.h"

ENGINE_REGISTER_COMPONENT(RGBSplitEffect);

namespace {

// The colour-split shader copies its source unchanged when no pixel centre lies in its rectangle (one
// without width or height, or one off the screen) or when no channel is shifted. Saying so lets the
// renderer skip the full-screen pass that the levels' unset split would otherwise cost every frame.
bool SplitsNothing(const engine::Material& material) {
  using engine::Shader;
  const engine::Vector4 area = Shader::BlitValue(material, "_Area");
  if (!(area.z > 0.0f) || !(area.w > 0.0f)) return true;  // NaN included, as the shader's test reads it
  if (area.x >= 1.0f || area.y >= 1.0f || area.x + area.z <= 0.0f || area.y + area.w <= 0.0f) return true;
  for (const char* channel : {"_Red", "_Green", "_Blue"}) {
    const engine::Vector4 offset = Shader::BlitValue(material, channel);
    if (offset.x != 0.0f || offset.y != 0.0f) return false;
  }
  return true;
}

}  // namespace

void RGBSplitEffect::Describe(engine::TypeBuilder<RGBSplitEffect>& type) {
  type.Field("rgbOffset", &RGBSplitEffect::rgbOffset).Field("splitDefine", &RGBSplitEffect::splitDefine);
}

RGBSplitEffect::RGBSplitEffect() : _ownMaterial("RGBSplit", SHADER_NAME) {
  engine::Shader::SetPassThroughTest(SHADER_NAME, &SplitsNothing);
}

void RGBSplitEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
  BlitRGBOffset(splitDefine, source, destination);
}

void RGBSplitEffect::BlitRGBOffset(const SplitDefine& define, engine::RenderTexture& src,
                                   engine::RenderTexture& dst) {
  engine::Material* material = rgbOffset.Get();
  if (!material) material = &_ownMaterial;
  // The names are found once per material; any material keeps a property's place for its life.
  if (!(material->Handle() == _placesOf)) {
    static constexpr const char* NAMES[4] = {"_Area", "_Red", "_Green", "_Blue"};
    for (int i = 0; i < 4; ++i) {
      if (!material->HasProperty(NAMES[i])) material->SetVector(NAMES[i], engine::Vector4(0.0f));
      _places[i] = material->IndexOf(NAMES[i]);
    }
    _placesOf = material->Handle();
  }
  material->SetVectorAt(_places[0], define.area);
  material->SetVectorAt(_places[1], define.red);
  material->SetVectorAt(_places[2], define.green);
  material->SetVectorAt(_places[3], define.blue);
  engine::Graphics::Blit(src, dst, material);
}
