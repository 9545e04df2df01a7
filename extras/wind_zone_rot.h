// WindZoneRot: points its object along the water's flow, turned 40 degrees to the left of it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

class WindZoneRot : public engine::Component {
  ENGINE_COMPONENT(WindZoneRot)

 public:
  static constexpr const char* FLOW_X = "_WaterLocalUvNX";
  static constexpr const char* FLOW_Z = "_WaterLocalUvNZ";
  static constexpr float TURN_DEGREES = -40.0f;  // about y, on top of the flow direction

 protected:
  void OnCreate() override;
  void OnLateFrame() override;

 private:
  engine::Transform* _tr = nullptr;  // the own transform, which lives as long as this component
};
