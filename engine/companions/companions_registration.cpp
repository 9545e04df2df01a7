// Registration of the companion components (flight model, camera rig, object resetter).
#include "engine/companions/companions_registration.h"

#include "engine/companions/aeroplane_controller.h"
#include "engine/companions/follow_camera_rig.h"
#include "engine/companions/object_resetter.h"
#include "engine/core/type_builder.h"

namespace engine {

void RegisterCompanionComponents() {
  TypeRegistry::Instance().Register<AeroplaneController>();
  TypeRegistry::Instance().Register<FollowCameraRig>();
  TypeRegistry::Instance().Register<ObjectResetter>();
}

}  // namespace engine
