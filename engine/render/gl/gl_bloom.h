// The "engine/bloom" material: threshold at half size, a chain of downsamples, upsamples adding each level
// back, composite.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/render/gl/gl_blitter.h"
#include "engine/render/gl/gl_render_target.h"

namespace engine {

class Material;

class GlBloom {
 public:
  static constexpr int MAX_LEVELS = 8;

  // Loads the four bloom shaders through the blitter.
  bool Initialize(GlBlitter& blitter, std::string& error);

  // source (its texture and size) into destination through the material's "_Threshold",
  // "_Intensity", "_BlurSize" and "_BlurIterations" (levels = iterations + 2, fewer on tiny images).
  void Apply(const GlBlitter& blitter, std::uint32_t sourceTexture, int sourceWidth, int sourceHeight,
             const GlDrawTarget& destination, const Material& material, GlRenderTarget::Format format);

  int LevelsUsed() const { return _levelsUsed; }

 private:
  std::array<GlRenderTarget, MAX_LEVELS> _levels;  // downsampled: level 0 is half the source
  std::array<GlRenderTarget, MAX_LEVELS> _ups;     // level i plus everything below it, blurred up
  const GlProgram* _prefilter = nullptr;
  const GlProgram* _down = nullptr;
  const GlProgram* _up = nullptr;
  const GlProgram* _composite = nullptr;
  int _levelsUsed = 0;
};

}  // namespace engine
