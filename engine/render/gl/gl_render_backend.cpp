// The GL back end: render targets behind RenderTexture handles, the scene pass, the blits, the overlays.
#include "engine/render/gl/gl_render_backend.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_blitter.h"
#include "engine/render/gl/gl_bloom.h"
#include "engine/render/gl/gl_overlay.h"
#include "engine/render/gl/gl_pixel_readback.h"
#include "engine/render/gl/gl_render_target.h"
#include "engine/render/gl/gl_scene_pass.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

constexpr std::string_view BLOOM_SHADER = "engine/bloom";
// Shaders the game's own effects use, compiled at start so a broken one is reported at once.
constexpr const char* PRELOADED[] = {"engine/color_correction", "engine/film_noise", "extras/color_split"};
constexpr std::uint64_t PRUNE_INTERVAL = 120;  // frames between sweeps for dead meshes and idle targets
constexpr std::uint64_t IDLE_TARGET_FRAMES = 600;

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

  std::string shaderDir;
  bool preferHdr = true;
  bool framebufferBlits = true;  // plain copies by glBlitFramebuffer, unless the driver refuses the first
  bool framebufferBlitChecked = false;
  GlBlitter blitter;
  GlBloom bloom;
  GlScenePass scene;
  GlRenderTarget::Format format = GlRenderTarget::Format::Rgba8;
  std::vector<Slot> slots;
  GlRenderTarget scratch;   // a copy of a texture blitted onto itself
  GlRenderTarget readback;  // RGBA8 copies for ReadPixels
  std::uint32_t black = 0;  // the source for a texture never drawn
  RenderTexture* screen = nullptr;
  int screenWidth = 1;
  int screenHeight = 1;
  std::uint64_t frame = 0;
  std::vector<GlOverlay*> overlays;
  GlFrameStats stats;
  bool initialized = false;

  Slot* Existing(const RenderTexture& texture) {
    const std::uintptr_t handle = texture.nativeHandle;
    const std::size_t index = static_cast<std::size_t>(handle & 0xffffffffu);
    if (index == 0 || index > slots.size()) return nullptr;
    Slot& s = slots[index - 1];
    const auto generation = static_cast<std::uint32_t>(static_cast<std::uint64_t>(handle) >> 32);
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
      texture.nativeHandle = (static_cast<std::uintptr_t>(s->generation) << 32) | (index + 1);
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

void GlRenderBackend::BeginFrame(RenderTexture& screen) {
  Impl& m = *_impl;
  ++m.frame;
  m.screen = &screen;
  m.screenWidth = std::max(screen.Width(), 1);
  m.screenHeight = std::max(screen.Height(), 1);
  m.stats.drawCalls = 0;
  m.stats.triangles = 0;
  m.stats.culled = 0;
  m.stats.blits = 0;
  if (m.frame % PRUNE_INTERVAL == 0) {
    m.scene.Meshes().Prune();
    m.PruneIdleTargets();
  }
  // Without a camera nothing else reaches the screen this frame; black beats last frame's leftovers.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m.screenWidth, m.screenHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawScene(const Camera& camera, const Scene& scene, RenderTexture& target) {
  Impl& m = *_impl;
  if (!m.initialized) return;
  GlRenderTarget* t = m.TargetFor(target, true);
  if (!t) return;
  t->Bind();
  m.scene.Draw(camera, scene, t->Width(), t->Height());
  const GlScenePass::Stats& s = m.scene.LastStats();
  m.stats.drawCalls += s.drawCalls;
  m.stats.triangles += s.triangles;
  m.stats.culled += s.culled;
  m.stats.meshUploads = m.scene.Meshes().Uploads();
}

void GlRenderBackend::Blit(RenderTexture& source, RenderTexture& destination, const Material* material) {
  Impl& m = *_impl;
  if (!m.initialized) return;
  ++m.stats.blits;

  std::uint32_t sourceTexture = m.black;
  std::uint32_t sourceFramebuffer = 0;  // 0: none (the black texture)
  int sourceWidth = 1, sourceHeight = 1;
  if (Impl::Slot* s = m.Existing(source)) {
    sourceTexture = s->target.Texture();
    sourceFramebuffer = s->target.Framebuffer();
    sourceWidth = s->target.Width();
    sourceHeight = s->target.Height();
    s->lastUsed = m.frame;
  }

  GlDrawTarget target;
  if (&destination == m.screen) {
    target = m.ScreenTarget();
  } else {
    GlRenderTarget* t = m.TargetFor(destination, false);
    if (!t) return;
    target = {t->Framebuffer(), t->Width(), t->Height()};
    // Reading and writing one texture in a pass is undefined: read from a copy instead.
    if (t->Texture() == sourceTexture) {
      m.scratch.Ensure(sourceWidth, sourceHeight, m.format, false);
      m.blitter.Draw({m.scratch.Framebuffer(), m.scratch.Width(), m.scratch.Height()}, m.blitter.Copy(),
                     sourceTexture, sourceWidth, sourceHeight, nullptr);
      sourceTexture = m.scratch.Texture();
      sourceFramebuffer = m.scratch.Framebuffer();
    }
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (!material && sourceFramebuffer != 0 && m.framebufferBlits) {
    // A framebuffer blit copies at about half the cost of a textured pass on a software rasteriser.
    if (!m.framebufferBlitChecked) glGetError();  // forget older errors before the one check
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sourceFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
    const bool sameSize = sourceWidth == target.width && sourceHeight == target.height;
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, target.width, target.height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!m.framebufferBlitChecked && glGetError() != GL_NO_ERROR) {
      Log::Info("GL: framebuffer blits refused; copying with a shader pass instead");
      m.framebufferBlits = false;
      m.blitter.Draw(target, m.blitter.Copy(), sourceTexture, sourceWidth, sourceHeight, nullptr);
    }
    m.framebufferBlitChecked = true;
  } else if (!material) {
    m.blitter.Draw(target, m.blitter.Copy(), sourceTexture, sourceWidth, sourceHeight, nullptr);
  } else if (material->shaderName == BLOOM_SHADER) {
    m.bloom.Apply(m.blitter, sourceTexture, sourceWidth, sourceHeight, target, *material, m.format);
  } else {
    const GlProgram* program = m.blitter.Find(material->shaderName);
    m.blitter.Draw(target, program ? *program : m.blitter.Copy(), sourceTexture, sourceWidth, sourceHeight,
                   material);
  }
}

void GlRenderBackend::EndFrame() {
  Impl& m = *_impl;
  if (m.overlays.empty()) return;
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
  GLuint framebuffer = 0;
  if (&texture == m.screen) {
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

void GlRenderBackend::Finish() { glFinish(); }

bool GlRenderBackend::HdrTargets() const { return _impl->format == GlRenderTarget::Format::Rgba16F; }

const std::string& GlRenderBackend::ShaderDir() const { return _impl->shaderDir; }

const GlFrameStats& GlRenderBackend::LastFrameStats() const { return _impl->stats; }

std::string GlRenderBackend::DriverDescription() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace engine
