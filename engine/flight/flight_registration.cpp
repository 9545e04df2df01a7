// Registration of the flight components (flight model, camera rig, object resetter).
#include "engine/flight/flight_registration.h"

#include "engine/core/type_builder.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/flight/follow_camera_rig.h"
#include "engine/flight/object_resetter.h"

namespace engine {

void RegisterFlightComponents() {
  TypeRegistry::Instance().Register<AeroplaneController>();
  TypeRegistry::Instance().Register<FollowCameraRig>();
  TypeRegistry::Instance().Register<ObjectResetter>();
}

}  // namespace engine
