// Admobinterstitial: loads one full-screen interstitial when it starts and shows it when asked.
#pragma once

#include "engine/ads/initialization_status.h"
#include "engine/ads/interstitial_ad.h"
#include "engine/core/component.h"

class Admobinterstitial : public engine::Component {
  ENGINE_COMPONENT(Admobinterstitial)

 public:
  // Shows the interstitial once it has loaded; before that, nothing.
  void GameOver();

 protected:
  void OnStart() override;

 private:
  static void OnInitializationComplete(const engine::InitializationStatus& status);

  engine::InterstitialAd _interstitial;
};
