// Reads a framebuffer's RGBA8 pixels with the top row first, as images are stored.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class GlPixelReadback {
 public:
  // framebuffer 0 is the window. rgba is resized to width × height × 4.
  static void ReadTopRowFirst(unsigned framebuffer, int width, int height, std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
