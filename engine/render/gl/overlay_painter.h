// What an overlay panel draws with: filled rectangles and single lines of text, in screen pixels.
#pragma once

#include <string_view>

#include "engine/core/math_types.h"
#include "engine/geometry/ui_rect.h"

namespace engine {

// Screen pixels with the origin at the bottom-left corner, as UI layout uses them. Implemented by
// the GL UI overlay; tests use a recording one.
class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual void FillRect(const UIRect& rect, const Color& color) = 0;
  // One line, left-aligned, its top at `top` and `pixels` high; what reaches past maxWidth is cut.
  virtual void DrawText(std::string_view text, float x, float top, float pixels, const Color& color,
                        float maxWidth) = 0;
};

}  // namespace engine
