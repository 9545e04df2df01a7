// CrashController: grades the aeroplane's collisions by impulse into hits and crashes.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
}

namespace Zephra {

class CrashController : public engine::Component {
  ENGINE_COMPONENT(CrashController)

 public:
  float crashImpulse = 20.0f;  // impulse magnitude above which a collision is a crash
  float soundImpulse = 5.0f;   // impulse magnitude above which a collision is a hit
  // Crosswise to their names: `crash` sounds on a hit, `hit` on a crash.
  engine::Ref<engine::AudioClip> crash;
  engine::Ref<engine::AudioClip> hit;

  // Every new contact is graded afresh: no cooldown, no memory of earlier ones.
  void OnCollisionBegin(const engine::Collision& collision) override;

 protected:
  void OnStart() override;

 private:
  void RegisterHit();
  void RegisterCrash();
  engine::Routine CollisionCameraAnimation();

  engine::Ref<engine::AudioSource> _soundSource;
};

}  // namespace Zephra
