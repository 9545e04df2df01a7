// MobileInputDependentContent: the game always runs with mobile input, so only mobile content stays on.
#include "gameplay/control/mobile_input_dependent_content.h"

#include <vector>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(MobileInputDependentContent);

void MobileInputDependentContent::Describe(engine::TypeBuilder<MobileInputDependentContent>& type) {
  type.Field("_inputMode", &MobileInputDependentContent::_inputMode)
      .Field("_content", &MobileInputDependentContent::_content)
      .Field("_components", &MobileInputDependentContent::_components)
      .Field("_childrenOfThisObject", &MobileInputDependentContent::_childrenOfThisObject);
}

void MobileInputDependentContent::OnEnable() { CheckEnableContent(); }

void MobileInputDependentContent::CheckEnableContent() {
  EnableContent(_inputMode == InputMode::MobileInput);
}

void MobileInputDependentContent::EnableContent(bool enabled) {
  for (const auto& ref : _content) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(enabled);
  }
  if (_childrenOfThisObject) {
    // A copy: switching a child may run hooks that reparent or add objects under this one.
    const std::vector<engine::Transform*> children = GetTransform().Children();
    for (engine::Transform* child : children) child->Owner().SetActive(enabled);
  }
  for (const auto& ref : _components) {
    if (engine::Component* c = ref.Get()) c->Enabled(enabled);
  }
}

}  // namespace Zephra
