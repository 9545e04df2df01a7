// RGBSplitEffect: a full-screen effect that draws the camera's image through the colour-split material.
#pragma once

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

class RGBSplitEffect : public engine::ImageEffect {
  ENGINE_COMPONENT(RGBSplitEffect)

 public:
  static constexpr const char* SHADER_NAME = "extras/color_split";

  // The four vectors the shader reads: a region of the screen and one offset per colour channel.
  struct SplitDefine {
    engine::Vector4 area{0.0f};
    engine::Vector4 red{0.0f};
    engine::Vector4 green{0.0f};
    engine::Vector4 blue{0.0f};
  };

  // The scene's colour-split material; when the scene gives none, the effect draws through a
  // material of its own on the colour-split shader.
  engine::Ref<engine::Material> rgbOffset;
  SplitDefine splitDefine;

  RGBSplitEffect();

 protected:
  void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;

 private:
  void BlitRGBOffset(const SplitDefine& define, engine::RenderTexture& src, engine::RenderTexture& dst);

  engine::Material _ownMaterial;
  engine::ObjectHandle _placesOf;  // the material whose property places are in _places
  int _places[4] = {-1, -1, -1, -1};
};
