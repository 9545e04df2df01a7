// FuelController: the burn step with its low and empty moments, and the three refuelling handlers.
#include "gameplay/fuel/fuel_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_builder.h"
#include "gameplay/failure/revive_permission_provider.h"
#include "gameplay/fuel/pickup_sphere.h"
#include "gameplay/level/take_off_publisher.h"

namespace Zephra {

ENGINE_REGISTER_COMPONENT(FuelController);

void FuelController::Describe(engine::TypeBuilder<FuelController>& type) {
  type.Property("fuelAmount", &FuelController::fuelAmount)
      .Field("consumptionRate", &FuelController::consumptionRate)
      .Field("pickupFuelAmount", &FuelController::pickupFuelAmount)
      .Field("reviveFuelAmount", &FuelController::reviveFuelAmount);
}

void FuelController::OnEnable() {
  PickupSphere::OnCollectEvent.Attach<&FuelController::HandlePickupCollected>(this);
  TakeOffPublisher::OnTakeOffEvent.Attach<&FuelController::HandleTakeOff>(this);
  RevivePermissionProvider::OnReviveGranted.Attach<&FuelController::HandleRevive>(this);
}

void FuelController::OnDisable() {
  PickupSphere::OnCollectEvent.Detach<&FuelController::HandlePickupCollected>(this);
  TakeOffPublisher::OnTakeOffEvent.Detach<&FuelController::HandleTakeOff>(this);
  RevivePermissionProvider::OnReviveGranted.Detach<&FuelController::HandleRevive>(this);
}

void FuelController::OnStart() { _fuelAmount = 1.0f; }

void FuelController::OnFrame() {
  if (_isConsuming) {
    // Scaled frame time: nothing burns while the game is paused.
    _fuelAmount = _fuelAmount + consumptionRate * engine::Time::DeltaTime() * -0.01f;
    // The latch closes even when nobody listens: that dip's low moment is simply lost.
    if (!_lowFuelRegistered && _fuelAmount < LOW_FUEL_PERCENT) {
      _lowFuelRegistered = true;
      if (OnFuelLowEvent.HasSubscribers()) OnFuelLowEvent.Raise();
    }
  }
  // Without a listener the tank keeps burning below 0 and this test repeats every frame. The burn
  // stops before the raise, so a revive granted from inside the raise keeps its restart.
  if (_fuelAmount <= 0.0f && _isConsuming && OnFuelEmptyEvent.HasSubscribers()) {
    _isConsuming = false;
    OnFuelEmptyEvent.Raise();
  }
}

void FuelController::HandlePickupCollected() {
  _fuelAmount = _fuelAmount + pickupFuelAmount;
  if (_fuelAmount >= LOW_FUEL_PERCENT) _lowFuelRegistered = false;
}

void FuelController::HandleTakeOff() { _isConsuming = true; }

void FuelController::HandleRevive() {
  _isConsuming = true;
  _fuelAmount = reviveFuelAmount;
  // Strictly above: a revive to exactly the threshold leaves the latch as it was.
  if (_fuelAmount > LOW_FUEL_PERCENT) _lowFuelRegistered = false;
  Owner().SetActive(true);
}

}  // namespace Zephra
