// BoidUnit: one bird; steers each frame by separation, alignment and cohesion with its master as a member.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace Zephra {

class BoidMaster;

class BoidUnit : public engine::Component {
  ENGINE_COMPONENT(BoidUnit)

 public:
  engine::Ref<BoidMaster> master;  // set by the master that spawns the unit; without one it stays put

 protected:
  void OnFrame() override;

 private:
  // The push away from one neighbour: length 1 at contact, falling to 0 at the master's neighborDistance.
  engine::Vector3 GetSeparationVector(const engine::Transform& target) const;
  // The same push from positions already read, for the per-frame loop.
  static engine::Vector3 Separation(const engine::Vector3& self, const engine::Vector3& target,
                                    float neighborDistance);
};

}  // namespace Zephra
