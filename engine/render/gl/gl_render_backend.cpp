// The GL back end: render targets behind RenderTexture handles, the scene pass, the blits, the overlays.
// Image-effect passes are held back until something needs them, so a colour correction can join the
// bloom's composite and the chain's last pass can draw straight into the screen instead of being copied.
#include "engine/render/gl/gl_render_backend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_blitter.h"
#include "engine/render/gl/gl_bloom.h"
#include "engine/render/gl/gl_overlay.h"
#include "engine/render/gl/gl_pass_timer.h"
#include "engine/render/gl/gl_pixel_readback.h"
#include "engine/render/gl/gl_render_target.h"
#include "engine/render/gl/gl_scene_pass.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

constexpr std::string_view BLOOM_SHADER = "engine/bloom";
constexpr std::string_view COLOR_CORRECTION_SHADER = "engine/color_correction";
// Shaders the game's own effects use, compiled at start so a broken one is reported at once.
constexpr const char* PRELOADED[] = {"engine/color_correction", "engine/film_noise", "extras/color_split"};
constexpr std::uint64_t PRUNE_INTERVAL = 120;  // frames between sweeps for dead meshes and idle targets
constexpr std::uint64_t IDLE_TARGET_FRAMES = 600;
// From this share of the screen's pixels up (a render scale of about 0.7), a stretched bloom composite costs
// less drawn over the screen, reading its images with linear filtering, than drawn at its own size and
// copied (measured on software GL: the copy's stretch costs about as much as the composite).
constexpr float STRETCHED_COMPOSITE_SHARE = 0.5f;

bool HasExtension(std::string_view name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (ext && name == ext) return true;
  }
  return false;
}

}  // namespace

struct GlRenderBackend::Impl {
  // A target behind a RenderTexture: its nativeHandle holds (generation << 32) | (slot + 1), so a
  // texture whose slot was freed or reused is noticed and given a fresh one.
  struct Slot {
    GlRenderTarget target;
    const RenderTexture* owner = nullptr;
    std::uint32_t generation = 0;
    std::uint64_t lastUsed = 0;
  };

  // A full-screen pass held back: its program, inputs and uniform values as they were at the blit.
  struct Deferred {
    static constexpr std::size_t MAX_VALUES = 16;
    const GlProgram* program = nullptr;
    std::uint32_t source = 0;
    int sourceWidth = 1;
    int sourceHeight = 1;
    std::uint32_t glow = 0;                      // the bloom's _BloomTex, for a composite
    const RenderTexture* destination = nullptr;  // the screen, or a texture with a slot
    bool composite = false;                      // a bloom composite, which a colour correction may join
    bool graded = false;                         // a colour correction has joined it
    std::size_t valueCount = 0;
    std::array<std::string, MAX_VALUES> names;  // kept from frame to frame, so refills do not allocate
    std::array<Vector4, MAX_VALUES> values{};

    bool Set(std::string_view name, const Vector4& value) {
      for (std::size_t i = 0; i < valueCount; ++i) {
        if (names[i] == name) {
          values[i] = value;
          return true;
        }
      }
      if (valueCount == MAX_VALUES) return false;
      names[valueCount].assign(name);
      values[valueCount++] = value;
      return true;
    }
    void CopyFrom(const Deferred& other) {
      program = other.program;
      source = other.source;
      sourceWidth = other.sourceWidth;
      sourceHeight = other.sourceHeight;
      glow = other.glow;
      destination = other.destination;
      composite = other.composite;
      graded = other.graded;
      valueCount = other.valueCount;
      for (std::size_t i = 0; i < valueCount; ++i) {
        names[i].assign(other.names[i]);
        values[i] = other.values[i];
      }
    }
  };
  static constexpr std::size_t MAX_DEFERRED = 4;

