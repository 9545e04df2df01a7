// A handle to one banner of the ads SDK: created for an ad unit, a size and a screen position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ads/ad_position.h"
#include "engine/ads/ad_request.h"
#include "engine/ads/ad_size.h"

namespace engine {

// The SDK owns the banner, not the handle: dropping or overwriting a handle leaves the banner on
// screen until Destroy, as with the real network. Copies refer to the same banner.
class BannerView {
 public:
  BannerView() = default;  // empty: no banner behind it
  // A malformed ad unit identifier is logged as an error; that banner never loads.
  BannerView(const std::string& adUnitId, AdSize size, AdPosition position);

  bool Empty() const { return _id == 0; }
  std::uint64_t Id() const { return _id; }

  // The outcome arrives LoadAd's latency later in real time, through the callbacks. Loading again
  // refreshes: a banner that has an ad keeps showing it meanwhile.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();  // removes it from the screen for good; the handle then reads destroyed

  bool IsLoaded() const;  // has an ad to show
  bool IsVisible() const;
  bool IsDestroyed() const;  // destroyed, or its ads system is gone

  void OnAdLoaded(std::function<void()> handler);
  void OnAdFailedToLoad(std::function<void(const std::string& reason)> handler);

 private:
  std::uint64_t _id = 0;
};

}  // namespace engine
