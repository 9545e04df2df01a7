// WindZoneRot: follows the global shader values the water publishes, paused or not.
#include "extras/wind_zone_rot.h"

#include "engine/core/math_types.h"
#include "engine/core/rotation.h"
#include "engine/core/type_builder.h"
#include "engine/render/shader.h"

ENGINE_REGISTER_COMPONENT(WindZoneRot);

void WindZoneRot::Describe(engine::TypeBuilder<WindZoneRot>& /*type*/) {}

void WindZoneRot::OnCreate() { _tr = &GetTransform(); }

void WindZoneRot::OnLateFrame() {
  const float nx = engine::Shader::GetGlobalFloat(FLOW_X);
  const float nz = engine::Shader::GetGlobalFloat(FLOW_Z);
  // A zero up direction makes the look rotation the shortest arc from world forward, a pure turn
  // about y for a horizontal flow; no flow at all gives identity, leaving just the fixed turn.
  const engine::Quaternion look =
      engine::Rotation::LookRotation(engine::Vector3(nx, 0.0f, nz), engine::VectorZero);
  _tr->Rotation(look * engine::Rotation::Euler(0.0f, TURN_DEGREES, 0.0f));
}
