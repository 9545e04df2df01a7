// FadeToMe: joins the fader's list and carries its notifier; without a fader the scene plays on unfaded.
#include "extras/fade_to_me.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "extras/view_obstruction_fader.h"
#include "extras/view_obstruction_notifier.h"

ENGINE_REGISTER_COMPONENT(FadeToMe);

void FadeToMe::Describe(engine::TypeBuilder<FadeToMe>& /*type*/) {}

void FadeToMe::OnStart() {
  ViewObstructionFader* fader = ViewObstructionFader::Instance();
  if (!fader) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      engine::Log::Warning("FadeToMe: no ViewObstructionFader in the scene; nothing fades out of the way");
    }
    return;
  }
  fader->AddTarget(Owner());
  if (!GetComponent<ViewObstructionNotifier>()) Owner().AddComponent<ViewObstructionNotifier>();
}
