// MenuFadeOutController: listens to play from before its first frame until destroyed, inactive or not.
#include "gameplay/ui/menu_fade_out_controller.h"

#include "engine/core/type_builder.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/ui/fader.h"

namespace Zephra {

// Play is answered with fades that overlap: input to both button groups is cut first, then each
// piece starts fading without waiting for another. The images tween themselves over fixed scaled
// times, while the groups go through Fader, whose routines run on this component in real time. A
// piece that is unset or already destroyed is skipped, and the rest still fade.
ENGINE_REGISTER_COMPONENT(MenuFadeOutController);

void MenuFadeOutController::Describe(engine::TypeBuilder<MenuFadeOutController>& type) {
  type.Field("playButton", &MenuFadeOutController::playButton)
      .Field("controlsButton", &MenuFadeOutController::controlsButton)
      .Field("gameLogoImage", &MenuFadeOutController::gameLogoImage)
      .Field("instructionsImage", &MenuFadeOutController::instructionsImage)
      .Operation("FadeOut", &MenuFadeOutController::FadeOut);
}

void MenuFadeOutController::OnStart() {
  UIEventsPublisher::OnPlayEvent.Attach<&MenuFadeOutController::FadeOut>(this);
}

void MenuFadeOutController::OnDestroy() {
  UIEventsPublisher::OnPlayEvent.Detach<&MenuFadeOutController::FadeOut>(this);
}

void MenuFadeOutController::FadeOut() {
  if (engine::UIGroup* play = playButton.Get()) play->interactable = false;
  if (engine::UIGroup* controls = controlsButton.Get()) controls->interactable = false;
  if (engine::Image* logo = gameLogoImage.Get()) logo->CrossFadeAlpha(0.0f, 3.0f, false);
  // The speed is alpha per real second: from full alpha, play is gone after about 1 s and
  // controls, at 1.5, after about 0.67 s. A group whose own object is inactive gets no fade.
  if (engine::UIGroup* play = playButton.Get()) Fader::FadeAlpha(*this, *play, false, 1.0f, {});
  if (engine::UIGroup* controls = controlsButton.Get()) Fader::FadeAlpha(*this, *controls, false, 1.5f, {});
  if (engine::Image* instructions = instructionsImage.Get()) instructions->CrossFadeAlpha(0.0f, 2.0f, false);
}

}  // namespace Zephra
