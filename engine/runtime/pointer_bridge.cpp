// Pointer bridge: every touch is its own pointer; the mouse is pointer -1 unless it plays a finger.
#include "engine/runtime/pointer_bridge.h"

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

void PointerBridge::ApplyInput() {
  UISystem* ui = UISystem::Current();
  if (!ui) return;
  for (int i = 0; i < Input::TouchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        ui->PointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        ui->PointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        ui->PointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
  if (Input::MouseAsTouch()) return;  // the mouse already arrived as a finger
  const Vector2 mouse = Input::MousePosition();
  if (mouse != _lastMouse) {
    ui->PointerMove(UISystem::MOUSE_POINTER_ID, mouse);
    _lastMouse = mouse;
  }
  if (Input::GetMouseButtonDown(MouseButton::Left)) {
    ui->PointerDown(UISystem::MOUSE_POINTER_ID, mouse);
    _mouseDown = true;
  }
  if (_mouseDown && Input::GetMouseButtonUp(MouseButton::Left)) {
    ui->PointerUp(UISystem::MOUSE_POINTER_ID, mouse);
    _mouseDown = false;
  }
}

void PointerBridge::SceneUnloading(Scene& /*scene*/) { _mouseDown = false; }

}  // namespace engine