  std::string shaderDir;
  bool preferHdr = true;
  bool framebufferBlits = true;  // plain copies by glBlitFramebuffer, unless the driver refuses the first
  std::uint64_t framebufferCopies = 0;  // made so far; with the blitter's draws, the passes of a frame
  std::uint64_t passesBefore = 0;       // both counts at the frame's start
  bool framebufferBlitChecked = false;
  GlBlitter blitter;
  GlBloom bloom;
  GlScenePass scene;
  GlRenderTarget::Format format = GlRenderTarget::Format::Rgba8;
  std::vector<Slot> slots;
  GlRenderTarget scratch;  // a copy of a texture blitted onto itself
  GlRenderTarget spare;    // takes a held-back pass that writes a texture it reads, then swaps in
  std::array<Deferred, MAX_DEFERRED> deferred;
  std::size_t deferredCount = 0;
  GlRenderTarget readback;  // RGBA8 copies for ReadPixels
  std::uint32_t black = 0;  // the source for a texture never drawn
  RenderTexture* screen = nullptr;
  int screenWidth = 1;
  int screenHeight = 1;
  bool screenDrawn = false;  // a blit into the screen this frame (each covers all of it)
  std::uint64_t frame = 0;
  std::vector<GlOverlay*> overlays;
  GlFrameStats stats;
  bool initialized = false;
  bool timePasses = false;
  bool warmingUp = false;
  std::uint64_t warmUpFrom = 0;  // the frame before the warm-up's first

  Slot* Existing(const RenderTexture& texture) {
    const std::uint64_t handle = texture.nativeHandle;
    const std::size_t index = static_cast<std::size_t>(handle & 0xffffffffu);
    if (index == 0 || index > slots.size()) return nullptr;
    Slot& s = slots[index - 1];
    const auto generation = static_cast<std::uint32_t>(handle >> 32);
    if (s.owner != &texture || s.generation != generation || !s.target.Valid()) return nullptr;
    return &s;
  }

  GlRenderTarget* TargetFor(RenderTexture& texture, bool depth) {
    Slot* s = Existing(texture);
    if (!s) {
      std::size_t index = 0;
      while (index < slots.size() && slots[index].owner) ++index;
      if (index == slots.size()) slots.emplace_back();
      s = &slots[index];
      s->owner = &texture;
      ++s->generation;
      texture.nativeHandle = (static_cast<std::uint64_t>(s->generation) << 32) | (index + 1);
    }
    s->lastUsed = frame;
    if (!s->target.Ensure(texture.Width(), texture.Height(), format, depth)) {
      Log::Error("GL: the off-screen target for " + texture.Name() + " is incomplete");
      return nullptr;
    }
    return &s->target;
  }

  void PruneIdleTargets() {
    for (Slot& s : slots) {
      if (s.owner && frame - s.lastUsed > IDLE_TARGET_FRAMES) {
        s.target.Release();
        s.owner = nullptr;
      }
    }
  }

  GlDrawTarget ScreenTarget() const { return {0, screenWidth, screenHeight}; }

