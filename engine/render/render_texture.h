// An off-screen image: a size, a name and a write counter; the pixels, if any, belong to the back end.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class RenderTexture {
 public:
  RenderTexture(std::string name, int width, int height)
      : _name(std::move(name)), _width(width), _height(height) {}
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  const std::string& Name() const { return _name; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  // The back end reallocates its storage when it sees a new size.
  void Resize(int width, int height) {
    _width = width;
    _height = height;
  }

  // Grows on every write into the texture: the render chain uses it to notice an effect that wrote nothing.
  std::uint64_t Version() const { return _version; }
  void MarkWritten() { ++_version; }

  // Opaque to everyone but the back end that created it (a GL texture and framebuffer, say). 64 bits
  // on every target: back ends may pack more than a pointer's worth (wasm pointers are 32 bits).
  std::uint64_t nativeHandle = 0;

 private:
  std::string _name;
  int _width;
  int _height;
  std::uint64_t _version = 0;
};

}  // namespace engine
