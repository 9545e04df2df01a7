// Bloom passes. Each level is half the one above, from a quarter of the source down; on the way up each
// level adds the blurred sum of the levels below it (into a texture of its own: blending half floats is
// slow on software GL), so the top one holds the sum of every level and the composite (drawn by the back
// end) divides by the count.
#include "engine/render/gl/gl_bloom.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/gl/gl_api.h"
#include "engine/render/material.h"

namespace engine {

bool GlBloom::Initialize(GlBlitter& blitter, std::string& error) {
  for (const char* name :
       {"engine/bloom_prefilter", "engine/bloom_down", "engine/bloom_up", "engine/bloom_composite"}) {
    if (!blitter.Preload(name, error)) return false;
  }
  _prefilter = blitter.Find("engine/bloom_prefilter");
  _down = blitter.Find("engine/bloom_down");
  _up = blitter.Find("engine/bloom_up");
  _composite = blitter.Find("engine/bloom_composite");
  return _prefilter && _down && _up && _composite;
}

void GlBloom::StartWarmUp() { _warmStep = 0; }

void GlBloom::AdvanceWarmUp() {
  if (_warmStep < WARM_STEPS) ++_warmStep;
}

std::uint32_t GlBloom::DarkGlow(GlRenderTarget::Format format) {
  // Not a power of two on either side, as the levels are not: the driver builds one program for both.
  constexpr int SIZE = 3;
  if (!_dark.Ensure(SIZE, SIZE, format, false)) return 0;
  _dark.Bind();  // cleared each time: a few frames of nine pixels, whatever Ensure had to remake
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return _dark.Texture();
}

bool GlBloom::Prepare(const GlBlitter& blitter, std::uint32_t sourceTexture, int sourceWidth,
                      int sourceHeight, const Material& material, GlRenderTarget::Format format, Glow& glow) {
  if (!_prefilter) return false;
  const float iterations =
      material.HasProperty("_BlurIterations") ? material.GetFloat("_BlurIterations") : 2.0f;
  const int wanted = std::clamp(static_cast<int>(std::lround(iterations)) + 2, 2, MAX_LEVELS);

  // Level sizes: half the source, then half again while there is something to halve.
  std::array<std::pair<int, int>, MAX_LEVELS> sizes{};
  int levels = 0;
  int w = std::max(sourceWidth / 2, 1);
  int h = std::max(sourceHeight / 2, 1);
  while (levels < wanted && (levels < 1 || (w >= 2 && h >= 2))) {
    if (levels > 0) {
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
    }
    sizes[static_cast<std::size_t>(levels++)] = {w, h};
  }
  _levelsUsed = levels;
  // The half-size level is the costliest of all (as many pixels as every other level and pass together),
  // and at the top of the sum it is nearly the quarter-size level blown up: the chain starts at quarter
  // size and counts that level twice instead. Only an image too small for a quarter keeps it.
  const int first = levels > 1 ? 1 : 0;
  if (first == 1) _levels[0].Release();
  for (int i = first; i < levels; ++i) {
    const auto [levelWidth, levelHeight] = sizes[static_cast<std::size_t>(i)];
    _levels[static_cast<std::size_t>(i)].Ensure(levelWidth, levelHeight, format, false);
  }

  const auto target = [this](int i) {
    const GlRenderTarget& t = _levels[static_cast<std::size_t>(i)];
    return GlDrawTarget{t.Framebuffer(), t.Width(), t.Height()};
  };
  const int passes = std::min(_warmStep, CHAIN_PASSES);
  if (passes < CHAIN_PASSES) {
    // Warming up: the kinds of pass reached so far are drawn for real, only to build their programs.
    glow.texture = DarkGlow(format);
    glow.scale = 0.0f;
    if (passes == 0) return glow.texture != 0;
  }
  const GlBlitter::Override tapOffset[] = {{"_TapOffset", Vector4(first == 1 ? 1.0f : 0.0f)}};
  blitter.Draw(target(first), *_prefilter, sourceTexture, sourceWidth, sourceHeight, &material, tapOffset);
  for (int i = first + 1; i < levels && passes > 1; ++i) {
    const GlRenderTarget& from = _levels[static_cast<std::size_t>(i - 1)];
    blitter.Draw(target(i), *_down, from.Texture(), from.Width(), from.Height(), &material);
  }
  // The smallest level is its own "up" image; each larger one adds the blow-up of the one below.
  const GlRenderTarget* below = &_levels[static_cast<std::size_t>(levels - 1)];
  float topWeight = first == 1 ? 2.0f : 1.0f;
  if (passes < CHAIN_PASSES) return glow.texture != 0;
  for (int i = levels - 2; i >= first; --i) {
    GlRenderTarget& up = _ups[static_cast<std::size_t>(i)];
    const GlRenderTarget& base = _levels[static_cast<std::size_t>(i)];
    up.Ensure(base.Width(), base.Height(), format, false);
    const GlBlitter::TextureInput baseInput[] = {{"_BaseTex", base.Texture()}};
    const GlBlitter::Override baseWeight[] = {{"_BaseWeight", Vector4(i == first ? topWeight : 1.0f)}};
    blitter.Draw({up.Framebuffer(), up.Width(), up.Height()}, *_up, below->Texture(), below->Width(),
                 below->Height(), &material, baseWeight, baseInput);
    below = &up;
  }
  if (levels - 1 > first) topWeight = 1.0f;  // the up pass has counted it already
  glow.texture = below->Texture();
  glow.scale = topWeight / static_cast<float>(levels);
  if (_warmStep < WARM_STEPS) {
    glow.scale *= static_cast<float>(_warmStep - CHAIN_PASSES + 1) / static_cast<float>(FADE_IN_STEPS + 1);
  }
  return true;
}

}  // namespace engine
