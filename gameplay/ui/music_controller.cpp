// MusicController: real-time music fades, the scaled-time delayed gameplay start, pause and resume.
#include "gameplay/ui/music_controller.h"

#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/level/take_off_publisher.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(MusicController);

namespace {

// 1 - smooth step of t clamped to 0..1: falls from 1 to 0 with zero slope at both ends.
float FadeProgress(float t) {
  const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return 1.0f - (3.0f * c * c - 2.0f * c * c * c);
}

constexpr float FADE_END_PROGRESS = 0.01f;

}  // namespace

MusicController::MusicController() { Invokable("StartGameplayCore", &MusicController::StartGameplayCore); }

void MusicController::Describe(engine::TypeBuilder<MusicController>& type) {
  type.Field("menu", &MusicController::menu)
      .Field("gameplay", &MusicController::gameplay)
      .Field("playOnStart", &MusicController::playOnStart)
      .Field("changeMusicOnTakeOff", &MusicController::changeMusicOnTakeOff)
      .Field("menuMusicFadeOutSpeed", &MusicController::menuMusicFadeOutSpeed)
      .Operation("Pause", &MusicController::Pause)
      .Operation("UnPause", &MusicController::UnPause);
}

void MusicController::OnCreate() {
  // A controller disabled at creation records nothing: its menu fade then ends at volume 0.
  engine::AudioSource* m = menu.Get();
  if (!m || !Enabled()) return;
  _initMenuVolume = m->Volume();
  if (playOnStart) m->Play();
}

void MusicController::OnEnable() {
  if (changeMusicOnTakeOff) {
    UIEventsPublisher::OnPlayEvent.Attach<&MusicController::OnPlayClicked>(this);
    TakeOffPublisher::OnTakeOffEvent.Attach<&MusicController::StartGameplay>(this);
  }
  RevivePermissionProvider::OnReviveRequested.Attach<&MusicController::HandleReviveRequest>(this);
  RevivePermissionProvider::OnReviveGranted.Attach<&MusicController::HandleRevive>(this);
}

void MusicController::OnDisable() {
  // All four whatever changeMusicOnTakeOff says; detaching what was never attached changes nothing.
  UIEventsPublisher::OnPlayEvent.Detach<&MusicController::OnPlayClicked>(this);
  TakeOffPublisher::OnTakeOffEvent.Detach<&MusicController::StartGameplay>(this);
  RevivePermissionProvider::OnReviveRequested.Detach<&MusicController::HandleReviveRequest>(this);
  RevivePermissionProvider::OnReviveGranted.Detach<&MusicController::HandleRevive>(this);
}

void MusicController::Pause() {
  if (engine::AudioSource* m = menu.Get(); m && m->IsPlaying()) m->Pause();
  if (engine::AudioSource* g = gameplay.Get(); g && g->IsPlaying()) g->Pause();
}

void MusicController::UnPause() {
  if (engine::AudioSource* m = menu.Get(); m && !m->IsPlaying()) m->UnPause();
  if (engine::AudioSource* g = gameplay.Get(); g && !g->IsPlaying()) g->UnPause();
}

void MusicController::OnPlayClicked() { StartRoutine(FadeOutMenu()); }

engine::Routine MusicController::FadeOutMenu() {
  // Real time, so the fade runs at full speed whatever the time scale.
  const float startTime = engine::Time::RealtimeSinceStartup();
  const engine::EndOfFrame endOfFrame;
  float progress = 1.0f;
  do {
    // A menu source that is missing or was destroyed ends the fade instead of being written to.
    engine::AudioSource* m = menu.Get();
    if (!m) co_return;
    const float t = (engine::Time::RealtimeSinceStartup() - startTime) * 0.1f * menuMusicFadeOutSpeed;
    progress = FadeProgress(t);
    m->Volume(_initMenuVolume * progress);
    co_await endOfFrame;
  } while (progress > FADE_END_PROGRESS);
  if (engine::AudioSource* m = menu.Get()) {
    m->Stop();
    m->Volume(_initMenuVolume);
  }
}

engine::Routine MusicController::FadeOutGameplay() {
  engine::AudioSource* first = gameplay.Get();
  if (!first) co_return;
  const float initVolume = first->Volume();
  const float startTime = engine::Time::RealtimeSinceStartup();
  const engine::EndOfFrame endOfFrame;
  float progress = 1.0f;
  do {
    engine::AudioSource* g = gameplay.Get();
    if (!g) co_return;
    const float t = (engine::Time::RealtimeSinceStartup() - startTime) * 0.5f;
    progress = FadeProgress(t);
    g->Volume(initVolume * progress);
    co_await endOfFrame;
  } while (progress > FADE_END_PROGRESS);
  // Paused, not stopped, so a revive picks the track up where it was.
  if (engine::AudioSource* g = gameplay.Get()) {
    g->Pause();
    g->Volume(initVolume);
  }
}

void MusicController::StartGameplay() { Invoke("StartGameplayCore", 0.5f); }

void MusicController::StartGameplayCore() {
  if (engine::AudioSource* g = gameplay.Get(); g && !g->IsPlaying()) g->Play();
}

void MusicController::HandleReviveRequest() {
  if (gameplay.Get()) StartRoutine(FadeOutGameplay());
}

void MusicController::HandleRevive() {
  if (!gameplay.Get()) return;
  // Cuts off both fades where they are; a cut gameplay fade leaves its volume as it was.
  StopAllRoutines();
  StartGameplayCore();
}

}  // namespace Zephra