  // Black, when no camera drew the screen this frame: better than last frame's leftovers. Not done up
  // front: every blit into the screen covers it, and on software GL a clear is a pass of its own.
  void ClearUndrawnScreen() {
    if (screenDrawn) return;
    screenDrawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Whether a copy of the held pass's image may be drawn by that pass itself: when the copy would be one to
  // one (the destination is the source's size) into the screen or into a texture with a target. A smaller
  // image (a render scale below 1) is drawn at its own size and stretched over the screen by the copy:
  // the pass then shades only the image's pixels. A bloom's composite is linear in its two images, so
  // reading them stretched gives the picture that stretching its result would; once the image has at
  // least STRETCHED_COMPOSITE_SHARE of the screen's pixels, it draws the screen itself, sparing the copy.
  bool CopyCanJoin(const Deferred& last, const RenderTexture& source, RenderTexture& destination,
                   bool toScreen) {
    if (toScreen) {
      if (source.Width() == screenWidth && source.Height() == screenHeight) return true;
      const float share = static_cast<float>(source.Width()) * static_cast<float>(source.Height()) /
                          (static_cast<float>(screenWidth) * static_cast<float>(screenHeight));
      return last.composite && share >= STRETCHED_COMPOSITE_SHARE;
    }
    if (destination.Width() != source.Width() || destination.Height() != source.Height()) return false;
    return TargetFor(destination, false) != nullptr;
  }

  Deferred* Last() { return deferredCount ? &deferred[deferredCount - 1] : nullptr; }

  // A slot for a new held-back pass; null when the queue is full (the caller draws at once).
  Deferred* Push() { return deferredCount < MAX_DEFERRED ? &deferred[deferredCount++] : nullptr; }

  void DrawDeferred(const Deferred& d) {
    std::array<GlBlitter::Override, Deferred::MAX_VALUES> overrides{};
    for (std::size_t i = 0; i < d.valueCount; ++i) overrides[i] = {d.names[i].c_str(), d.values[i]};
    const std::span<const GlBlitter::Override> values(overrides.data(), d.valueCount);
    const GlBlitter::TextureInput glow[] = {{"_BloomTex", d.glow}};
    const std::span<const GlBlitter::TextureInput> textures =
        d.glow ? std::span<const GlBlitter::TextureInput>(glow) : std::span<const GlBlitter::TextureInput>();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (d.destination == screen) {
      blitter.Draw(ScreenTarget(), *d.program, d.source, d.sourceWidth, d.sourceHeight, nullptr, values,
                   textures);
      return;
    }
    Slot* s = Existing(*d.destination);
    if (!s) return;  // its target went away (pruned); nothing to draw into
    GlRenderTarget& t = s->target;
    if (t.Texture() != d.source && t.Texture() != d.glow) {
      blitter.Draw({t.Framebuffer(), t.Width(), t.Height()}, *d.program, d.source, d.sourceWidth,
                   d.sourceHeight, nullptr, values, textures);
      return;
    }
    // Reading and writing one texture in a pass is undefined: draw into the spare and trade places.
    if (!spare.Ensure(t.Width(), t.Height(), format, t.HasDepth())) return;
    blitter.Draw({spare.Framebuffer(), spare.Width(), spare.Height()}, *d.program, d.source, d.sourceWidth,
                 d.sourceHeight, nullptr, values, textures);
    std::swap(t, spare);
  }

  // What a blit reads: a drawn texture, or the black one for a texture never drawn.
  struct Source {
    std::uint32_t texture = 0;
    std::uint32_t framebuffer = 0;  // 0: none (the black texture)
    int width = 1;
    int height = 1;
  };

  // Passes that join the one held back for source instead of reading what it would have drawn.
  bool JoinHeldBack(const RenderTexture& source, RenderTexture& destination, const Material* material,
                    bool toScreen) {
    Deferred* last = Last();
    if (!last || last->destination != &source) return false;
    if (!material) return JoinCopy(*last, source, destination, toScreen);
    if (material->shaderName == COLOR_CORRECTION_SHADER) {
      return JoinColorCorrection(*last, destination, *material, toScreen);
    }
    return false;
  }

  // A copy of the held pass's image: the pass draws the copy's destination itself (the chain's last pass
  // draws the screen); its own texture is drawn only if read.
  bool JoinCopy(const Deferred& last, const RenderTexture& source, RenderTexture& destination,
                bool toScreen) {
    if (!CopyCanJoin(last, source, destination, toScreen)) return false;
    Deferred* d = Push();
    if (!d) return false;
    d->CopyFrom(last);
    d->destination = &destination;
    return true;
  }

  // A colour correction right after a bloom: the bloom's composite applies the saturation too.
  bool JoinColorCorrection(const Deferred& last, RenderTexture& destination, const Material& material,
                           bool toScreen) {
    if (!last.composite || last.graded || toScreen) return false;
    Slot* target = Existing(destination);
    if (!target || target->target.Width() != destination.Width() ||
        target->target.Height() != destination.Height()) {
      return false;
    }
    Deferred* d = Push();
    if (!d) return false;
    d->CopyFrom(last);
    d->destination = &destination;
    d->graded = true;
    d->Set("_Saturation", Vector4(material.GetFloat("_Saturation"), 0, 0, 0));
    target->lastUsed = frame;
    return true;
  }

  Source SourceOf(const RenderTexture& texture) {
    Source from{black, 0, 1, 1};
    if (Slot* s = Existing(texture)) {
      from = {s->target.Texture(), s->target.Framebuffer(), s->target.Width(), s->target.Height()};
      s->lastUsed = frame;
    }
    return from;
  }

  // Where a blit draws; false when the destination has no target. A copy onto the texture it reads
  // reads a scratch copy instead (reading and writing one texture in a pass is undefined; held-back
  // passes trade places with the spare target instead).
  bool TargetOf(RenderTexture& destination, bool toScreen, bool copy, Source& from, GlDrawTarget& target) {
    if (toScreen) {
      target = ScreenTarget();
      return true;
    }
    GlRenderTarget* t = TargetFor(destination, false);
    if (!t) return false;
    target = {t->Framebuffer(), t->Width(), t->Height()};
    if (copy && t->Texture() == from.texture) {
      scratch.Ensure(from.width, from.height, format, false);
      blitter.Draw({scratch.Framebuffer(), scratch.Width(), scratch.Height()}, blitter.Copy(), from.texture,
                   from.width, from.height, nullptr);
      from.texture = scratch.Texture();
      from.framebuffer = scratch.Framebuffer();
    }
    return true;
  }

  // A plain copy, stretched with linear filtering when the sizes differ. A framebuffer blit copies at
  // about half the cost of a textured pass on a software rasteriser; a driver that refuses the first
  // gets shader copies from then on.
  void Copy(const Source& from, const GlDrawTarget& target) {
    if (from.framebuffer == 0 || !framebufferBlits) {
      blitter.Draw(target, blitter.Copy(), from.texture, from.width, from.height, nullptr);
      return;
    }
    if (!framebufferBlitChecked) glGetError();  // forget older errors before the one check
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    const bool sameSize = from.width == target.width && from.height == target.height;
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!framebufferBlitChecked && glGetError() != GL_NO_ERROR) {
      Log::Info("GL: framebuffer blits refused; copying with a shader pass instead");
      framebufferBlits = false;
      blitter.Draw(target, blitter.Copy(), from.texture, from.width, from.height, nullptr);
    } else {
      ++framebufferCopies;
    }
    framebufferBlitChecked = true;
  }

