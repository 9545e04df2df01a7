// PickupSphere: a glowing sphere that spins and grows, and is collected once when the player flies into it.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event_channel.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Bloom;
class Collider;
}  // namespace engine

namespace Zephra {

class PickupSphere : public engine::Component {
  ENGINE_COMPONENT(PickupSphere)

 public:
  struct OnCollectActionTag;
  using OnCollectAction = engine::Action<OnCollectActionTag>;

  // Raised once per sphere, inside the trigger callback, before its sound and flash start.
  static constinit inline engine::EventChannel<PickupSphere, OnCollectAction> OnCollectEvent{
      "OnCollectEvent"};
  // Shared by every sphere; the level start sequence turns it on and nothing turns it off.
  static inline bool growingEnabled = false;

  float growthSpeed = 0.1f;                // local-scale units per scaled second, on each axis
  float maxScale = 40.0f;                  // growth stops once the local scale's x has reached it
  float ringRotationSpeed = 150.0f;        // degrees per scaled second
  engine::Ref<engine::SceneObject> ring1;  // spins about its own x axis
  engine::Ref<engine::SceneObject> ring2;  // spins about its own y axis
  engine::Ref<engine::SceneObject> sphere;

  PickupSphere();

  // For animation and UI bindings; the game's own code never calls it.
  void TweenBloom(float value);

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void DestroyNow();

  bool _activated = false;
  engine::Ref<engine::Bloom> _bloom;
  float _bloomInitValue = 0.0f;
  bool _isTweeningOut = false;
  bool _isDestroyed = false;
  // The rings' turn for the last frame's spin, by the spin's bits.
  bool _spinKnown = false;
  std::uint32_t _spinBits = 0;
  engine::Quaternion _spinAboutRight{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quaternion _spinAboutUp{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Zephra
