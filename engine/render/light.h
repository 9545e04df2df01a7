// A light: directional (along its object's forward axis) or point (at its position, up to a range).
#pragma once

#include <array>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

enum class LightType { Directional, Point };

template <class E>
struct EnumNames;  // field_codec.h; the names scene files use

template <>
struct EnumNames<LightType> {
  static constexpr std::array<std::pair<LightType, const char*>, 2> values{
      {{LightType::Directional, "Directional"}, {LightType::Point, "Point"}}};
};

// On or off is the component's own enabled flag (a flickering light toggles it).
class Light : public Component {
  ENGINE_COMPONENT(Light)

 public:
  LightType lightType =
      LightType::Directional;  // not "type": scene files use that key for the component type
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights only: the distance at which the light has faded out
};

}  // namespace engine