  // A held-back pass reading from and drawing into destination (the queue is empty after a flush).
  Deferred& Hold(const GlProgram& program, const Source& from, RenderTexture& destination) {
    Deferred& d = deferred[deferredCount++];
    d.program = &program;
    d.source = from.texture;
    d.sourceWidth = from.width;
    d.sourceHeight = from.height;
    d.destination = &destination;
    d.glow = 0;
    d.composite = false;
    d.graded = false;
    d.valueCount = 0;
    return d;
  }

  // The bloom's small passes now; its composite is held back, so a colour correction can join it.
  void HoldBackBloom(const Material& material, const Source& from, const GlDrawTarget& target,
                     RenderTexture& destination) {
    GlBloom::Glow glow;
    if (!bloom.Prepare(blitter, from.texture, from.width, from.height, material, format, glow)) {
      blitter.Draw(target, blitter.Copy(), from.texture, from.width, from.height, nullptr);
      return;
    }
    Deferred& d = Hold(*bloom.CompositeProgram(), from, destination);
    d.Set("_Intensity", Vector4(material.GetFloat("_Intensity"), 0, 0, 0));
    d.Set("_BloomScale", Vector4(glow.scale, 0, 0, 0));
    d.Set("_Saturation", Vector4(1.0f, 0, 0, 0));
    d.glow = glow.texture;
    d.composite = true;
  }

  // Any other material pass, held back with the material's values as they are now; a material with more
  // values than a held-back pass keeps is drawn at once. A shader that cannot be loaded copies.
  void HoldBackMaterial(const Material& material, const Source& from, const GlDrawTarget& target,
                        RenderTexture& destination) {
    const GlProgram* found = blitter.Find(material.shaderName);
    const GlProgram& program = found ? *found : blitter.Copy();
    Deferred& d = Hold(program, from, destination);
    for (const MaterialProperty& p : material.Properties()) {
      if (!d.Set(p.name, p.value)) {
        --deferredCount;
        blitter.Draw(target, program, from.texture, from.width, from.height, &material);
        return;
      }
    }
  }

  // The overlays drawn with every pixel scissored away, before the held-back passes (the warm-up's first
  // frame): software GL builds a program at its first draw, on this thread, and the scene just drawn is
  // rasterised meanwhile by the driver's worker threads, for which the passes that read it would
  // otherwise wait with this thread idle. Nothing reaches the screen: the overlays are drawn for real
  // after the passes, by the same programs in the same state, now built.
  void DrawOverlaysScissoredAway() {
    for (GlOverlay* overlay : overlays) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, screenWidth, screenHeight);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glDisable(GL_BLEND);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 0, 0);
      overlay->DrawOverlay(screenWidth, screenHeight);
      glDisable(GL_SCISSOR_TEST);
    }
  }

  // Draws every held-back pass, in order. Held-back passes never read one another's destinations
  // (anything that would flushes first), so their inputs are intact.
  void Flush() {
    for (std::size_t i = 0; i < deferredCount; ++i) DrawDeferred(deferred[i]);
    deferredCount = 0;
  }
};

