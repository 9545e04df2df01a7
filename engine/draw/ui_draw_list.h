// A frame's UI as the renderer draws it: shapes and lines of text in screen pixels, in painting order,
// with nothing of the components they came from.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/geometry/ui_rect.h"

namespace engine {

enum class UIDrawShape : std::uint8_t { Rectangle, RoundedRectangle, Circle, Ring };
enum class UIDrawFill : std::uint8_t { Horizontal, Vertical, Radial };
enum class UIDrawAlign : std::uint8_t { Start, Center, End };

// A turn about a screen point, anticlockwise; the default leaves everything where it is.
struct UIDrawTurn {
  Vector2 about{0.0f, 0.0f};
  float cos = 1.0f;
  float sin = 0.0f;

  static UIDrawTurn About(Vector2 point, float radians) {
    return {point, std::cos(radians), std::sin(radians)};
  }
  Vector2 Apply(Vector2 p) const {
    const Vector2 d = p - about;
    return about + Vector2(d.x * cos - d.y * sin, d.x * sin + d.y * cos);
  }
};

// One shape or one block of text. Screen pixels, origin bottom-left; the rectangle is before the turn.
struct UIDrawCommand {
  enum class Kind : std::uint8_t { Shape, Text };
  Kind kind = Kind::Shape;
  UIRect rect;
  Color color;  // straight alpha
  UIDrawTurn turn;
  // Shapes: an outline by signed distance, partly filled (a fill amount of 1 covers all of it).
  UIDrawShape shape = UIDrawShape::Rectangle;
  float radius = 0.0f;  // corner radius (rounded rectangle), thickness (ring), pixels
  UIDrawFill fill = UIDrawFill::Horizontal;
  float fillAmount = 1.0f;
  int fillOrigin =
      0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  // Text: lines wrap at spaces to the rectangle's width (when wrap), aligned inside it; cut at it.
  std::uint32_t textBegin = 0;
  std::uint32_t textLength = 0;
  float pixels = 0.0f;
  UIDrawAlign horizontal = UIDrawAlign::Start;
  UIDrawAlign vertical = UIDrawAlign::Start;
  bool bold = false;
  bool wrap = true;
};

class UIDrawList {
 public:
  UIDrawList();

  // Keeps the buffers, so a list refilled every frame stops allocating once it has grown.
  void Clear();

  // Nothing is added for what would not show: no colour, no area, nothing filled, no text.
  void Shape(const UIRect& rect, const Color& color, UIDrawShape shape, float radius,
             const UIDrawTurn& turn = {}, UIDrawFill fill = UIDrawFill::Horizontal, float fillAmount = 1.0f,
             int fillOrigin = 0, bool fillClockwise = true);
  void Text(std::string_view text, const UIRect& rect, float pixels, UIDrawAlign horizontal,
            UIDrawAlign vertical, const Color& color, bool bold, bool wrap = true,
            const UIDrawTurn& turn = {});

  const std::vector<UIDrawCommand>& Commands() const { return _commands; }
  std::string_view TextOf(const UIDrawCommand& command) const;

 private:
  std::vector<UIDrawCommand> _commands;
  std::string _text;  // every command's text, one after another
};

}  // namespace engine
