// A UI text: the string, its size, font, colour and where it sits in its rectangle.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<std::pair<TextAlignment, const char*>, 9> values{{
      {TextAlignment::UpperLeft, "UpperLeft"},
      {TextAlignment::UpperCenter, "UpperCenter"},
      {TextAlignment::UpperRight, "UpperRight"},
      {TextAlignment::MiddleLeft, "MiddleLeft"},
      {TextAlignment::MiddleCenter, "MiddleCenter"},
      {TextAlignment::MiddleRight, "MiddleRight"},
      {TextAlignment::LowerLeft, "LowerLeft"},
      {TextAlignment::LowerCenter, "LowerCenter"},
      {TextAlignment::LowerRight, "LowerRight"},
  }};
};

class Text : public Graphic {
  ENGINE_COMPONENT(Text)

 public:
  std::string text;
  int fontSize = 24;  // canvas units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  // A font by name; "default" is the front end's built-in one.
  std::string font = "default";
};

}  // namespace engine