GlRenderBackend::GlRenderBackend(std::string shaderDir, bool preferHdr) : _impl(std::make_unique<Impl>()) {
  _impl->shaderDir = std::move(shaderDir);
  _impl->preferHdr = preferHdr;
  _impl->slots.reserve(16);
  _impl->overlays.reserve(4);
}

GlRenderBackend::~GlRenderBackend() {
  if (_impl->black) glDeleteTextures(1, &_impl->black);
}

bool GlRenderBackend::Initialize(std::string& error) {
  Impl& m = *_impl;
  if (!m.blitter.Initialize(m.shaderDir, error)) return false;
  for (const char* name : PRELOADED) {
    if (!m.blitter.Preload(name, error)) return false;
  }
  if (!m.bloom.Initialize(m.blitter, error)) return false;
  if (!m.scene.Initialize(m.shaderDir, error)) return false;

  // Half floats keep the bloom's bright parts above 1; rendering into them needs an extension in ES 3.0.
  if (HasExtension("GL_EXT_color_buffer_half_float") || HasExtension("GL_EXT_color_buffer_float")) {
    GlRenderTarget probe;
    if (m.preferHdr && probe.Ensure(4, 4, GlRenderTarget::Format::Rgba16F, true)) {
      m.format = GlRenderTarget::Format::Rgba16F;
    }
  }
  glGenTextures(1, &m.black);
  glBindTexture(GL_TEXTURE_2D, m.black);
  const std::uint8_t pixel[4] = {0, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  m.initialized = true;
  return true;
}

void GlRenderBackend::WarmUpOverFirstFrames() {
  Impl& m = *_impl;
  m.warmingUp = true;
  m.warmUpFrom = m.frame;
  m.scene.DeferPlainLit(true);
  m.bloom.StartWarmUp();
}

void GlRenderBackend::BeginFrame(RenderTexture& screen) {
  Impl& m = *_impl;
  m.Flush();  // nothing should be left over, but a pass held back belongs to the frame that made it
  ++m.frame;
  if (m.warmingUp) {
    // One program more a frame: the second frame brings in the plain lit build, the later ones the bloom's.
    const std::uint64_t warmFrame = m.frame - m.warmUpFrom;
    if (warmFrame == 2) m.scene.DeferPlainLit(false);
    if (warmFrame > 2) m.bloom.AdvanceWarmUp();
    m.warmingUp = warmFrame <= 2 || m.bloom.WarmingUp();
  }
  m.screen = &screen;
  m.screenWidth = std::max(screen.Width(), 1);
  m.screenHeight = std::max(screen.Height(), 1);
  m.stats.drawCalls = 0;
  m.stats.triangles = 0;
  m.stats.culled = 0;
  m.stats.blits = 0;
  m.stats.passes = 0;
  m.passesBefore = m.blitter.Draws() + m.framebufferCopies;
  m.stats.sceneNs = m.stats.effectsNs = m.stats.screenNs = m.stats.overlayNs = 0;
  m.stats.sceneOpaqueNs = m.stats.sceneWaterNs = m.stats.sceneSkyNs = 0;
  if (m.frame % PRUNE_INTERVAL == 0) {
    m.scene.Meshes().Prune();
    m.PruneIdleTargets();
  }
  m.screenDrawn = false;
}

void GlRenderBackend::DrawScene(const Camera& camera, const Scene& scene, RenderTexture& target) {
  Impl& m = *_impl;
  if (!m.initialized) return;
  m.Flush();
  GlRenderTarget* t = m.TargetFor(target, true);
  if (!t) return;
  const GlPassTimer timer(m.timePasses, m.stats.sceneNs);
  t->Bind();
  m.scene.Draw(camera, scene, t->Width(), t->Height());
  const GlScenePass::Stats& s = m.scene.LastStats();
  m.stats.drawCalls += s.drawCalls;
  m.stats.triangles += s.triangles;
  m.stats.culled += s.culled;
  m.stats.sceneOpaqueNs += s.opaqueNs;
  m.stats.sceneWaterNs += s.waterNs;
  m.stats.sceneSkyNs += s.skyNs;
  m.stats.meshUploads = m.scene.Meshes().Uploads();
}

void GlRenderBackend::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
  Impl& m = *_impl;
  if (!m.initialized) return;
  ++m.stats.blits;
  const bool toScreen = &destination == m.screen;
  m.screenDrawn = m.screenDrawn || toScreen;
  const GlPassTimer timer(m.timePasses, toScreen ? m.stats.screenNs : m.stats.effectsNs);

  // A pass that its shader's owner says changes nothing is the copy it amounts to.
  if (material && Shader::PassesThrough(*material)) material = nullptr;
  if (m.JoinHeldBack(source, destination, material, toScreen)) return;
  m.Flush();

  Impl::Source from = m.SourceOf(source);
  GlDrawTarget target;
  if (!m.TargetOf(destination, toScreen, material == nullptr, from, target)) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (!material) {
    m.Copy(from, target);
  } else if (material->shaderName == BLOOM_SHADER) {
    m.HoldBackBloom(*material, from, target, destination);
  } else {
    m.HoldBackMaterial(*material, from, target, destination);
  }
}

