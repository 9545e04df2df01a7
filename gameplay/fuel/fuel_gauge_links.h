// What the three fuel gauges share: the five channels they fade on, the tank lookup, the fades.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui_group.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/fuel_controller.h"
#include "gameplay/level/take_off_publisher.h"
#include "gameplay/ui/pause_controller.h"

namespace Zephra {

class FuelGaugeLinks {
 public:
  // In this order: take-off in, pause out, resume in, revive in, empty tank out. A gauge befriends this
  // class so its private FadeIn and FadeOut can be bound.
  template <class Gauge>
  static void Attach(Gauge* gauge) {
    TakeOffPublisher::OnTakeOffEvent.Attach<&Gauge::FadeIn>(gauge);
    PauseController::OnPauseEvent.Attach<&Gauge::FadeOut>(gauge);
    PauseController::OnUnPauseEvent.Attach<&Gauge::FadeIn>(gauge);
    RevivePermissionProvider::OnReviveGranted.Attach<&Gauge::FadeIn>(gauge);
    FuelController::OnFuelEmptyEvent.Attach<&Gauge::FadeOut>(gauge);
  }
  template <class Gauge>
  static void Detach(Gauge* gauge) {
    TakeOffPublisher::OnTakeOffEvent.Detach<&Gauge::FadeIn>(gauge);
    PauseController::OnPauseEvent.Detach<&Gauge::FadeOut>(gauge);
    PauseController::OnUnPauseEvent.Detach<&Gauge::FadeIn>(gauge);
    RevivePermissionProvider::OnReviveGranted.Detach<&Gauge::FadeIn>(gauge);
    FuelController::OnFuelEmptyEvent.Detach<&Gauge::FadeOut>(gauge);
  }

  // Finds the scene's tank and the gauge's own group, and hides the gauge until its first fade-in.
  // Without a tank: logs the error, disables the gauge and returns false (it keeps the scene's look).
  static bool Connect(engine::Component& gauge, engine::Ref<FuelController>& tank,
                      engine::Ref<engine::UIGroup>& group);
  // A full fade in one second of real time, hosted by the gauge.
  static void Fade(engine::Component& gauge, const engine::Ref<engine::UIGroup>& group, bool fadeIn);
};

}  // namespace Zephra
