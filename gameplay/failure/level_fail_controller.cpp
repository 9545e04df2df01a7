// LevelFailController: the grace second, the real-time fail fade over bloom, time scale and menu, the revive.
#include "gameplay/failure/level_fail_controller.h"

#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/render/bloom.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"

namespace Zephra {

namespace {

constexpr float GRACE_SECONDS = 1.0f;  // scaled: the world runs on for a moment after the tank empties
constexpr float FAIL_BLOOM_INTENSITY = 2.5f;
constexpr float FAIL_FADE_RATE = 1.5f;  // per second of real time
constexpr float REVIVE_BLOOM_RATE = 2.0f;
constexpr float REVIVE_TWEEN_RATE = 3.0f;
constexpr double TWEEN_END = 0.1;

engine::Bloom* FindBloom() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  return scene ? scene->FindObjectOfType<engine::Bloom>() : nullptr;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(LevelFailController);

void LevelFailController::Describe(engine::TypeBuilder<LevelFailController>& type) {
  type.Field("showLevelFailMenu", &LevelFailController::showLevelFailMenu)
      .Field("levelFailMenu", &LevelFailController::levelFailMenu)
      .Operation("HandleLevelFailed", &LevelFailController::HandleLevelFailed);
}

void LevelFailController::OnEnable() {
  // Through the virtual slot, so an override hears the empty tank.
  FuelController::OnFuelEmptyEvent.Attach<&LevelFailController::HandleLevelFailed>(this);
  RevivePermissionProvider::OnReviveGranted.Attach<&LevelFailController::HandleReviveGranted>(this);
}

void LevelFailController::OnDisable() {
  FuelController::OnFuelEmptyEvent.Detach<&LevelFailController::HandleLevelFailed>(this);
  RevivePermissionProvider::OnReviveGranted.Detach<&LevelFailController::HandleReviveGranted>(this);
}

void LevelFailController::HandleLevelFailed() {
  if (showLevelFailMenu) {
    _bloomRecorded = false;
    StartRoutine(FailFade());
    return;
  }
  // A level failed from a slowed or paused state restarts at normal speed.
  engine::Time::TimeScale(1.0f);
  engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

engine::Routine LevelFailController::FailFade() {
  const unsigned revivesAtStart = _revives;
  co_await engine::WaitSeconds(GRACE_SECONDS);
  if (_revives != revivesAtStart) co_return;

  engine::Ref<engine::Bloom> bloom = FindBloom();
  if (!bloom.Get()) {
    engine::Time::TimeScale(0.0f);
    if (engine::UIGroup* menu = levelFailMenu.Get()) menu->Owner().SetActive(true);
    co_return;
  }

  const float targetIntensity = FAIL_BLOOM_INTENSITY;
  const engine::EndOfFrame wait;
  float tween = 1.0f;
  _defaultBloomIntensity = bloom->intensity;
  _defaultBloomThreshold = bloom->threshold;
  _bloomRecorded = true;
  if (engine::UIGroup* menu = levelFailMenu.Get()) {
    menu->Alpha(0.0f);
    menu->Owner().SetActive(true);
  }
  // Real time: the fade runs at full speed while it slows the game down.
  float previousTime = engine::Time::RealtimeSinceStartup();

  for (;;) {
    if (!(static_cast<double>(tween) > TWEEN_END)) {
      if (engine::UIGroup* menu = levelFailMenu.Get()) menu->Alpha(1.0f);
      engine::Time::TimeScale(0.0f);
      co_return;
    }
    const float now = engine::Time::RealtimeSinceStartup();
    const float f = (now - previousTime) * FAIL_FADE_RATE;
    previousTime = engine::Time::RealtimeSinceStartup();

    if (engine::Bloom* b = bloom.Get()) {
      b->intensity = engine::Mathf::Lerp(b->intensity, targetIntensity, f);
      b->threshold = engine::Mathf::Lerp(b->threshold, 0.0f, f);
    }
    tween = engine::Mathf::Lerp(tween, 0.0f, f);
    engine::Time::TimeScale(tween);
    if (engine::UIGroup* menu = levelFailMenu.Get()) menu->Alpha(1.0f - tween);

    co_await wait;
    // A revive granted while the fade still runs wins: the fade ends here and time stays at 1.
    if (_revives != revivesAtStart) co_return;
  }
}

void LevelFailController::HandleReviveGranted() {
  ++_revives;
  engine::Time::TimeScale(1.0f);
  // The scene is expected to set the menu; without one there is nothing to hide.
  if (engine::UIGroup* menu = levelFailMenu.Get()) menu->Owner().SetActive(false);
  if (_bloomRecorded) StartRoutine(TweenIn());
}

engine::Routine LevelFailController::TweenIn() {
  engine::Ref<engine::Bloom> bloom = FindBloom();
  if (!bloom.Get()) co_return;
  const engine::EndOfFrame wait;
  const float targetIntensity = _defaultBloomIntensity;
  float tween = 1.0f;
  for (;;) {
    engine::Bloom* b = bloom.Get();
    if (!b) co_return;
    const float dt = engine::Time::DeltaTime();
    b->intensity = engine::Mathf::Lerp(b->intensity, targetIntensity, dt * REVIVE_BLOOM_RATE);
    // The threshold drifts towards 0 meanwhile and snaps back at the end.
    b->threshold = engine::Mathf::Lerp(b->threshold, 0.0f, dt * REVIVE_BLOOM_RATE);
    tween = engine::Mathf::Lerp(tween, 0.0f, dt * REVIVE_TWEEN_RATE);
    co_await wait;
    if (!(static_cast<double>(tween) > TWEEN_END)) {
      if (engine::Bloom* end = bloom.Get()) {
        end->intensity = _defaultBloomIntensity;
        end->threshold = _defaultBloomThreshold;
      }
      co_return;
    }
  }
}

}  // namespace Zephra
