// ActivateOnTakeOff: listens to the take-off while enabled and activates its objects after the delay.
#include "gameplay/level/activate_on_take_off.h"

#include "engine/core/type_builder.h"
#include "gameplay/level/take_off_publisher.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(ActivateOnTakeOff);

void ActivateOnTakeOff::Describe(engine::TypeBuilder<ActivateOnTakeOff>& type) {
  type.Field("delay", &ActivateOnTakeOff::delay)
      .Field("objectsToActivate", &ActivateOnTakeOff::objectsToActivate);
}

ActivateOnTakeOff::ActivateOnTakeOff() { Invokable("OnTakeOffCore", &ActivateOnTakeOff::OnTakeOffCore); }

void ActivateOnTakeOff::OnEnable() {
  TakeOffPublisher::OnTakeOffEvent.Attach<&ActivateOnTakeOff::OnTakeOff>(this);
}

void ActivateOnTakeOff::OnDisable() {
  TakeOffPublisher::OnTakeOffEvent.Detach<&ActivateOnTakeOff::OnTakeOff>(this);
}

// Every take-off schedules its own call; a pending one is not replaced.
void ActivateOnTakeOff::OnTakeOff() { Invoke("OnTakeOffCore", delay); }

void ActivateOnTakeOff::OnTakeOffCore() {
  // By index: activating an object runs its hooks, which may touch this list.
  for (std::size_t i = 0; i < objectsToActivate.size(); ++i) {
    if (engine::SceneObject* object = objectsToActivate[i].Get()) object->SetActive(true);
  }
}

}  // namespace Zephra
