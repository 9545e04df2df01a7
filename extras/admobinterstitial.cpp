// Admobinterstitial: one interstitial per start of the component; a shown ad is not replaced.
#include "extras/admobinterstitial.h"

#include <string>

#include "engine/ads/ad_request.h"
#include "engine/ads/ads_system.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(Admobinterstitial);

void Admobinterstitial::Describe(engine::TypeBuilder<Admobinterstitial>& type) {
  type.Operation("GameOver", &Admobinterstitial::GameOver);
}

void Admobinterstitial::OnInitializationComplete(const engine::InitializationStatus& /*status*/) {}

void Admobinterstitial::OnStart() {
  engine::MobileAds::Initialize(&Admobinterstitial::OnInitializationComplete);
  // Loads do not wait for the initialisation: the SDK queues them.
  std::string adUnitId;
  if (const engine::AdsSystem* ads = engine::AdsSystem::Current())
    adUnitId = ads->Settings().interstitialAdUnitId;
  _interstitial = engine::InterstitialAd(adUnitId);
  _interstitial.LoadAd(engine::AdRequest::Builder().Build());
}

void Admobinterstitial::GameOver() {
  if (_interstitial.IsLoaded()) _interstitial.Show();
}
