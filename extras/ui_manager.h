// UIManager: opens the level selection panel from the play button.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class UIManager : public engine::Component {
  ENGINE_COMPONENT(UIManager)

 public:
  engine::Ref<engine::SceneObject> LevelPanel;

  void OnPlayButton();
};
