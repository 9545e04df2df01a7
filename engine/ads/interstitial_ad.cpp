// InterstitialAd: every operation looks its ad up in the running ads system by id.
#include "engine/ads/interstitial_ad.h"

#include <utility>

#include "engine/ads/ads_system.h"

namespace engine {

// Forwards a handle's calls to an interstitial record that the ads system owns, so copies of a
// handle share one ad and one set of callbacks. The usual order is to create, set handlers, load,
// wait for the loaded state and then show. Creation without a running system leaves the id at 0,
// and later calls that find no record do nothing.
InterstitialAd::InterstitialAd(const std::string& adUnitId) {
  if (AdsSystem* ads = AdsSystem::CurrentOrWarn()) _id = ads->CreateInterstitial(adUnitId);
}

void InterstitialAd::LoadAd(const AdRequest& request) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* a = ads ? ads->FindInterstitial(_id) : nullptr) ads->LoadInterstitial(*a, request);
}

bool InterstitialAd::IsLoaded() const {
  AdsSystem* ads = AdsSystem::Current();
  const auto* a = ads ? ads->FindInterstitial(_id) : nullptr;
  // True in the Loaded state alone: an ad that is still loading, on screen or already shown gives
  // false.
  return a && a->state == AdsSystem::InterstitialState::Loaded;
}

void InterstitialAd::Show() {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* a = ads ? ads->FindInterstitial(_id) : nullptr) ads->ShowInterstitial(*a);
}

void InterstitialAd::Destroy() {
  if (AdsSystem* ads = AdsSystem::Current()) ads->DestroyInterstitial(_id);
}

bool InterstitialAd::IsShowing() const {
  AdsSystem* ads = AdsSystem::Current();
  const auto* a = ads ? ads->FindInterstitial(_id) : nullptr;
  return a && a->state == AdsSystem::InterstitialState::Showing;
}

bool InterstitialAd::IsDestroyed() const {
  AdsSystem* ads = AdsSystem::Current();
  return _id != 0 && !(ads && ads->FindInterstitial(_id));
}

// The handler replaces the earlier one and is stored in the ad's record, so it can outlive this
// handle; whatever it captures must last as long.
void InterstitialAd::OnAdLoaded(std::function<void()> handler) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* a = ads ? ads->FindInterstitial(_id) : nullptr) a->onLoaded = std::move(handler);
}

void InterstitialAd::OnAdFailedToLoad(std::function<void(const std::string&)> handler) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* a = ads ? ads->FindInterstitial(_id) : nullptr) a->onFailed = std::move(handler);
}

void InterstitialAd::OnAdOpening(std::function<void()> handler) {
  AdsSystem* ads = AdsSystem::Current();
  // Has to be set before Show to be called for that showing, since the opening callback runs
  // inside Show.
  if (auto* a = ads ? ads->FindInterstitial(_id) : nullptr) a->onOpening = std::move(handler);
}

void InterstitialAd::OnAdClosed(std::function<void()> handler) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* a = ads ? ads->FindInterstitial(_id) : nullptr) a->onClosed = std::move(handler);
}

}  // namespace engine
