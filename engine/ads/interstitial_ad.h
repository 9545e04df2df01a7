// A handle to one full-screen interstitial of the ads SDK, for an ad unit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ads/ad_request.h"

namespace engine {

// The SDK owns the ad; the handle may be dropped without releasing it. An ad is shown once: after
// Show, IsLoaded reads false until a new LoadAd has completed.
class InterstitialAd {
 public:
  InterstitialAd() = default;  // empty
  // A malformed ad unit identifier is logged as an error; that interstitial never loads.
  explicit InterstitialAd(const std::string& adUnitId);

  bool Empty() const { return _id == 0; }
  std::uint64_t Id() const { return _id; }

  // Ignored while the ad is on screen. The outcome arrives the load latency later in real time.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  // Puts the loaded ad on screen until its close button is pressed; it pauses nothing by itself.
  // Without a loaded ad, or while another interstitial shows, it logs a warning and does nothing.
  void Show();
  void Destroy();  // also takes it off the screen, without the closed callback
  bool IsShowing() const;
  bool IsDestroyed() const;

  void OnAdLoaded(std::function<void()> handler);
  void OnAdFailedToLoad(std::function<void(const std::string& reason)> handler);
  void OnAdOpening(std::function<void()> handler);  // inside Show
  void OnAdClosed(std::function<void()> handler);   // inside AdsSystem::CloseInterstitial

 private:
  std::uint64_t _id = 0;
};

}  // namespace engine
