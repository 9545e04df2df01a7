// Rect layout: each element is placed inside its parent's rectangle, up to the root canvas (the screen).
#include "engine/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

using Placement = RectTransform::Placement;

// The starting placement, at the origin and measured in canvas units: a 1920x1080 screen at scale
// 1.5 becomes 1280x720. The scale is a divisor, so it must not be zero.
Placement ScreenLayout(float scale) {
  const Vector2 size = UISystem::ScreenSize() / scale;
  return {{0.0f, 0.0f, size.x, size.y}, scale};
}

Placement Place(const RectTransform& r, const Placement& parent) {
  const Vector2 parentMin = parent.rect.Min();
  const Vector2 parentSize = parent.rect.Size();
  // With anchors 0 and 1 in a 1280x720 parent, a sizeDelta of (-20, -20) gives 1260x700; with
  // equal anchors the size is sizeDelta alone.
  const Vector2 size = (r.anchorMax - r.anchorMin) * parentSize + r.sizeDelta;
  // Continuing that example with a centred pivot and no offset, the anchor point is (640, 360) and
  // the minimum corner (10, 10).
  const Vector2 anchorPoint = parentMin + parentSize * (r.anchorMin + (r.anchorMax - r.anchorMin) * r.pivot);
  const Vector2 pivotPoint = anchorPoint + r.anchoredPosition;
  const Vector2 min = pivotPoint - r.pivot * size;
  return {{min.x, min.y, size.x, size.y}, parent.scale};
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

float RectTransform::ScaleFactor() const { return PlacementOf(Owner()).scale; }

Vector2 RectTransform::ScreenPosition() const {
  const UIRect r = ScreenRect();
  return r.Min() + pivot * r.Size();
}

void RectTransform::SetScreenPosition(Vector2 screenPosition) {
  // Shifts by the difference, turned from pixels into canvas units: 30 pixels at scale 1.5 add 20.
  // On a root canvas only the field changes, since PlaceIn ignores its rect.
  anchoredPosition += (screenPosition - ScreenPosition()) / ScaleFactor();
}

Vector2 RectTransform::LocalPositionInParent() const {
  const SceneObject* parent = Owner().Parent();
  // Without a parent, the screen centre stands in, matching the full-screen layout PlacementOf
  // starts from.
  const Vector2 centre = parent ? ScreenRectOf(*parent).Center() : UISystem::ScreenSize() * 0.5f;
  return ScreenPosition() - centre;
}

void RectTransform::SetLocalPositionInParent(Vector2 localPosition) {
  // The parent's centre doesn't depend on this element, so the difference in local position equals
  // the shift needed on screen.
  anchoredPosition += (localPosition - LocalPositionInParent()) / ScaleFactor();
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
  return (screenPoint - ScreenPosition()) / ScaleFactor();
}

UIRect RectTransform::ScreenRectOf(const SceneObject& object) { return PlacementOf(object).Screen(); }

UIRect RectTransform::Placement::Screen() const {
  return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

RectTransform::Placement RectTransform::PlacementOf(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  // Recurses to the topmost object, so each call costs the depth of the tree. Scale 1 makes units
  // equal pixels outside a canvas.
  return PlaceIn(object, parent ? PlacementOf(*parent) : ScreenLayout(1.0f));
}

RectTransform::Placement RectTransform::PlaceIn(const SceneObject& object, const Placement& parent) {
  // Tested before the RectTransform so that a root canvas always fills the screen; a nested canvas
  // falls through and is placed like any element.
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    return ScreenLayout(canvas->ScaleFactor());
  }
  if (const RectTransform* r = object.GetComponent<RectTransform>()) return Place(*r, parent);
  return parent;
}

bool RectTransform::ReadRect(SceneObject& object, const Json& rect, LoadContext&, std::string& error) {
  if (!rect.is_object()) {
    error = "expected an object with anchorMin, anchorMax, pivot, position, size";
    return false;
  }
  RectTransform* r = object.GetComponent<RectTransform>();
  // Added before any key is read, so a failed read leaves the component in place with the keys
  // already applied. Keys that are absent keep their current values.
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
    if (!ReadVector2(value, *target, reason)) {
      error = key + ": " + reason;
      return false;
    }
  }
  return true;
}

}  // namespace engine
