// MobileInputDependentContent: switches content on for mobile input and off for desktop input.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Zephra {

// On every enable, compares the scene's _inputMode with MobileInput and passes the result as a
// single on/off value to the listed objects, the listed components and, if asked, the object's
// children. Disabling this component reverses nothing, so the last switch stands.
class MobileInputDependentContent : public engine::Component {
  ENGINE_COMPONENT(MobileInputDependentContent)

 public:
  // A new mode also needs an entry in EnumNames below, whose array size is fixed at 2.
  enum class InputMode {
    StandaloneInput = 0,
    MobileInput = 1,
  };

 protected:
  void OnEnable() override;

 private:
  void CheckEnableContent();
  void EnableContent(bool enabled);

  // Set per scene.
  InputMode _inputMode = InputMode::StandaloneInput;
  std::vector<engine::Ref<engine::SceneObject>> _content;
  std::vector<engine::Ref<engine::Component>> _components;
  // When true, the children are switched too, after _content and before _components.
  bool _childrenOfThisObject = false;
};

}  // namespace Zephra

namespace engine {

template <class E>
struct EnumNames;

template <>
struct EnumNames<Zephra::MobileInputDependentContent::InputMode> {
  static constexpr std::array<std::pair<Zephra::MobileInputDependentContent::InputMode, const char*>, 2>
      values{{
          {Zephra::MobileInputDependentContent::InputMode::StandaloneInput, "StandaloneInput"},
          {Zephra::MobileInputDependentContent::InputMode::MobileInput, "MobileInput"},
      }};
};

}  // namespace engine
