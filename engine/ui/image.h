// A UI picture: a built-in shape or a named texture, tinted, optionally filled only in part.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageFillMethod { Horizontal, Vertical, Radial360 };
enum class ImageShape { Rectangle, RoundedRectangle, Circle, Ring };

template <class E>
struct EnumNames;
template <>
struct EnumNames<ImageFillMethod> {
  static constexpr std::array<std::pair<ImageFillMethod, const char*>, 3> values{{
      {ImageFillMethod::Horizontal, "Horizontal"},
      {ImageFillMethod::Vertical, "Vertical"},
      {ImageFillMethod::Radial360, "Radial360"},
  }};
};
template <>
struct EnumNames<ImageShape> {
  static constexpr std::array<std::pair<ImageShape, const char*>, 4> values{{
      {ImageShape::Rectangle, "Rectangle"},
      {ImageShape::RoundedRectangle, "RoundedRectangle"},
      {ImageShape::Circle, "Circle"},
      {ImageShape::Ring, "Ring"},
  }};
};

class Image : public Graphic {
  ENGINE_COMPONENT(Image)

 public:
  ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  ImageShape shape = ImageShape::Rectangle;
  // A texture by name; empty draws `shape`.
  std::string sprite;
  bool preserveAspect = false;

  // Clamped to 0..1 on write (NaN gives 0); 1 draws the whole picture.
  float FillAmount() const { return _fillAmount; }
  void FillAmount(float amount);

 private:
  float _fillAmount = 1.0f;
};

}  // namespace engine
