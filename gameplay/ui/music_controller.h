// MusicController: menu music from scene start with a slow fade on play, gameplay music after take-off.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Zephra {

class MusicController : public engine::Component {
  ENGINE_COMPONENT(MusicController)

 public:
  MusicController();

  engine::Ref<engine::AudioSource> menu;
  engine::Ref<engine::AudioSource> gameplay;
  bool playOnStart = true;
  bool changeMusicOnTakeOff = true;  // follow play (menu fade-out) and take-off (gameplay start)
  float menuMusicFadeOutSpeed = 1.0f;

  // Called by the pause screen.
  virtual void Pause();
  virtual void UnPause();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPlayClicked();
  engine::Routine FadeOutMenu();
  engine::Routine FadeOutGameplay();
  void StartGameplay();
  void StartGameplayCore();
  void HandleReviveRequest();
  void HandleRevive();

  float _initMenuVolume = 0.0f;  // the menu source's volume at creation; the fade scales and restores it
};

}  // namespace Zephra
