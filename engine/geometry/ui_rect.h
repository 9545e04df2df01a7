// An axis-aligned rectangle in screen pixels (origin bottom-left, y up), as UI layout produces it.
#pragma once

#include "engine/core/math_types.h"

namespace engine {

struct UIRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a tap exactly on a border counts.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }

  bool operator==(const UIRect&) const = default;
};

}  // namespace engine
