// UIEventsPublisher: raises the play event when it has a subscriber.
#include "gameplay/events/ui_events_publisher.h"

#include "engine/core/type_builder.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(UIEventsPublisher);

void UIEventsPublisher::Describe(engine::TypeBuilder<UIEventsPublisher>& type) {
  type.Operation("PublishPlay", &UIEventsPublisher::PublishPlay);
}

void UIEventsPublisher::PublishPlay() {
  if (OnPlayEvent.HasSubscribers()) OnPlayEvent.Raise();
}

}  // namespace Zephra
