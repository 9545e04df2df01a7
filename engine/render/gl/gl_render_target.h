// An off-screen colour texture with its framebuffer, and a depth buffer when the scene is drawn into it.
#pragma once

#include <cstdint>

namespace engine {

class GlRenderTarget {
 public:
  enum class Format { Rgba8, Rgba16F };

  GlRenderTarget() = default;
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;
  GlRenderTarget(GlRenderTarget&& other) noexcept;
  GlRenderTarget& operator=(GlRenderTarget&& other) noexcept;

  // (Re)allocates when the size, format or depth need changed; false if the framebuffer is incomplete.
  bool Ensure(int width, int height, Format format, bool depth);
  void Release();

  bool Valid() const { return _framebuffer != 0; }
  void Bind() const;  // as the draw framebuffer, with a viewport covering it
  std::uint32_t Texture() const { return _texture; }
  std::uint32_t Framebuffer() const { return _framebuffer; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  bool HasDepth() const { return _depth != 0; }

 private:
  std::uint32_t _texture = 0;
  std::uint32_t _framebuffer = 0;
  std::uint32_t _depth = 0;
  int _width = 0;
  int _height = 0;
  Format _format = Format::Rgba8;
};

}  // namespace engine
