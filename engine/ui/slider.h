// A value in a range with value-changed handlers; its fill rectangle follows the value.
#pragma once

#include "engine/core/bound_event.h"
#include "engine/core/object.h"
#include "engine/ui/i_drag_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// Left to right: the fill's anchorMin.x is 0 and its anchorMax.x the normalised value (its y anchors
// are the scene's). A press or drag sets the value from the pointer's x across the slider's rectangle.
class Slider : public Selectable, public IDragHandler {
  ENGINE_COMPONENT(Slider)

 public:
  Ref<RectTransform> fillRect;
  // Called with the new value (float) whenever it changes; writes that change nothing stay silent.
  BoundEvent onValueChanged;

  // Clamped to the range (and rounded with wholeNumbers) on write. While the scene is still being
  // built (a scene file's "value") it is only stored.
  float Value() const { return _value; }
  void Value(float value);
  void SetValueWithoutNotify(float value);
  float NormalizedValue() const;

  // Changing the range or the rounding clamps the value again, notifying if it moved.
  float MinValue() const { return _minValue; }
  void MinValue(float minValue);
  float MaxValue() const { return _maxValue; }
  void MaxValue(float maxValue);
  bool WholeNumbers() const { return _wholeNumbers; }
  void WholeNumbers(bool wholeNumbers);

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;

 protected:
  void OnCreate() override;

 private:
  void Set(float value, bool notify);
  void Reapply();
  float Constrain(float value) const;
  void UpdateFill() const;
  void SetFromPointer(Vector2 screenPosition);

  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  bool _wholeNumbers = false;
  float _value = 0.0f;
};

}  // namespace engine
