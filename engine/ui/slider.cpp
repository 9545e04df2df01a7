// Slider value rules, fill placement and pointer input.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bound_event_codec.h"
#include "engine/core/scene.h"
#include "engine/core/type_builder.h"

namespace engine {

// Keeps a value inside a range, stretches the fill to match and tells listeners about changes.
// Writes from code, range changes and pointer input all end in Set, which constrains, compares,
// stores, moves the fill and only then notifies. Writes from code notify only in a live scene,
// pointer changes in any case, and SetValueWithoutNotify not at all.
void Slider::Describe(TypeBuilder<Slider>& type) {
  using GetF = float (Slider::*)() const;
  using SetF = void (Slider::*)(float);
  type.Inherit<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Property("minValue", static_cast<GetF>(&Slider::MinValue), static_cast<SetF>(&Slider::MinValue))
      .Property("maxValue", static_cast<GetF>(&Slider::MaxValue), static_cast<SetF>(&Slider::MaxValue))
      .Property("wholeNumbers", static_cast<bool (Slider::*)() const>(&Slider::WholeNumbers),
                static_cast<void (Slider::*)(bool)>(&Slider::WholeNumbers))
      .Property("value", static_cast<GetF>(&Slider::Value), static_cast<SetF>(&Slider::Value))
      .Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::Constrain(float value) const {
  const float lo = std::min(_minValue, _maxValue);
  const float hi = std::max(_minValue, _maxValue);
  // NaN is unequal even to itself, so if it got through, Set would take each such write for a
  // change.
  if (std::isnan(value)) value = lo;
  value = std::clamp(value, lo, hi);
  if (_wholeNumbers) {
    // Rounding can leave a fractional range: in 1.2 to 3.8, 1.2 rounds to 1 and is raised to 2,
    // while 3.8 rounds to 4 and is lowered to 3. In 1.2 to 1.4 no whole number fits, and the
    // result is 1.2.
    value = std::round(value);
    // A range too narrow to hold a whole number keeps the rounded value inside it anyway.
    if (value < lo) value = std::ceil(lo) <= hi ? std::ceil(lo) : lo;
    if (value > hi) value = std::floor(hi) >= lo ? std::floor(hi) : hi;
  }
  return value;
}

void Slider::Value(float value) {
  const Scene* scene = Owner().GetScene();
  Set(value, scene && scene->Live());
}

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
  const float constrained = Constrain(value);
  // This also ends the recursion when a handler writes the same value back.
  if (constrained == _value) return;
  _value = constrained;
  UpdateFill();  // before the handlers, which may read the fill's anchors
  if (notify) onValueChanged.Invoke(engine::Value(_value));
}

float Slider::NormalizedValue() const {
  if (_maxValue == _minValue) return 0.0f;
  // A reversed range works too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::Reapply() {
  const Scene* scene = Owner().GetScene();
  Set(_value, scene && scene->Live());
  // Set returns early when the value stays put, yet its fraction may have moved: 5 is 0.5 of 0 to
  // 10 but 0.25 of 0 to 20.
  UpdateFill();
}

void Slider::MinValue(float minValue) {
  _minValue = minValue;
  Reapply();
}

void Slider::MaxValue(float maxValue) {
  _maxValue = maxValue;
  Reapply();
}

void Slider::WholeNumbers(bool wholeNumbers) {
  _wholeNumbers = wholeNumbers;
  Reapply();
}

void Slider::UpdateFill() const {
  RectTransform* fill = fillRect.Get();
  if (!fill) return;
  fill->anchorMin.x = 0.0f;
  fill->anchorMax.x = NormalizedValue();
}

void Slider::OnCreate() { UpdateFill(); }

void Slider::SetFromPointer(Vector2 screenPosition) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  const UIRect r = RectTransform::ScreenRectOf(Owner());
  if (r.width <= 0.0f) return;
  const float t = std::clamp((screenPosition.x - r.x) / r.width, 0.0f, 1.0f);
  Set(_minValue + (_maxValue - _minValue) * t, true);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
  // The base counts the press, which the pressed tint depends on.
  Selectable::OnPointerDown(eventData);
  SetFromPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) { SetFromPointer(eventData.position); }

}  // namespace engine
