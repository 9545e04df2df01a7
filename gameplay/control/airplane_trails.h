// AirplaneTrails: switches the aeroplane's trail renderers on and off and wipes what they have drawn.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Zephra {

class AirplaneTrails : public engine::Component {
  ENGINE_COMPONENT(AirplaneTrails)

 public:
  engine::Ref<engine::SceneObject> trailsContainer;  // parent of the trail renderers; may be empty

  virtual void ActivateTrails();
  virtual void DeactivateTrails();
  // Only trails on objects active in the scene are wiped; inactive ones keep what they had.
  virtual void ClearTrails();
};

}  // namespace Zephra
