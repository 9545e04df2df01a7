// StartLevelController: menu away at 3 s, control at 5 s, spheres growing at 7 s, all in scaled time.
#include "gameplay/level/start_level_controller.h"

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "engine/flight/follow_camera_rig.h"
#include "gameplay/control/airplane_user_control.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/ui/menu_fade_in_controller.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

// Runs the timed opening of a level, from the still camera behind the menu to full flight. OnStart
// looks up the camera rig, pivot and aeroplane, saves the rig's turn speed and zeroes it, then
// starts the sequence itself or waits for the play event. The sequence routine hides the menu,
// hands over control and lets spheres grow, with waits between. Midway it sets the start values
// and flag from which OnFrame eases the camera, so that move runs beside the later steps and
// outlasts them.
ENGINE_REGISTER_COMPONENT(StartLevelController);

namespace {
constexpr float TWEEN_IN_RATE = 0.14f;  // per scaled second: the eased move would take about 7.14 s
constexpr float TWEEN_IN_END = 0.99f;   // past this the rest is snapped, about 6.72 s in
}  // namespace

void StartLevelController::Describe(engine::TypeBuilder<StartLevelController>& type) {
  type.Property("levelStarted", &StartLevelController::levelStarted)
      .Field("playOnStart", &StartLevelController::playOnStart)
      .Field("enablePickupGrowingOnStart", &StartLevelController::enablePickupGrowingOnStart)
      .Field("cameraPivotFinalPosition", &StartLevelController::cameraPivotFinalPosition)
      .Operation("StartLevel", &StartLevelController::StartLevel);
}

void StartLevelController::OnStart() {
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (!scene) return;
  engine::FollowCameraRig* rig = scene->FindObjectOfType<engine::FollowCameraRig>();
  _cameraRig = rig;
  _pivot = engine::SceneObject::Find("Pivot");
  AirplaneUserControl* control = scene->FindObjectOfType<AirplaneUserControl>();
  if (!control) {
    engine::Log::Error("ZEPHRA StartLevelSequence: an AeroplaneUserControlcomponent is missing in the scene");
    return;
  }
  _airplane = &control->Owner();
  if (!rig) {
    engine::Log::Warning("ZEPHRA StartLevelSequence: no FollowCameraRig component was found in the scene");
    Enabled(false);
    return;
  }
  // Saved before it is zeroed: OnFrame scales this value back up and finally restores it.
  _turnSpeed = rig->turnSpeed;
  rig->turnSpeed = 0.0f;  // the camera holds still while the menu is shown

  if (playOnStart) {
    StartLevel();
    // Every other listener of the play event reacts as if play had been pressed; this one is not attached.
    if (UIEventsPublisher* publisher = scene->FindObjectOfType<UIEventsPublisher>()) publisher->PublishPlay();
  } else {
    // Reached only when both the aeroplane control and the rig were found; after either early
    // return above, the play event does not start the sequence.
    UIEventsPublisher::OnPlayEvent.Attach<&StartLevelController::StartLevel>(this);
  }
}

// The event channel is static and outlives this component, so the handler must not stay attached.
void StartLevelController::OnDestroy() {
  UIEventsPublisher::OnPlayEvent.Detach<&StartLevelController::StartLevel>(this);
}

void StartLevelController::StartLevel() { StartRoutine(StartLevelSequence()); }

engine::Routine StartLevelController::StartLevelSequence() {
  // Set ahead of the first wait, so BackButton already leads to the pause menu while the main menu
  // is still up.
  _levelStarted = true;
  engine::Scene* scene = engine::SceneManager::ActiveScene();
  if (PauseController* pause = scene ? scene->FindObjectOfType<PauseController>() : nullptr)
    pause->Enabled(true);

  co_await engine::WaitSeconds(Wait(3.0f));

  // Fetched again because the active scene may have changed during the wait.
  scene = engine::SceneManager::ActiveScene();
  if (MenuFadeInController* menu = scene ? scene->FindObjectOfType<MenuFadeInController>() : nullptr) {
    if (engine::SceneObject* mainMenu = menu->mainMenu.Get()) mainMenu->SetActive(false);
  }
  // A scene without a pivot is not a level; the move then only ramps the turn speed up.
  if (engine::SceneObject* pivot = _pivot.Get()) _initPivotPos = pivot->GetTransform().LocalPosition();
  _isTweeningIn = true;
  _tweenInStartTime = engine::Time::GameTime();
  if (engine::FollowCameraRig* rig = _cameraRig.Get()) rig->Enabled(true);

  co_await engine::WaitSeconds(Wait(2.0f));

  engine::SceneObject* airplane = _airplane.Get();
  AirplaneUserControl* control = airplane ? airplane->GetComponent<AirplaneUserControl>() : nullptr;
  // Ending here also skips the sphere growth below, while the camera move already under way
  // carries on in OnFrame.
  if (!control) {
    engine::Log::Error("Can't find AirplaneUserControl component on the airplane.");
    co_return;
  }
  control->Enabled(true);

  co_await engine::WaitSeconds(Wait(2.0f));

  if (enablePickupGrowingOnStart) PickupSphere::growingEnabled = true;
}

void StartLevelController::OnFrame() {
  if (!_isTweeningIn) return;
  const float x = (engine::Time::GameTime() - _tweenInStartTime) * TWEEN_IN_RATE;
  // The clamp matters because the cubic falls again past 1: x = 1.5 would give 0. Halfway, x = 0.5
  // gives progress 0.5.
  const float u = engine::Mathf::Clamp01(x);
  _tweenInProgress = 3.0f * u * u - 2.0f * u * u * u;
  engine::FollowCameraRig* rig = _cameraRig.Get();
  engine::SceneObject* pivot = _pivot.Get();
  if (rig) rig->turnSpeed = _tweenInProgress * _turnSpeed;
  if (pivot) {
    pivot->GetTransform().LocalPosition(_initPivotPos +
                                        (cameraPivotFinalPosition - _initPivotPos) * _tweenInProgress);
  }
  // With the pivot starting at the origin and the default end position, the snap covers at most
  // about 0.1 up and 0.15 back.
  if (_tweenInProgress > TWEEN_IN_END) {
    _isTweeningIn = false;
    if (rig) rig->turnSpeed = _turnSpeed;
    if (pivot) pivot->GetTransform().LocalPosition(cameraPivotFinalPosition);
  }
}

}  // namespace Zephra
