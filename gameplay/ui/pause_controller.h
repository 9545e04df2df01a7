// PauseController: pauses and resumes the game (time scale, pause panel, music) and owns the pause channels.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_channel.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Zephra {

class MusicController;

class PauseController : public engine::Component {
  ENGINE_COMPONENT(PauseController)

 public:
  struct OnPauseActionTag;
  using OnPauseAction = engine::Action<OnPauseActionTag>;
  struct OnUnPauseActionTag;
  using OnUnPauseAction = engine::Action<OnUnPauseActionTag>;

  static constinit inline engine::EventChannel<PauseController, OnPauseAction> OnPauseEvent{"OnPauseEvent"};
  static constinit inline engine::EventChannel<PauseController, OnUnPauseAction> OnUnPauseEvent{
      "OnUnPauseEvent"};

  engine::Ref<engine::SceneObject> pausePanelObject;

  // Not guarded against a second call: pausing twice pauses the music and raises the channel again.
  virtual void Pause();
  // Always resumes at time scale 1, not at whatever the scale was before the pause.
  virtual void Unpause();
  virtual void PublishPause();
  virtual void PublishUnPause();

  // Read-only view of the pause state, for the trace and the front end's focus handling.
  bool IsPaused() const { return _paused; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  bool _paused = false;
  engine::Ref<MusicController> _musicController;
};

}  // namespace Zephra
