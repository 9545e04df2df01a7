// MenuFadeInController: logo at 3 s, play at 5 s, controls at 5.5 s, instructions at 6 s of scaled time.
#include "gameplay/ui/menu_fade_in_controller.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "gameplay/ui/fader.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(MenuFadeInController);

void MenuFadeInController::Describe(engine::TypeBuilder<MenuFadeInController>& type) {
  type.Field("mainMenu", &MenuFadeInController::mainMenu)
      .Field("playButton", &MenuFadeInController::playButton)
      .Field("controlsButton", &MenuFadeInController::controlsButton)
      .Field("gameLogoImage", &MenuFadeInController::gameLogoImage)
      .Field("instructionsImage", &MenuFadeInController::instructionsImage);
}

void MenuFadeInController::OnStart() { StartRoutine(FadeIn()); }

// Every piece is read again after each wait: a piece destroyed meanwhile is skipped like a missing one.
// Play does not stop this routine; only deactivating its host does.
engine::Routine MenuFadeInController::FadeIn() {
  if (!mainMenu.Get()) mainMenu = engine::SceneObject::Find("MainMenu");
  engine::SceneObject* menu = mainMenu.Get();
  if (!menu) {
    engine::Log::Error("Can't find MainMenu object in the scene.");
    co_return;
  }
  menu->SetActive(true);
  if (engine::Image* logo = gameLogoImage.Get()) logo->Enabled(false);
  if (engine::UIGroup* play = playButton.Get()) {
    play->interactable = false;
    play->Alpha(0.0f);
  }
  if (engine::UIGroup* controls = controlsButton.Get()) {
    controls->interactable = false;
    controls->Alpha(0.0f);
  }
  if (engine::Image* instructions = instructionsImage.Get()) instructions->Enabled(false);

  co_await engine::WaitSeconds(3.0f);

  if (engine::Image* logo = gameLogoImage.Get()) {
    logo->Enabled(true);
    logo->SetRenderAlpha(0.0f);
    logo->CrossFadeAlpha(1.0f, 3.0f, false);
    co_await engine::WaitSeconds(2.0f);
  }
  if (engine::UIGroup* play = playButton.Get()) {
    Fader::FadeAlpha(*this, *play, true, 0.7f, {});
    play->interactable = true;
    co_await engine::WaitSeconds(0.5f);
  }
  if (engine::UIGroup* controls = controlsButton.Get()) {
    Fader::FadeAlpha(*this, *controls, true, 0.7f, {});
    controls->interactable = true;
    co_await engine::WaitSeconds(0.5f);
  }
  if (engine::Image* instructions = instructionsImage.Get()) {
    instructions->Enabled(true);
    instructions->SetRenderAlpha(0.0f);
    instructions->CrossFadeAlpha(1.0f, 2.5f, false);
  }
}

}  // namespace Zephra
