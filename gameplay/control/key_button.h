// KeyButton: clicks the UI button on its own object when one of its keys or virtual buttons goes down.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/key.h"
#include "engine/ui/button.h"

namespace Zephra {

class KeyButton : public engine::Component {
  ENGINE_COMPONENT(KeyButton)

 public:
  // The UI button on the same scene object, taken on creation.
  engine::Ref<engine::Button> button() const { return _button; }

  std::vector<std::string> axis;  // virtual buttons that press the button
  std::vector<engine::Key> keys;  // keyboard keys that press the button

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  bool AnyDown() const;

  engine::Ref<engine::Button> _button;
};

}  // namespace Zephra
