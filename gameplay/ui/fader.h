// Fader: the one fade routine for UI groups, measured in real time so it runs while the game is paused.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_group.h"

namespace Zephra {

class Fader : public engine::Component {
  ENGINE_COMPONENT(Fader)

 public:
  using Callback = std::function<void()>;

  // Starts the fade on `container`, but only when the group's own object is active (its own flag,
  // whatever its parents say); otherwise nothing happens and onComplete never runs.
  static void FadeAlpha(engine::Component& container, engine::UIGroup& group, bool fadeIn, float speed,
                        Callback onComplete);
  // The fade, created but not started; no active check.
  static engine::Routine FadeAlpha(engine::UIGroup& group, bool fadeIn, float speed, Callback onComplete);

 private:
  static engine::Routine Fade(engine::Ref<engine::UIGroup> group, bool fadeIn, float speed,
                              Callback onComplete);
};

}  // namespace Zephra
