// LockedLevelHint: hit-tests this frame's presses like the UI does and answers those on a locked button.
#include "gameplay/ui/locked_level_hint.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "gameplay/ui/toast.h"

namespace Zephra {

// Once per frame this looks for a press that began on its own button while the button is locked,
// and passes the message to the toast. A frame without a button or a toast, or with an
// interactable button, ends before input is read. Mouse and touch positions go through the same
// hit test.
ENGINE_REGISTER_COMPONENT(LockedLevelHint);

void LockedLevelHint::Describe(engine::TypeBuilder<LockedLevelHint>& type) {
  type.Field("toast", &LockedLevelHint::toast).Field("message", &LockedLevelHint::message);
}

// With no current UI system nothing counts as hit, so the press is ignored.
bool LockedLevelHint::Hits(engine::Vector2 screenPosition) const {
  const engine::UISystem* ui = engine::UISystem::Current();
  const engine::SceneObject* hit = ui ? ui->Raycast(screenPosition) : nullptr;
  return hit && hit->GetTransform().IsChildOf(Owner().GetTransform());  // the button or its label
}

void LockedLevelHint::OnFrame() {
  if (!_button.Get()) _button = GetComponent<engine::Button>();
  const engine::Button* button = _button.Get();
  Toast* t = toast.Get();
  if (!button || !t || button->IsInteractable()) return;
  bool pressed =
      engine::Input::GetMouseButtonDown(engine::MouseButton::Left) && Hits(engine::Input::MousePosition());
  // Stops at the first hit, so two fingers landing together show one toast; a finger that went
  // down earlier and slides on is not counted.
  for (int i = 0; i < engine::Input::TouchCount() && !pressed; ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    pressed = touch.phase == engine::TouchPhase::Began && Hits(touch.position);
  }
  if (pressed) t->Show(message);
}

}  // namespace Zephra
