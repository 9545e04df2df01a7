// FadeInOnStart: listens to the play event from before its first frame until it is destroyed.
#include "gameplay/ui/fade_in_on_start.h"

#include "engine/core/type_builder.h"
#include "engine/ui/image.h"
#include "gameplay/events/ui_events_publisher.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(FadeInOnStart);

void FadeInOnStart::Describe(engine::TypeBuilder<FadeInOnStart>& type) {
  type.Field("listenToPlayEvent", &FadeInOnStart::listenToPlayEvent)
      .Field("duration", &FadeInOnStart::duration)
      .Operation("FadeIn", &FadeInOnStart::FadeIn);
}

void FadeInOnStart::OnStart() {
  if (listenToPlayEvent) UIEventsPublisher::OnPlayEvent.Attach<&FadeInOnStart::FadeIn>(this);
}

// Detaching what was never attached leaves the channel as it is.
void FadeInOnStart::OnDestroy() { UIEventsPublisher::OnPlayEvent.Detach<&FadeInOnStart::FadeIn>(this); }

void FadeInOnStart::FadeIn() {
  engine::Image* image = GetComponent<engine::Image>();
  if (!image) return;
  image->SetRenderAlpha(0.0f);
  image->Enabled(true);
  image->CrossFadeAlpha(1.0f, duration, false);
}

}  // namespace Zephra
