// LevelBroundsTracker: sensor count, reset sound, trails off, and the bloom glow around the reset.
#include "gameplay/failure/level_bronds_tracker.h"

#include "engine/audio/audio_source.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/flight/object_resetter.h"
#include "engine/physics/collider.h"
#include "engine/render/bloom.h"
#include "gameplay/control/airplane_trails.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(LevelBroundsTracker);

namespace {
constexpr float GLOW_INTENSITY = 2.5f;
constexpr float GLOW_RATE = 1.5f;          // per scaled second, the glow-up's intensity, threshold and tween
constexpr float SETTLE_RATE = 2.0f;        // per scaled second, the settling intensity and threshold
constexpr float SETTLE_TWEEN_RATE = 3.0f;  // per scaled second, the settle phase's tween
constexpr double PHASE_END = 0.1;          // a phase lasts while its tween is above this

// The scaled length of the current frame, also when asked from a trigger callback inside the
// physics step (where the engine's delta time is the fixed step).
float FrameDeltaTime() {
  if (engine::Time::InPhysicsStep()) return engine::Time::UnscaledDeltaTime() * engine::Time::TimeScale();
  return engine::Time::DeltaTime();
}
}  // namespace

void LevelBroundsTracker::Describe(engine::TypeBuilder<LevelBroundsTracker>& type) {
  type.Field("levelBoundsTag", &LevelBroundsTracker::levelBoundsTag)
      .Field("resetSound", &LevelBroundsTracker::resetSound);
}

void LevelBroundsTracker::OnStart() { _soundSource = GetComponent<engine::AudioSource>(); }

void LevelBroundsTracker::OnTriggerEnter(engine::Collider& other) {
  if (other.Owner().CompareTag(levelBoundsTag)) ++_currentSensorsCount;
}

void LevelBroundsTracker::OnTriggerExit(engine::Collider& other) {
  if (!other.Owner().CompareTag(levelBoundsTag)) return;
  --_currentSensorsCount;
  // No guard against a reaction already running: every exit at 0 or below reacts again.
  if (_currentSensorsCount <= 0) RegisterAbandonedLevel();
}

void LevelBroundsTracker::RegisterAbandonedLevel() {
  engine::AudioSource* source = _soundSource.Get();
  if (engine::AudioClip* clip = resetSound.Get(); source && clip) source->PlayOneShot(clip);
  if (AirplaneTrails* trails = GetComponent<AirplaneTrails>()) {
    trails->DeactivateTrails();
    trails->ClearTrails();
  }
  StartRoutine(BloomFade());
}

engine::Routine LevelBroundsTracker::BloomFade() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  engine::Ref<engine::Bloom> bloom = scene ? scene->FindObjectOfType<engine::Bloom>() : nullptr;
  if (!bloom) {
    ResetAirplane();
    co_return;
  }
  float targetIntensity = GLOW_INTENSITY;
  engine::EndOfFrame wait;
  float tween = 1.0f;
  // Restored at the end; a fade started during another one records the values that one raised.
  const float initialIntensity = bloom->intensity;
  const float initialThreshold = bloom->threshold;

  // The bloom may go with its camera mid-fade; the timing and the reset then still run.
  while (static_cast<double>(tween) > PHASE_END) {
    const float step = FrameDeltaTime() * GLOW_RATE;
    if (engine::Bloom* b = bloom.Get()) {
      b->intensity = engine::Mathf::Lerp(b->intensity, targetIntensity, step);
      b->threshold = engine::Mathf::Lerp(b->threshold, 0.0f, step);
    }
    tween = engine::Mathf::Lerp(tween, 0.0f, step);
    co_await wait;
  }

  ResetAirplane();
  tween = 1.0f;
  targetIntensity = initialIntensity;

  while (static_cast<double>(tween) > PHASE_END) {
    const float dt = FrameDeltaTime();
    if (engine::Bloom* b = bloom.Get()) {
      b->intensity = engine::Mathf::Lerp(b->intensity, targetIntensity, dt * SETTLE_RATE);
      b->threshold = engine::Mathf::Lerp(b->threshold, 0.0f, dt * SETTLE_RATE);
    }
    tween = engine::Mathf::Lerp(tween, 0.0f, dt * SETTLE_TWEEN_RATE);
    co_await wait;
  }

  if (engine::Bloom* b = bloom.Get()) {
    b->intensity = initialIntensity;
    b->threshold = initialThreshold;
  }
}

void LevelBroundsTracker::ResetAirplane() {
  // Hosted by the resetter itself; with no delay it resets on the next frame at the earliest.
  if (engine::ObjectResetter* resetter = GetComponent<engine::ObjectResetter>()) {
    resetter->StartRoutine(resetter->ResetRoutine(0.0f));
  }
}

}  // namespace Zephra
