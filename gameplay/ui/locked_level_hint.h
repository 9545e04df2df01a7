// LockedLevelHint: a tap on a locked level's button says what opens it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace Zephra {

class Toast;

// On a level button. A button that is not interactable takes no click, so this watches the presses
// itself: a finger or the mouse going down on the button while it is locked shows `message`.
class LockedLevelHint : public engine::Component {
  ENGINE_COMPONENT(LockedLevelHint)

 public:
  engine::Ref<Toast> toast;
  std::string message;

 protected:
  void OnFrame() override;

 private:
  bool Hits(engine::Vector2 screenPosition) const;

  engine::Ref<engine::Button> _button;  // looked up once, not every frame
};

}  // namespace Zephra
