// ViewObstructionNotifier: an inactive or destroyed object leaves the fader's list, so no ray is cast to it.
#include "extras/view_obstruction_notifier.h"

#include "engine/core/type_builder.h"
#include "extras/view_obstruction_fader.h"

ENGINE_REGISTER_COMPONENT(ViewObstructionNotifier);

void ViewObstructionNotifier::Describe(engine::TypeBuilder<ViewObstructionNotifier>& /*type*/) {}

void ViewObstructionNotifier::OnEnable() {
  if (ViewObstructionFader* fader = ViewObstructionFader::Instance()) fader->AddTarget(Owner());
}

void ViewObstructionNotifier::OnDisable() {
  if (ViewObstructionFader* fader = ViewObstructionFader::Instance()) fader->RemoveTarget(Owner());
}