void GlRenderBackend::Discard(RenderTexture& texture) {
  Impl& m = *_impl;
  // Held-back passes never read each other's destinations, so one drawing only into this texture can go.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m.deferredCount; ++i) {
    if (m.deferred[i].destination == &texture) continue;
    if (kept != i) std::swap(m.deferred[kept], m.deferred[i]);
    ++kept;
  }
  m.deferredCount = kept;
}

void GlRenderBackend::EndFrame() {
  Impl& m = *_impl;
  if (m.warmingUp && m.frame - m.warmUpFrom == 1) {
    const GlPassTimer timer(m.timePasses, m.stats.overlayNs);
    m.DrawOverlaysScissoredAway();
  }
  {
    const GlPassTimer timer(m.timePasses, m.stats.screenNs);
    m.Flush();
    m.ClearUndrawnScreen();
  }
  m.stats.passes = static_cast<int>(m.blitter.Draws() + m.framebufferCopies - m.passesBefore);
  m.blitter.EndPasses();
  if (m.overlays.empty()) return;
  const GlPassTimer timer(m.timePasses, m.stats.overlayNs);
  for (GlOverlay* overlay : m.overlays) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m.screenWidth, m.screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    overlay->DrawOverlay(m.screenWidth, m.screenHeight);
  }
  glUseProgram(0);
  glBindVertexArray(0);
}

void GlRenderBackend::AddOverlay(GlOverlay* overlay) {
  if (overlay &&
      std::find(_impl->overlays.begin(), _impl->overlays.end(), overlay) == _impl->overlays.end()) {
    _impl->overlays.push_back(overlay);
  }
}

void GlRenderBackend::RemoveOverlay(GlOverlay* overlay) { std::erase(_impl->overlays, overlay); }

bool GlRenderBackend::ReadPixels(const RenderTexture& texture, std::vector<std::uint8_t>& rgba, int& width,
                                 int& height) {
  Impl& m = *_impl;
  m.Flush();
  GLuint framebuffer = 0;
  if (&texture == m.screen) {
    m.ClearUndrawnScreen();
    width = m.screenWidth;
    height = m.screenHeight;
  } else {
    Impl::Slot* s = m.Existing(texture);
    if (!s) return false;
    width = s->target.Width();
    height = s->target.Height();
    // Half-float targets are read through an 8-bit copy, the one read format every driver takes.
    m.readback.Ensure(width, height, GlRenderTarget::Format::Rgba8, false);
    glDisable(GL_BLEND);
    m.blitter.Draw({m.readback.Framebuffer(), width, height}, m.blitter.Copy(), s->target.Texture(), width,
                   height, nullptr);
    framebuffer = m.readback.Framebuffer();
  }
  GlPixelReadback::ReadTopRowFirst(framebuffer, width, height, rgba);
  return true;
}

void GlRenderBackend::Finish() {
  _impl->Flush();
  glFinish();
}

void GlRenderBackend::TimePasses(bool on) { _impl->timePasses = on; }

void GlRenderBackend::TimeSceneParts(bool on) { _impl->scene.TimeParts(on); }

bool GlRenderBackend::HdrTargets() const { return _impl->format == GlRenderTarget::Format::Rgba16F; }

const std::string& GlRenderBackend::ShaderDir() const { return _impl->shaderDir; }

const GlFrameStats& GlRenderBackend::LastFrameStats() const { return _impl->stats; }

std::string GlRenderBackend::DriverDescription() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace engine
