// AdsSystem: load scheduling, fill, delivery of outcomes and what is on screen.
#include "engine/ads/ads_system.h"

#include <algorithm>
#include <utility>

#include "engine/ads/ad_identifiers.h"
#include "engine/ads/ad_overlay_painter.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Keeps ads as records in vectors and refers to them by number, so handles, overlays and callbacks
// hold ids rather than pointers. A load request only fixes a due time and a fill result; Update,
// run through ApplyInput, later turns due requests into states and callbacks, after pending
// initialisation results and before the rewarded queue. Interstitials also pass through showing
// and closing, with _showing naming the one on screen and 0 meaning none. State is changed before
// a callback runs, because callbacks may come back into the system.
AdsSystem* g_current = nullptr;
std::uint64_t g_nextAdId = 1;  // process-wide: a stale handle never finds another system's ad

// Real time accumulates frame by frame; without slack a 0.8 s latency could miss by a rounding.
constexpr double SLACK = 1e-9;
constexpr std::size_t RESERVED_DUE = 16;

// With a due time of 10.8, a clock of 10.7999999995 counts as reached, since the gap of 5e-10 is
// within the slack; 10.799 does not.
bool Reached(double now, double due) { return now + SLACK >= due; }
}  // namespace

// The fill stream takes its seed from _settings, and _rewarded keeps references to both, so the
// class must go on declaring _settings, _fill and _rewarded in that order.
AdsSystem::AdsSystem(AdsSettings settings)
    : _settings(std::move(settings)),
      _fill(_settings.fillSeed),
      _rewarded(_settings, _fill),
      _previous(g_current) {
  g_current = this;
  _due.reserve(RESERVED_DUE);
  // The painter is the last member declared, so it is destroyed first, while the rest of the
  // system it refers to still exists.
  _painter = std::make_unique<AdOverlayPainter>(*this);
}

// Hands Current back to the system that was current at construction, which relies on nested
// systems being destroyed in reverse order.
AdsSystem::~AdsSystem() { g_current = _previous; }

AdsSystem* AdsSystem::Current() { return g_current; }

AdsSystem* AdsSystem::CurrentOrWarn() {
  static bool warned = false;
  if (!g_current && !warned) {
    warned = true;
    Log::Warning("Ads: no ads system is running; ads are not loaded");
  }
  return g_current;
}

void AdsSystem::ApplyInput() { Update(); }

void AdsSystem::Update() {
  const double now = Time::RealtimeExact();
  if (!_initCallbacks.empty()) {
    // Moved out first: a callback may initialise again.
    auto callbacks = std::move(_initCallbacks);
    auto results = std::move(_initResults);
    // A moved-from vector has unspecified contents, so both are emptied explicitly before
    // callbacks can add new entries.
    _initCallbacks.clear();
    _initResults.clear();
    for (std::size_t i = 0; i < callbacks.size(); ++i) callbacks[i](results[i]);
  }
  DeliverBannerLoads(now);
  DeliverInterstitialLoads(now);
  _rewarded.Update();
}

void AdsSystem::Initialize(const std::string& applicationId,
                           std::function<void(const InitializationStatus&)> onComplete) {
  const bool ok = AdIdentifiers::IsApplicationId(applicationId);
  if (!ok) {
    Log::Error("MobileAds: malformed application identifier \"" + applicationId + "\" (expected " +
               AdIdentifiers::APPLICATION_ID_FORM + "); not initialised");
  } else if (!_initialized) {
    // The first valid identifier is kept. A later call with another valid one still reports
    // success, with its own identifier, but leaves _applicationId alone.
    _initialized = true;
    _applicationId = applicationId;
  }
  if (onComplete) {
    // Failures are queued too. The two vectors grow together because Update pairs them by index.
    _initCallbacks.push_back(std::move(onComplete));
    _initResults.push_back({ok, applicationId});
  }
}

std::uint64_t AdsSystem::CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
  Banner b;
  b.id = g_nextAdId++;
  b.adUnitId = adUnitId;
  b.size = size;
  b.position = position;
  b.valid = AdIdentifiers::IsAdUnitId(adUnitId);
  if (!b.valid) {
    Log::Error("BannerView: malformed ad unit identifier \"" + adUnitId + "\" (expected " +
               AdIdentifiers::AD_UNIT_ID_FORM + "); the banner stays unloaded");
  }
  // A malformed banner is stored as well, so its id can be looked up like any other; LoadBanner is
  // what refuses it.
  _banners.push_back(std::move(b));
  return _banners.back().id;
}

std::uint64_t AdsSystem::CreateInterstitial(const std::string& adUnitId) {
  Interstitial ad;
  ad.id = g_nextAdId++;
  ad.adUnitId = adUnitId;
  ad.valid = AdIdentifiers::IsAdUnitId(adUnitId);
  if (!ad.valid) {
    Log::Error("InterstitialAd: malformed ad unit identifier \"" + adUnitId + "\" (expected " +
               AdIdentifiers::AD_UNIT_ID_FORM + "); the interstitial stays unloaded");
  }
  _interstitials.push_back(std::move(ad));
  return _interstitials.back().id;
}

// The pointer holds only until _banners changes: creating or destroying a banner may move the
// elements.
AdsSystem::Banner* AdsSystem::FindBanner(std::uint64_t id) {
  auto it = std::find_if(_banners.begin(), _banners.end(), [id](const Banner& b) { return b.id == id; });
  return it == _banners.end() ? nullptr : &*it;
}

AdsSystem::Interstitial* AdsSystem::FindInterstitial(std::uint64_t id) {
  auto it = std::find_if(_interstitials.begin(), _interstitials.end(),
                         [id](const Interstitial& a) { return a.id == id; });
  return it == _interstitials.end() ? nullptr : &*it;
}

