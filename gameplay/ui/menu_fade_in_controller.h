// MenuFadeInController: builds the main menu up piece by piece when the scene starts; owns the menu's root.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class MenuFadeInController : public engine::Component {
  ENGINE_COMPONENT(MenuFadeInController)

 public:
  // Looked up by the name "MainMenu" when empty and kept here: the level start reads it to remove the menu.
  engine::Ref<engine::SceneObject> mainMenu;
  engine::Ref<engine::UIGroup> playButton;
  engine::Ref<engine::UIGroup> controlsButton;
  engine::Ref<engine::Image> gameLogoImage;
  engine::Ref<engine::Image> instructionsImage;

 protected:
  void OnStart() override;

 private:
  engine::Routine FadeIn();
};

}  // namespace Zephra
