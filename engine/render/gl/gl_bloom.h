// The "engine/bloom" material: threshold at quarter size, a chain of downsamples, upsamples adding each
// level back; the back end draws the composite, so a colour correction after it can share that pass.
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

  // What the last step needs: the summed glow, and the factor that averages its levels.
  struct Glow {
    std::uint32_t texture = 0;
    float scale = 1.0f;
  };

  // Every step but the last: source (its texture and size) through the material's "_Threshold",
  // "_BlurSize" and "_BlurIterations" (levels = iterations + 2, fewer on tiny images). False when the
  // shaders are missing (the image is then copied as it is).
  bool Prepare(const GlBlitter& blitter, std::uint32_t sourceTexture, int sourceWidth, int sourceHeight,
               const Material& material, GlRenderTarget::Format format, Glow& glow);
  // The last step: source plus glow times "_Intensity", with "_Saturation" applied to the sum (1 when
  // no colour correction joins it).
  const GlProgram* CompositeProgram() const { return _composite; }

  int LevelsUsed() const { return _levelsUsed; }

  // A cold start on software GL compiles each program at its first draw (50-90 ms apiece), so the chain's
  // programs can be brought in one step at a time: from StartWarmUp the composite reads a black glow
  // (the image as it is, but the program the composite needs is built from the first frame), each
  // AdvanceWarmUp (one a frame) draws one more kind of pass for real with its result unused, and once
  // all are drawn the glow fades in over FADE_IN_STEPS further steps.
  static constexpr int FADE_IN_STEPS = 8;
  void StartWarmUp();
  void AdvanceWarmUp();
  bool WarmingUp() const { return _warmStep < WARM_STEPS; }

 private:
  static constexpr int CHAIN_PASSES = 3;  // prefilter, down, up
  static constexpr int WARM_STEPS = CHAIN_PASSES + FADE_IN_STEPS;

  // The glow while the chain is incomplete: black, in the targets' format (so the composite's program
  // is built for the texture it will read later).
  std::uint32_t DarkGlow(GlRenderTarget::Format format);

  // Downsampled: level i is 2^-(i+1) of the source; level 0 is drawn only for an image too small for a
  // quarter (the others stand in for it).
  std::array<GlRenderTarget, MAX_LEVELS> _levels;
  std::array<GlRenderTarget, MAX_LEVELS> _ups;  // level i plus everything below it, blurred up
  const GlProgram* _prefilter = nullptr;
  const GlProgram* _down = nullptr;
  const GlProgram* _up = nullptr;
  const GlProgram* _composite = nullptr;
  int _levelsUsed = 0;
  int _warmStep = WARM_STEPS;  // kinds of chain pass drawn, then fade-in steps taken
  GlRenderTarget _dark;
};

}  // namespace engine
