// Rotation: the pose is a function of game time alone, written after every other per-frame update.
#include "extras/rotation.h"

#include "engine/core/mathf.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(Rotation);

void Rotation::Describe(engine::TypeBuilder<Rotation>& type) {
  type.Field("rotSpeedX", &Rotation::rotSpeedX)
      .Field("rotLengthX", &Rotation::rotLengthX)
      .Field("rotSpeedY", &Rotation::rotSpeedY)
      .Field("rotSpeedZ", &Rotation::rotSpeedZ)
      .Field("rotLengthZ", &Rotation::rotLengthZ);
}

void Rotation::OnCreate() {
  _tr = &GetTransform();
  _rotationStart = _tr->EulerAngles();
}

// Mathf::PingPong is the triangle wave: 0 up to length at one unit per second, then back down.
void Rotation::OnLateFrame() {
  const float t = engine::Time::GameTime();
  const float x = _rotationStart.x + (rotLengthX * 0.5f - engine::Mathf::PingPong(t, rotLengthX)) * rotSpeedX;
  const float y = _rotationStart.y + t * rotSpeedY;
  const float z = _rotationStart.z + (rotLengthZ * 0.5f - engine::Mathf::PingPong(t, rotLengthZ)) * rotSpeedZ;
  _tr->EulerAngles(engine::Vector3(x, y, z));
}
