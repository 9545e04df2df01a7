// Rect layout: each element is placed inside its parent's rectangle, up to the root canvas (the screen).
#include "engine/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Works out an element's rectangle by recursing up its parents to a root canvas or the top of the
// hierarchy, then placing each RectTransform on the way back down. Layouts travel in canvas units
// with the scale beside them and become screen pixels only at the end. Nothing is cached, so each
// query walks the chain again and sees the current anchors and sizes. The setters measure where
// the pivot is now and add the difference, converted to canvas units, to anchoredPosition.
struct Layout {
  UIRect rect;         // canvas units
  float scale = 1.0f;  // screen pixels per canvas unit
};

Layout LayoutOf(const SceneObject& object);

// Dividing by the scale turns pixels into canvas units: a 1920 by 1080 screen at scale 1.5 is a
// 1280 by 720 canvas.
Layout ScreenLayout(float scale) {
  const Vector2 size = UISystem::ScreenSize() / scale;
  return {{0.0f, 0.0f, size.x, size.y}, scale};
}

// The rectangle an object's children are placed in.
Layout ContainerOf(const SceneObject* parent) {
  if (!parent) return ScreenLayout(1.0f);
  return LayoutOf(*parent);
}

Layout Place(const RectTransform& r, const Layout& parent) {
  const Vector2 parentMin = parent.rect.Min();
  const Vector2 parentSize = parent.rect.Size();
  // Along x, with a parent 800 wide at 0, anchors 0 and 0.5, pivot 0.5, sizeDelta -20 and
  // anchoredPosition 10: the width is 380, the anchor point 200, the pivot 210 and the left edge
  // 20.
  const Vector2 size = (r.anchorMax - r.anchorMin) * parentSize + r.sizeDelta;
  const Vector2 anchorPoint = parentMin + parentSize * (r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot);
  const Vector2 pivotPoint = anchorPoint + r.anchoredPosition;
  const Vector2 min = pivotPoint - r.pivot * size;
  return {{min.x, min.y, size.x, size.y}, parent.scale};
}

Layout LayoutOf(const SceneObject& object) {
  // Checked before the RectTransform, so one lying on the root canvas's own object has no
  // influence on the layout.
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    return ScreenLayout(canvas->ScaleFactor());
  }
  const Layout parent = ContainerOf(object.Parent());
  if (const RectTransform* r = object.GetComponent<RectTransform>()) return Place(*r, parent);
  return parent;
}

UIRect ToScreen(const Layout& l) {
  return {l.rect.x * l.scale, l.rect.y * l.scale, l.rect.width * l.scale, l.rect.height * l.scale};
}

bool ReadVector2(const Json& j, Vector2& out, std::string& error) {
  return detail::ReadFloats(j, &out[0], 2, 2, error);
}

}  // namespace

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
  type.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Getter("ScreenRect", [](const RectTransform& r) {
        const UIRect s = r.ScreenRect();
        return Vector4(s.x, s.y, s.width, s.height);
      });
}

UIRect RectTransform::ScreenRect() const { return ScreenRectOf(Owner()); }

float RectTransform::ScaleFactor() const { return LayoutOf(Owner()).scale; }

Vector2 RectTransform::ScreenPosition() const {
  const UIRect r = ScreenRect();
  return r.Min() + pivot * r.Size();
}

void RectTransform::SetScreenPosition(Vector2 screenPosition) {
  // One unit of anchoredPosition moves the pivot by the scale in pixels: at scale 2, a target 30
  // pixels to the right adds 15.
  anchoredPosition += (screenPosition - ScreenPosition()) / ScaleFactor();
}

Vector2 RectTransform::LocalPositionInParent() const {
  const SceneObject* parent = Owner().Parent();
  const Vector2 centre = parent ? ScreenRectOf(*parent).Center() : UISystem::ScreenSize() * 0.5f;
  return ScreenPosition() - centre;
}

void RectTransform::SetLocalPositionInParent(Vector2 localPosition) {
  anchoredPosition += (localPosition - LocalPositionInParent()) / ScaleFactor();
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
  return (screenPoint - ScreenPosition()) / ScaleFactor();
}

UIRect RectTransform::ScreenRectOf(const SceneObject& object) { return ToScreen(LayoutOf(object)); }

bool RectTransform::ReadRect(SceneObject& object, const Json& rect, LoadContext&, std::string& error) {
  if (!rect.is_object()) {
    error = "expected an object with anchorMin, anchorMax, pivot, position, size";
    return false;
  }
  RectTransform* r = object.GetComponent<RectTransform>();
  if (!r) r = object.AddComponent<RectTransform>();
  for (const auto& [key, value] : rect.items()) {
    Vector2* target = nullptr;
    if (key == "anchorMin") target = &r->anchorMin;
    if (key == "anchorMax") target = &r->anchorMax;
    if (key == "pivot") target = &r->pivot;
    if (key == "position") target = &r->anchoredPosition;
    if (key == "size") target = &r->sizeDelta;
    if (!target) {
      error = key + ": unknown rect key (anchorMin, anchorMax, pivot, position, size)";
      return false;
    }
    std::string reason;
    // Values go straight into the component, so keys read before a failing one keep their new
    // values.
    if (!ReadVector2(value, *target, reason)) {
      error = key + ": " + reason;
      return false;
    }
  }
  return true;
}

}  // namespace engine