void AdsSystem::LoadBanner(Banner& banner, const AdRequest& request) {
  if (!banner.valid) return;  // already reported when it was created
  banner.request = request;
  banner.loading = true;
  // Fixed at the request: with a latency of 0.8, a load asked for at 10.0 is due at 10.8 even if
  // the setting changes meanwhile.
  banner.loadDue = Time::RealtimeExact() + _settings.loadLatency;
  banner.fills = _fill.Fills(_settings.fillRate);
}

void AdsSystem::LoadInterstitial(Interstitial& ad, const AdRequest& request) {
  // Refused loads return before the fill draw, so they do not shift the outcomes of later ones.
  if (!ad.valid) return;
  if (ad.state == InterstitialState::Showing) {
    Log::Warning("InterstitialAd: LoadAd while the ad is on screen; ignored");
    return;
  }
  ad.request = request;
  // This also replaces Loaded, so reloading a ready ad gives it up: it cannot be shown until the
  // new load succeeds.
  ad.state = InterstitialState::Loading;
  ad.loadDue = Time::RealtimeExact() + _settings.loadLatency;
  ad.fills = _fill.Fills(_settings.fillRate);
}

void AdsSystem::ShowInterstitial(Interstitial& ad) {
  if (ad.state != InterstitialState::Loaded) {
    Log::Warning("InterstitialAd: Show before the ad has loaded; nothing shown");
    return;
  }
  // The refused ad stays Loaded and can be shown once the other has gone.
  if (_showing != 0 && FindInterstitial(_showing)) {
    Log::Warning("InterstitialAd: another interstitial is on screen; nothing shown");
    return;
  }
  ad.state = InterstitialState::Showing;
  ad.shownAt = Time::RealtimeExact();
  _showing = ad.id;
  // The handler is copied before the call, so it stays alive even if it destroys its own ad.
  if (auto opening = ad.onOpening) opening();
}

void AdsSystem::DestroyBanner(std::uint64_t id) {
  std::erase_if(_banners, [id](const Banner& b) { return b.id == id; });
}

void AdsSystem::DestroyInterstitial(std::uint64_t id) {
  // Without this, _showing would go on naming an ad that no longer exists.
  if (_showing == id) _showing = 0;
  std::erase_if(_interstitials, [id](const Interstitial& a) { return a.id == id; });
}

// Due ids are gathered first and looked up again one by one: a callback may create or destroy ads.
void AdsSystem::DeliverBannerLoads(double now) {
  _due.clear();
  for (const Banner& b : _banners) {
    if (b.loading && Reached(now, b.loadDue)) _due.push_back(b.id);
  }
  for (std::uint64_t id : _due) {
    Banner* b = FindBanner(id);
    if (!b || !b->loading) continue;
    // Cleared before the callback, so a handler that calls for a new load is not undone. That load
    // waits for a later Update, since _due is not gathered again.
    b->loading = false;
    // No fill leaves hasAd as it was, so a failed refresh keeps the earlier ad visible.
    if (b->fills) {
      b->hasAd = true;
      if (auto loaded = b->onLoaded) loaded();
    } else if (auto failed = b->onFailed) {
      failed(NO_FILL);
    }
  }
}

void AdsSystem::DeliverInterstitialLoads(double now) {
  _due.clear();
  for (const Interstitial& a : _interstitials) {
    if (a.state == InterstitialState::Loading && Reached(now, a.loadDue)) _due.push_back(a.id);
  }
  for (std::uint64_t id : _due) {
    Interstitial* a = FindInterstitial(id);
    if (!a || a->state != InterstitialState::Loading) continue;
    if (a->fills) {
      a->state = InterstitialState::Loaded;
      if (auto loaded = a->onLoaded) loaded();
    } else {
      a->state = InterstitialState::Failed;
      if (auto failed = a->onFailed) failed(NO_FILL);
    }
  }
}

void AdsSystem::VisibleBanners(std::vector<BannerOverlay>& out) const {
  out.clear();
  for (const Banner& b : _banners) {
    if (b.valid && b.hasAd && !b.hidden) out.push_back({b.id, b.size, b.position});
  }
}

std::optional<AdsSystem::InterstitialOverlay> AdsSystem::ShowingInterstitial() const {
  for (const Interstitial& a : _interstitials) {
    if (a.id != _showing || a.state != InterstitialState::Showing) continue;
    // The delay is measured from shownAt: with a delay of 5, an ad shown at 20.0 can be closed
    // from 25.0.
    return InterstitialOverlay{a.id,
                               Reached(Time::RealtimeExact() - a.shownAt, _settings.interstitialCloseDelay)};
  }
  return std::nullopt;
}

bool AdsSystem::CloseInterstitial() {
  const auto overlay = ShowingInterstitial();
  if (!overlay || !overlay->closeButtonShown) return false;
  Interstitial* a = FindInterstitial(overlay->id);
  // Both the state and _showing are released before the callback, so it can reload this ad or show
  // another at once.
  a->state = InterstitialState::Shown;
  _showing = 0;
  if (auto closed = a->onClosed) closed();
  return true;
}

bool AdsSystem::FullScreenAdShowing() const {
  return ShowingInterstitial() || _rewarded.CurrentPhase() == RewardedAdSimulator::Phase::Showing;
}

bool AdsSystem::FullScreenAdShowingOrDue() const { return FullScreenAdShowing() || _rewarded.Queued() > 0; }

// Banners and interstitials are left alone and outlive the scene.
void AdsSystem::SceneUnloading(Scene& /*scene*/) { _rewarded.CancelAll(); }

}  // namespace engine
