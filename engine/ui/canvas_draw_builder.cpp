// Canvas walking for the draw list: layout rectangles through each element's scale and turn about its pivot.
#include "engine/ui/canvas_draw_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/draw/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The turn of an element's Transform in the screen's plane: where its x axis points, seen from the front.
float ZAngle(const Transform& transform) {
  const glm::vec3 x = transform.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::atan2(x.y, x.x);
}

Color Tinted(const Graphic& graphic, float alpha) {
  Color c = graphic.color;
  // The tint of a selectable whose target is this graphic (on the same object or the parent).
  for (const SceneObject* o = &graphic.Owner(); o; o = o->Parent()) {
    const Selectable* s = o->GetComponent<Selectable>();
    if (s && s->IsActiveAndEnabled() && s->TargetGraphic() == &graphic) {
      const Color t = s->CurrentTint();
      c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a};
      alpha *= t.a;
      break;
    }
    if (o != &graphic.Owner()) break;
  }
  c.a = alpha;
  return c;
}

UIDrawShape ShapeOf(ImageShape shape) {
  switch (shape) {
    case ImageShape::RoundedRectangle:
      return UIDrawShape::RoundedRectangle;
    case ImageShape::Circle:
      return UIDrawShape::Circle;
    case ImageShape::Ring:
      return UIDrawShape::Ring;
    default:
      return UIDrawShape::Rectangle;
  }
}

UIDrawFill FillOf(ImageFillMethod method) {
  switch (method) {
    case ImageFillMethod::Vertical:
      return UIDrawFill::Vertical;
    case ImageFillMethod::Radial360:
      return UIDrawFill::Radial;
    default:
      return UIDrawFill::Horizontal;
  }
}

// Screen = b + R(angle)(a * layout): the scale `a` and the turn carried down from the ancestors, as the
// layout is (null for the root: placed from the screen).
void AppendObject(UIDrawList& list, const SceneObject& object, const RectTransform::Placement* parent,
                  float scale, Vector2 a, Vector2 b, float angle) {
  if (!object.ActiveInHierarchy()) return;
  const bool root = parent == nullptr;
  const RectTransform::Placement placed =
      root ? RectTransform::PlacementOf(object) : RectTransform::PlaceIn(object, *parent);
  const UIRect layout = placed.Screen();
  if (!root) {
    // The object's scale and its turn in the screen's plane work around its pivot and carry over to
    // its children (the fuel gauge shrinks this way, the dial's needle turns). A turn under an
    // unevenly scaled parent would shear; it is drawn as a plain turn instead.
    const Transform& transform = object.GetTransform();
    const glm::vec3 local = transform.LocalScale();
    const Vector2 s{local.x, local.y};
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const Vector2 pivot = rt ? layout.Min() + rt->pivot * layout.Size() : layout.Center();
    const float turned = angle + ZAngle(transform);
    // The pivot stays where the ancestors put it.
    const Vector2 origin{0.0f, 0.0f};
    b = b + UIDrawTurn::About(origin, angle).Apply(a * pivot) -
        UIDrawTurn::About(origin, turned).Apply(a * s * pivot);
    a = a * s;
    angle = turned;
  }
  const UIDrawTurn turn = UIDrawTurn::About(b, angle);
  const Vector2 min = a * layout.Min() + b;
  const Vector2 size = a * layout.Size();
  const UIRect rect{std::min(min.x, min.x + size.x), std::min(min.y, min.y + size.y), std::abs(size.x),
                    std::abs(size.y)};
  if (const Image* image = object.GetComponent<Image>(); image && image->IsActiveAndEnabled()) {
    const Color c = Tinted(*image, image->VisibleAlpha());
    const float shortSide = std::min(rect.width, rect.height);
    const float radius = image->shape == ImageShape::Ring ? shortSide * 0.12f : shortSide * 0.25f;
    list.Shape(rect, c, ShapeOf(image->shape), radius, turn, FillOf(image->fillMethod), image->FillAmount(),
               image->fillOrigin, image->fillClockwise);
  }
  if (const Text* label = object.GetComponent<Text>(); label && label->IsActiveAndEnabled()) {
    const Color c = Tinted(*label, label->VisibleAlpha());
    const int align = static_cast<int>(label->alignment);
    const auto horizontal = static_cast<UIDrawAlign>(align % 3);
    const auto vertical = static_cast<UIDrawAlign>(align / 3);
    // "bold", "Bold", "DejaVuSans-Bold"; not "Gold"
    const bool bold =
        label->font.find("bold") != std::string::npos || label->font.find("Bold") != std::string::npos;
    list.Text(label->text, rect, static_cast<float>(label->fontSize) * scale * std::abs(a.y), horizontal,
              vertical, c, bold, true, turn);
  }
  for (const Transform* child : object.GetTransform().Children()) {
    AppendObject(list, child->Owner(), &placed, scale, a, b, angle);
  }
}

}  // namespace

void CanvasDrawBuilder::Append(UIDrawList& list) {
  static std::vector<Canvas*> order = [] {
    std::vector<Canvas*> v;
    v.reserve(16);
    return v;
  }();
  Canvas::RootsInPaintOrder(order);
  for (const Canvas* c : order)
    AppendObject(list, c->Owner(), nullptr, c->ScaleFactor(), Vector2(1.0f), Vector2(0.0f), 0.0f);
}

}  // namespace engine
