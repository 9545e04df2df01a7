// BackButton: leaves the controls settings menu for the main menu before play, the pause menu after.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class CrossFadeUIGroups;
class StartLevelController;

class BackButton : public engine::Component {
  ENGINE_COMPONENT(BackButton)

 public:
  engine::Ref<engine::UIGroup> mainMenu;   // target before the level has started
  engine::Ref<engine::UIGroup> pauseMenu;  // target once it has

  // Bound to the back button's click.
  virtual void Activate();

 protected:
  void OnStart() override;

 private:
  engine::Ref<CrossFadeUIGroups> _crossFade;
  engine::Ref<StartLevelController> _startLevelController;
};

}  // namespace Zephra
