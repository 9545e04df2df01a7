// OfflineRewardedAdsProvider: hands each show to the rewarded-ad service and maps its outcome.
#include "gameplay/failure/offline_rewarded_ads_provider.h"

#include <utility>

#include "engine/ads/ads_system.h"
#include "engine/ads/rewarded_ad_simulator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_builder.h"

namespace Zephra {

// Passes shows and skips on to the running ads system's rewarded service and reads the ad's
// progress back from it. A show travels with a wrapped callback, and its outcome returns through
// ToShowResult. The service is looked up afresh on each call and no ad state is kept here, so the
// readers describe the service's current ad, whichever provider asked for it.
ENGINE_REGISTER_COMPONENT(OfflineRewardedAdsProvider);

namespace {

// The flag is static, so the warning is logged once per run, shared by all providers.
engine::AdsSystem* AdsOrWarn() {
  engine::AdsSystem* ads = engine::AdsSystem::Current();
  static bool warned = false;
  if (!ads && !warned) {
    warned = true;
    engine::Log::Warning("OfflineRewardedAdsProvider: no ads system is running; rewarded ads fail");
  }
  return ads;
}

// The service has no const view; Current() hands out the running system itself.
engine::RewardedAdSimulator* Service() {
  // Silent, unlike AdsOrWarn, so reading a property without an ads system logs nothing.
  engine::AdsSystem* ads = engine::AdsSystem::Current();
  return ads ? &ads->Rewarded() : nullptr;
}

AdShowResult ToShowResult(engine::RewardedAdOutcome outcome) {
  switch (outcome) {
    case engine::RewardedAdOutcome::Finished:
      return AdShowResult::Finished;
    case engine::RewardedAdOutcome::Skipped:
      return AdShowResult::Skipped;
    case engine::RewardedAdOutcome::Failed:
      // Leaves the switch for the shared return, so a value outside the enumerators also counts as
      // Failed.
      break;
  }
  return AdShowResult::Failed;
}

}  // namespace

void OfflineRewardedAdsProvider::Describe(engine::TypeBuilder<OfflineRewardedAdsProvider>& type) {
  type.Inherit<AbstractAdsProvider>()
      .Property("IsShowing", &OfflineRewardedAdsProvider::IsShowing)
      .Property("SecondsLeft", &OfflineRewardedAdsProvider::SecondsLeft)
      .Property("CanSkip", &OfflineRewardedAdsProvider::CanSkip)
      .Operation("Skip", &OfflineRewardedAdsProvider::Skip);
}

void OfflineRewardedAdsProvider::ShowRewardedAd(ShowResultCallback resultCallback) {
  engine::AdsSystem* ads = AdsOrWarn();
  if (!ads) {
    // Nothing can be shown; answering at once still keeps the one-answer-per-show promise.
    if (resultCallback) resultCallback(AdShowResult::Failed);
    return;
  }
  // The service outlives scenes; an answer that arrives after this provider was destroyed is dropped.
  ads->Rewarded().Show([self = engine::Ref<OfflineRewardedAdsProvider>(this),
                        callback = std::move(resultCallback)](engine::RewardedAdOutcome outcome) {
    // Calling an empty std::function throws, hence the second test.
    if (self.Get() && callback) callback(ToShowResult(outcome));
  });
}

bool OfflineRewardedAdsProvider::IsShowing() const {
  const engine::RewardedAdSimulator* rewarded = Service();
  return rewarded && rewarded->CurrentPhase() == engine::RewardedAdSimulator::Phase::Showing;
}

float OfflineRewardedAdsProvider::SecondsLeft() const {
  const engine::RewardedAdSimulator* rewarded = Service();
  // 0 also stands for no ad showing, so ask IsShowing to tell that from an ad that has just run
  // out.
  if (!rewarded || rewarded->CurrentPhase() != engine::RewardedAdSimulator::Phase::Showing) return 0.0f;
  const double left = rewarded->Duration() - rewarded->Elapsed();
  // Elapsed may pass the duration: 5.0 minus 5.02 gives -0.02, reported as 0.
  return left > 0.0 ? static_cast<float>(left) : 0.0f;
}

bool OfflineRewardedAdsProvider::CanSkip() const {
  const engine::RewardedAdSimulator* rewarded = Service();
  return rewarded && rewarded->CanSkip();
}

void OfflineRewardedAdsProvider::Skip() {
  if (engine::AdsSystem* ads = AdsOrWarn()) ads->Rewarded().Skip();
}

}  // namespace Zephra
