// Render-target allocation: linear-filtered, edge-clamped colour plus an optional 24-bit depth buffer.
#include "engine/render/gl/gl_render_target.h"

#include <utility>

#include "engine/render/gl/gl_api.h"

namespace engine {

// Owns the GL names of a colour texture, its framebuffer and an optional depth renderbuffer, and
// rebuilds them together when a request no longer fits. Ensure creates them and Release deletes
// them; destruction and move assignment go through Release, so the GL context must still be
// current then. A name of zero means nothing is held.
GlRenderTarget::~GlRenderTarget() { Release(); }

// The members start at zero, so the assignment's Release finds nothing to delete.
GlRenderTarget::GlRenderTarget(GlRenderTarget&& other) noexcept { *this = std::move(other); }

GlRenderTarget& GlRenderTarget::operator=(GlRenderTarget&& other) noexcept {
  if (this != &other) {
    Release();
    // This side holds zeros after Release, so the swaps leave other empty and its destructor
    // deletes nothing.
    std::swap(_texture, other._texture);
    std::swap(_framebuffer, other._framebuffer);
    std::swap(_depth, other._depth);
    std::swap(_width, other._width);
    std::swap(_height, other._height);
    std::swap(_format, other._format);
  }
  return *this;
}

void GlRenderTarget::Release() {
  if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
  if (_texture) glDeleteTextures(1, &_texture);
  if (_depth) glDeleteRenderbuffers(1, &_depth);
  _framebuffer = _texture = _depth = 0;
  _width = _height = 0;
}

bool GlRenderTarget::Ensure(int width, int height, Format format, bool depth) {
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  // A target with depth also serves a request without it; only the reverse reallocates.
  if (Valid() && width == _width && height == _height && format == _format && (!depth || _depth != 0))
    return true;
  // Read before Release zeroes _depth, so a resize asked for without depth keeps the buffer.
  const bool keepDepth = depth || _depth != 0;
  Release();
  _width = width;
  _height = height;
  _format = format;

  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  if (format == Format::Rgba16F) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenFramebuffers(1, &_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
  if (keepDepth) {
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Zeroing everything makes the next Ensure try again.
  if (!complete) Release();
  return complete;
}

void GlRenderTarget::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glViewport(0, 0, _width, _height);
}

}  // namespace engine
