// MenuFadeOutController: fades the main menu's pieces out, each at its own pace, when play is pressed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class MenuFadeOutController : public engine::Component {
  ENGINE_COMPONENT(MenuFadeOutController)

 public:
  engine::Ref<engine::UIGroup> playButton;
  engine::Ref<engine::UIGroup> controlsButton;
  engine::Ref<engine::Image> gameLogoImage;
  engine::Ref<engine::Image> instructionsImage;

  virtual void FadeOut();

 protected:
  void OnStart() override;
  void OnDestroy() override;
};

}  // namespace Zephra
