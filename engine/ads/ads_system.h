// The offline ads SDK's state: initialisation, banners, interstitials and the rewarded service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/ad_fill.h"
#include "engine/ads/ad_position.h"
#include "engine/ads/ad_request.h"
#include "engine/ads/ad_size.h"
#include "engine/ads/ads_settings.h"
#include "engine/ads/initialization_status.h"
#include "engine/ads/rewarded_ad_simulator.h"
#include "engine/core/engine_system.h"

namespace engine {

class AdOverlayPainter;

// Outcomes are delivered in ApplyInput, at the start of a frame, like input: loads whose latency
// has passed in real time (time scale 0 included) and pending initialisation callbacks. Each load
// draws its fill when it is requested, from the system's own seeded stream, so the same requests
// in the same order give the same outcomes and the run's random stream is never touched.
class AdsSystem final : public EngineSystem {
 public:
  static constexpr const char* NO_FILL = "No fill";

  struct BannerOverlay {
    std::uint64_t id = 0;
    AdSize size;
    AdPosition position = AdPosition::Top;
  };
  struct InterstitialOverlay {
    std::uint64_t id = 0;
    bool closeButtonShown = false;
  };

  explicit AdsSystem(AdsSettings settings = {});
  ~AdsSystem() override;
  AdsSystem(const AdsSystem&) = delete;
  AdsSystem& operator=(const AdsSystem&) = delete;

  // The most recently constructed live instance.
  static AdsSystem* Current();

  void ApplyInput() override;
  // A rewarded ad still running when its scene goes is dropped with it: nobody is left to reward.
  void SceneUnloading(Scene& scene) override;
  void Update();  // what ApplyInput does

  // Read at every use, so tests and scripts may change latency and fill rate on the fly.
  AdsSettings& Settings() { return _settings; }
  const AdsSettings& Settings() const { return _settings; }
  void ReseedFill(std::uint64_t seed) { _fill.Seed(seed); }

  // What the front end draws: banners that have an ad and are not hidden, in creation order
  // (fills the caller's buffer), and the interstitial on screen.
  void VisibleBanners(std::vector<BannerOverlay>& out) const;
  std::size_t BannerCount() const { return _banners.size(); }  // not destroyed, shown or not
  std::optional<InterstitialOverlay> ShowingInterstitial() const;
  // The overlay's close button and scripts: false when nothing shows or its button is not shown yet.
  bool CloseInterstitial();
  // An interstitial or a rewarded ad covers the screen and takes every press.
  bool FullScreenAdShowing() const;
  // As FullScreenAdShowing, or a rewarded ad asked for is still loading: the game has handed the
  // screen over, and a key pressed in between (a pause) would act under the ad once it shows.
  bool FullScreenAdShowingOrDue() const;

  RewardedAdSimulator& Rewarded() { return _rewarded; }
  const RewardedAdSimulator& Rewarded() const { return _rewarded; }

 private:
  friend class BannerView;
  friend class InterstitialAd;
  friend class MobileAds;

  struct Banner {
    std::uint64_t id = 0;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool valid = false;
    bool loading = false;
    bool fills = false;
    bool hasAd = false;
    bool hidden = false;
    double loadDue = 0.0;
    AdRequest request;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;
  };

  enum class InterstitialState { Idle, Loading, Loaded, Showing, Shown, Failed };
  struct Interstitial {
    std::uint64_t id = 0;
    std::string adUnitId;
    bool valid = false;
    InterstitialState state = InterstitialState::Idle;
    bool fills = false;
    double loadDue = 0.0;
    double shownAt = 0.0;
    AdRequest request;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
  };

  static AdsSystem* CurrentOrWarn();  // warns once when there is none
  void Initialize(const std::string& applicationId,
                  std::function<void(const InitializationStatus&)> onComplete);
  std::uint64_t CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position);
  std::uint64_t CreateInterstitial(const std::string& adUnitId);
  Banner* FindBanner(std::uint64_t id);
  Interstitial* FindInterstitial(std::uint64_t id);
  void LoadBanner(Banner& banner, const AdRequest& request);
  void LoadInterstitial(Interstitial& ad, const AdRequest& request);
  void ShowInterstitial(Interstitial& ad);
  void DestroyBanner(std::uint64_t id);
  void DestroyInterstitial(std::uint64_t id);
  void DeliverBannerLoads(double now);
  void DeliverInterstitialLoads(double now);

  AdsSettings _settings;
  AdFill _fill;
  RewardedAdSimulator _rewarded;
  bool _initialized = false;
  std::string _applicationId;
  std::vector<std::function<void(const InitializationStatus&)>> _initCallbacks;
  std::vector<InitializationStatus> _initResults;
  std::vector<Banner> _banners;
  std::vector<Interstitial> _interstitials;
  std::vector<std::uint64_t> _due;  // scratch, reserved, for the ids whose loads complete now
  std::uint64_t _showing = 0;       // the interstitial on screen
  AdsSystem* _previous = nullptr;
  std::unique_ptr<AdOverlayPainter> _painter;  // what shows of the ads, handed to the UI's draw list
};

}  // namespace engine
