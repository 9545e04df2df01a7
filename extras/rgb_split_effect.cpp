// RGBSplitEffect: four vector writes and one draw per rendered frame; the shader does the splitting.
#include "extras/rgb_split_effect.h"

#include "engine/core/type_builder.h"
#include "engine/render/graphics.h"
#include "extras/split_define_codec.h"

ENGINE_REGISTER_COMPONENT(RGBSplitEffect);

void RGBSplitEffect::Describe(engine::TypeBuilder<RGBSplitEffect>& type) {
  type.Field("rgbOffset", &RGBSplitEffect::rgbOffset).Field("splitDefine", &RGBSplitEffect::splitDefine);
}

RGBSplitEffect::RGBSplitEffect() : _ownMaterial("RGBSplit", SHADER_NAME) {}

void RGBSplitEffect::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
  BlitRGBOffset(splitDefine, source, destination);
}

void RGBSplitEffect::BlitRGBOffset(const SplitDefine& define, engine::RenderTexture& src,
                                   engine::RenderTexture& dst) {
  engine::Material* material = rgbOffset.Get();
  if (!material) material = &_ownMaterial;
  material->SetVector("_Area", define.area);
  material->SetVector("_Red", define.red);
  material->SetVector("_Green", define.green);
  material->SetVector("_Blue", define.blue);
  engine::Graphics::Blit(src, dst, material);
}
