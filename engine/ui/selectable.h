// Base of the controls the player presses: the interactable flag and the colour tint of each state.
#pragma once

#include <array>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/i_pointer_down_handler.h"
#include "engine/ui/i_pointer_up_handler.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

template <class E>
struct EnumNames;
template <>
struct EnumNames<SelectionState> {
  static constexpr std::array<std::pair<SelectionState, const char*>, 4> values{{
      {SelectionState::Normal, "Normal"},
      {SelectionState::Highlighted, "Highlighted"},
      {SelectionState::Pressed, "Pressed"},
      {SelectionState::Disabled, "Disabled"},
  }};
};

// Taking pointer down and up here also keeps a press on a control from reaching a parent that
// listens for presses (a button lying on the joystick's touch area).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  ENGINE_COMPONENT(Selectable)

 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The graphic the tint applies to; empty means the first graphic on the same object.
  Ref<Graphic> targetGraphic;

  // The own flag and every enabled UI group above agree. Pointer input reacts only when this
  // holds and the component is active and enabled; calls from code do not check it.
  bool IsInteractable() const;

  SelectionState State() const;
  Color CurrentTint() const;
  Graphic* TargetGraphic() const;

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;

 protected:
  void OnDisable() override;

 private:
  friend class UISystem;
  int _presses = 0;
  int _hovers = 0;
};

}  // namespace engine
