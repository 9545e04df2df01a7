// KeyButton: one click per frame however many of its keys and buttons went down in it.
#include "gameplay/control/key_button.h"

#include "engine/core/type_builder.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input_manager.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(KeyButton);

void KeyButton::Describe(engine::TypeBuilder<KeyButton>& type) {
  type.Property("button", &KeyButton::button).Field("axis", &KeyButton::axis).Field("keys", &KeyButton::keys);
}

void KeyButton::OnCreate() { _button = GetComponent<engine::Button>(); }

void KeyButton::OnFrame() {
  engine::Button* b = _button.Get();
  // A button the player could not press is not pressed by a key either.
  if (!b || !b->IsInteractable()) return;
  if (AnyDown()) b->Click();
}

bool KeyButton::AnyDown() const {
  for (const std::string& name : axis) {
    if (engine::VirtualInputManager::GetButtonDown(name)) return true;
  }
  for (engine::Key key : keys) {
    if (engine::Input::GetKeyDown(key)) return true;
  }
  return false;
}

}  // namespace Zephra
