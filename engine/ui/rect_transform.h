// UI layout of one element: anchors in its parent's rectangle, pivot, position and size.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/geometry/ui_rect.h"

namespace engine {

class LoadContext;

// Every UI element carries one (the scene loader adds it from the object's "rect"). Positions and
// sizes are in canvas units (reference-resolution pixels): the element's rectangle has the size
// (anchorMax - anchorMin) * parent size + sizeDelta, and its pivot sits anchoredPosition away from
// the point between the anchors that the pivot selects. The object's Transform is left alone; the
// front end applies its scale and rotation around the pivot when drawing, layout and hit tests ignore them.
// An element without a RectTransform fills its parent.
class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)

 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.0f, 0.0f};
  Vector2 sizeDelta{100.0f, 100.0f};

  // In screen pixels, origin bottom-left.
  UIRect ScreenRect() const;
  // The pivot in screen pixels; setting it moves the element there.
  Vector2 ScreenPosition() const;
  void SetScreenPosition(Vector2 screenPosition);
  // The pivot relative to the centre of the parent's rectangle, in screen pixels.
  Vector2 LocalPositionInParent() const;
  void SetLocalPositionInParent(Vector2 localPosition);
  // A screen point relative to this element's pivot, in canvas units.
  Vector2 ScreenToLocal(Vector2 screenPoint) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
  // Screen pixels per canvas unit for this element (1 outside any canvas).
  float ScaleFactor() const;

  // The rectangle of any object: its RectTransform's, a root canvas's whole screen, else its parent's.
  static UIRect ScreenRectOf(const SceneObject& object);

  // An object's rectangle in canvas units with its canvas's screen pixels per unit. A walk down the
  // tree hands each child its parent's, so every element is placed once instead of from the screen.
  struct Placement {
    UIRect rect;
    float scale = 1.0f;
    UIRect Screen() const;  // in screen pixels, as ScreenRectOf gives it
  };
  static Placement PlacementOf(const SceneObject& object);
  static Placement PlaceIn(const SceneObject& object, const Placement& parent);

  // Reads a scene file's "rect" (anchorMin, anchorMax, pivot, position, size) into the object's
  // RectTransform, adding one when it has none.
  static bool ReadRect(SceneObject& object, const nlohmann::json& rect, LoadContext& ctx, std::string& error);
};

}  // namespace engine
