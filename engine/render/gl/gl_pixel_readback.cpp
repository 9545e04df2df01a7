// Framebuffer read-back with the row flip GL needs (it reads the bottom row first).
#include "engine/render/gl/gl_pixel_readback.h"

#include <cstring>

#include "engine/render/gl/gl_api.h"

namespace engine {

// Reads the framebuffer in one call, then mirrors the rows in place through a one-row buffer. It
// leaves framebuffer 0 bound.
void GlPixelReadback::ReadTopRowFirst(unsigned framebuffer, int width, int height,
                                      std::vector<std::uint8_t>& rgba) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  rgba.resize(row * static_cast<std::size_t>(height));
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Rows must be packed without padding to match the width * 4 stride used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<std::uint8_t> swap(row);
  // Stops at the middle: with height 5, rows 0/4 and 1/3 swap and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
}

}  // namespace engine
