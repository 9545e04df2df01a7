// PlatformDependentActivator: two scene-object references, one per platform; nothing reads them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class PlatformDependentActivator : public engine::Component {
  ENGINE_COMPONENT(PlatformDependentActivator)

 public:
  engine::Ref<engine::SceneObject> standalone;
  engine::Ref<engine::SceneObject> mobile;
};
