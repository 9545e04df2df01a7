// CrashController: hit sound and film-noise flash; crash sound, trails off and the delayed reset.
#include "gameplay/failure/crash_controller.h"

#include <glm/glm.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/flight/object_resetter.h"
#include "engine/physics/collision.h"
#include "engine/render/film_noise.h"
#include "gameplay/control/airplane_trails.h"
#include "gameplay/events/tags.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(CrashController);

namespace {
constexpr float FLASH_SECONDS = 1.0f;  // scaled
constexpr float RESET_DELAY = 0.2f;    // scaled
}  // namespace

void CrashController::Describe(engine::TypeBuilder<CrashController>& type) {
  type.Field("crashImpulse", &CrashController::crashImpulse)
      .Field("soundImpulse", &CrashController::soundImpulse)
      .Field("crash", &CrashController::crash)
      .Field("hit", &CrashController::hit);
}

void CrashController::OnStart() { _soundSource = GetComponent<engine::AudioSource>(); }

void CrashController::OnCollisionBegin(const engine::Collision& collision) {
  const float magnitude = glm::length(collision.impulse);
  // Touching down on or scraping the platform is never a hit; a hard enough blow there still crashes.
  const bool platform = collision.other && collision.other->CompareTag(Tags::TakeOffPlatform);
  if (!platform && magnitude > soundImpulse) RegisterHit();
  if (magnitude > crashImpulse) RegisterCrash();
}

void CrashController::RegisterHit() {
  if (engine::AudioSource* source = _soundSource.Get(); source && source->IsActiveAndEnabled()) {
    source->PlayOneShot(crash.Get());
  }
  StartRoutine(CollisionCameraAnimation());
}

void CrashController::RegisterCrash() {
  // The source's state is not asked here: a disabled one is still told to play (and refuses).
  if (engine::AudioSource* source = _soundSource.Get()) source->PlayOneShot(hit.Get());
  if (AirplaneTrails* trails = GetComponent<AirplaneTrails>()) {
    trails->DeactivateTrails();
    trails->ClearTrails();
  }
  if (engine::ObjectResetter* resetter = GetComponent<engine::ObjectResetter>())
    resetter->DelayedReset(RESET_DELAY);
}

engine::Routine CrashController::CollisionCameraAnimation() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  // The instance switched on is the one switched off, whatever the scene holds a second later.
  engine::Ref<engine::FilmNoise> noise = scene ? scene->FindObjectOfType<engine::FilmNoise>() : nullptr;
  if (engine::FilmNoise* effect = noise.Get()) effect->Enabled(true);
  co_await engine::WaitSeconds(FLASH_SECONDS);
  if (engine::FilmNoise* effect = noise.Get()) effect->Enabled(false);
}

}  // namespace Zephra
