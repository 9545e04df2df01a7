// GameProgressTracker: counter set-up by name, counting on the collect channel, the real-time slow motion.
#include "gameplay/level/game_progress_tracker.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/render/bloom.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/level_complete_controller.h"
#include "gameplay/ui/music_controller.h"

namespace Zephra {

namespace {

constexpr float COUNTER_FADE_SECONDS = 5.0f;  // scaled
constexpr float COMPLETE_BLOOM_INTENSITY = 2.5f;
constexpr float TWEEN_SPEED = 0.5f;  // per second of real time
constexpr double TWEEN_END = 0.1;

template <class T>
void TakeByName(engine::Ref<T>& widget, const char* name) {
  if (widget.Get()) return;
  if (engine::SceneObject* object = engine::SceneObject::Find(name)) widget = object->GetComponent<T>();
}

void ShowWidget(engine::Graphic* widget) {
  if (!widget) return;
  widget->Enabled(true);
  widget->SetRenderAlpha(0.0f);
  widget->CrossFadeAlpha(1.0f, COUNTER_FADE_SECONDS, false);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(GameProgressTracker);

void GameProgressTracker::Describe(engine::TypeBuilder<GameProgressTracker>& type) {
  type.Field("pickupsCurrentText", &GameProgressTracker::pickupsCurrentText)
      .Field("pickupsTotalText", &GameProgressTracker::pickupsTotalText)
      .Field("pickupIconImage", &GameProgressTracker::pickupIconImage)
      .Operation("RegisterLevelComplete", &GameProgressTracker::RegisterLevelComplete)
      .Property("NumPickupsCollected", &GameProgressTracker::NumPickupsCollected)
      .Property("NumPickupsTotal", &GameProgressTracker::NumPickupsTotal);
}

void GameProgressTracker::OnStart() {
  TakeByName(pickupsCurrentText, "PickupsCurrent");
  TakeByName(pickupsTotalText, "PickupsTotal");
  TakeByName(pickupIconImage, "PickupIcon");
  // Spheres created later are not counted: the count can then pass the total.
  if (engine::Scene* scene = engine::SceneManager::ActiveScene()) {
    _numPickupsTotal = static_cast<int>(scene->FindObjectsOfType<PickupSphere>().size());
  }
  if (engine::Text* total = pickupsTotalText.Get()) total->text = std::to_string(_numPickupsTotal);
  // Counts also while disabled, until the tracker goes with its scene.
  PickupSphere::OnCollectEvent.Attach<&GameProgressTracker::RegisterPickup>(this);
}

void GameProgressTracker::OnDestroy() {
  PickupSphere::OnCollectEvent.Detach<&GameProgressTracker::RegisterPickup>(this);
  // A scene load can cut a fade-out short (a menu button during the slow motion); the slowed time
  // must not carry into the next scene.
  if (_fadeOutsRunning > 0) {
    _fadeOutsRunning = 0;
    engine::Time::TimeScale(1.0f);
    engine::Time::FixedDeltaTime(_fadeOutFixedDeltaTime);
  }
}

void GameProgressTracker::RegisterPickup() {
  if (_numPickupsCollected == 0) ShowPickupCounter();
  ++_numPickupsCollected;
  if (engine::Text* current = pickupsCurrentText.Get()) current->text = std::to_string(_numPickupsCollected);
  if (_numPickupsCollected >= _numPickupsTotal) RegisterLevelComplete();
}

void GameProgressTracker::ShowPickupCounter() {
  ShowWidget(pickupIconImage.Get());
  ShowWidget(pickupsCurrentText.Get());
  ShowWidget(pickupsTotalText.Get());
}

void GameProgressTracker::RegisterLevelComplete() { StartRoutine(LevelCompleteFadeOut()); }

engine::Routine GameProgressTracker::LevelCompleteFadeOut() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  const engine::Ref<engine::Bloom> bloom = scene ? scene->FindObjectOfType<engine::Bloom>() : nullptr;
  const float targetIntensity = COMPLETE_BLOOM_INTENSITY;
  const engine::Ref<MusicController> musicController =
      scene ? scene->FindObjectOfType<MusicController>() : nullptr;
  const bool tweenMusic = musicController.Get() && musicController->gameplay.Get();
  const engine::EndOfFrame wait;
  float tween = 1.0f;
  const float tweenSpeed = TWEEN_SPEED;
  float lastTime = engine::Time::RealtimeSinceStartup();
  if (_fadeOutsRunning == 0) _fadeOutFixedDeltaTime = engine::Time::FixedDeltaTime();
  ++_fadeOutsRunning;
  const float fixedDeltaTime = _fadeOutFixedDeltaTime;

  // Real time, so the slowing game does not slow the fade-out; every quantity closes the same
  // fraction of its distance each step, which makes the length independent of the frame rate.
  while (static_cast<double>(tween) > TWEEN_END) {
    const float now = engine::Time::RealtimeSinceStartup();
    const float dt = now - lastTime;
    lastTime = now;
    const float k = dt * tweenSpeed;  // Lerp clamps it to 0..1

    if (engine::Bloom* b = bloom.Get()) {
      b->intensity = engine::Mathf::Lerp(b->intensity, targetIntensity, k);
      b->threshold = engine::Mathf::Lerp(b->threshold, 0.0f, k);
    }
    if (tweenMusic) {
      MusicController* music = musicController.Get();
      if (engine::AudioSource* gameplay = music ? music->gameplay.Get() : nullptr) {
        gameplay->Volume(engine::Mathf::Lerp(gameplay->Volume(), 0.0f, k));
      }
    }
    const float timeScale = engine::Mathf::Lerp(engine::Time::TimeScale(), 0.0f, k);
    engine::Time::TimeScale(timeScale);
    engine::Time::FixedDeltaTime(fixedDeltaTime * engine::Time::TimeScale());
    tween = engine::Mathf::Lerp(tween, 0.0f, k);

    co_await wait;
  }

  --_fadeOutsRunning;
  if (engine::Scene* now = engine::SceneManager::ActiveScene()) {
    if (LevelCompleteController* complete = now->FindObjectOfType<LevelCompleteController>()) {
      complete->HandleLevelComplete();
    }
  }
  engine::Time::TimeScale(1.0f);
  engine::Time::FixedDeltaTime(fixedDeltaTime);
}

}  // namespace Zephra
