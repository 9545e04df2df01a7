// The UI draw list: commands in painting order, their text in one buffer.
#include "engine/draw/ui_draw_list.h"

namespace engine {

// Records shapes and text as commands in call order, with the characters of every text command
// packed into one string. A text command holds an offset and a length instead of a pointer, so
// earlier commands stay valid when the buffer reallocates. Clear empties both together, so a
// command copied out before it no longer matches its text.
UIDrawList::UIDrawList() {
  _commands.reserve(256);
  _text.reserve(4096);
}

void UIDrawList::Clear() {
  _commands.clear();
  _text.clear();
}

void UIDrawList::Shape(const UIRect& rect, const Color& color, UIDrawShape shape, float radius,
                       const UIDrawTurn& turn, UIDrawFill fill, float fillAmount, int fillOrigin,
                       bool fillClockwise) {
  if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f || fillAmount <= 0.0f) return;
  UIDrawCommand& c = _commands.emplace_back();
  c.kind = UIDrawCommand::Kind::Shape;
  c.rect = rect;
  c.color = color;
  c.turn = turn;
  c.shape = shape;
  c.radius = radius;
  c.fill = fill;
  c.fillAmount = fillAmount;
  c.fillOrigin = fillOrigin;
  c.fillClockwise = fillClockwise;
}

void UIDrawList::Text(std::string_view text, const UIRect& rect, float pixels, UIDrawAlign horizontal,
                      UIDrawAlign vertical, const Color& color, bool bold, bool wrap,
                      const UIDrawTurn& turn) {
  if (text.empty() || color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f || pixels <= 0.0f) return;
  UIDrawCommand& c = _commands.emplace_back();
  c.kind = UIDrawCommand::Kind::Text;
  c.rect = rect;
  c.color = color;
  c.turn = turn;
  // Must be read before the append below: the old size is where this text starts. After "Score" (5
  // bytes), "12" gets begin 5 and length 2.
  c.textBegin = static_cast<std::uint32_t>(_text.size());
  c.textLength = static_cast<std::uint32_t>(text.size());
  c.pixels = pixels;
  c.horizontal = horizontal;
  c.vertical = vertical;
  c.bold = bold;
  c.wrap = wrap;
  _text.append(text);
}

std::string_view UIDrawList::TextOf(const UIDrawCommand& command) const {
  if (command.kind != UIDrawCommand::Kind::Text || command.textBegin + command.textLength > _text.size())
    return {};
  // The view points into _text, so a later Text or Clear call can invalidate it.
  return std::string_view(_text).substr(command.textBegin, command.textLength);
}

}  // namespace engine
