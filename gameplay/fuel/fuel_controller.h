// FuelController: the aeroplane's fuel tank; burns from take-off, refuels on pickups, refills on revive.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_channel.h"
#include "gameplay/events/game_actions.h"

namespace Zephra {

class FuelController : public engine::Component {
  ENGINE_COMPONENT(FuelController)

 public:
  static constinit inline engine::EventChannel<FuelController, GameActions::SimpleAction> OnFuelLowEvent{
      "OnFuelLowEvent"};
  static constinit inline engine::EventChannel<FuelController, GameActions::SimpleAction> OnFuelEmptyEvent{
      "OnFuelEmptyEvent"};

  // Fraction of a full tank; clamped nowhere (pickups lift it above 1, the burn takes it below 0).
  float fuelAmount() const { return _fuelAmount; }

  static constexpr float LOW_FUEL_PERCENT = 0.25f;

  float consumptionRate = 1.0f;  // hundredths of a tank per second of scaled time
  float pickupFuelAmount = 0.25f;
  float reviveFuelAmount = 0.5f;

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  void HandlePickupCollected();
  void HandleTakeOff();
  void HandleRevive();

  float _fuelAmount = 0.0f;
  bool _isConsuming = false;
  bool _lowFuelRegistered = false;
};

}  // namespace Zephra
