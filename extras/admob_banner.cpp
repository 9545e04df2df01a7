// AdmobBanner: initialises the ads SDK with the configured application and puts the banner up.
#include "extras/admob_banner.h"

#include "engine/ads/ad_position.h"
#include "engine/ads/ad_size.h"
#include "engine/ads/ads_system.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/type_builder.h"

ENGINE_REGISTER_COMPONENT(AdmobBanner);

void AdmobBanner::Describe(engine::TypeBuilder<AdmobBanner>& type) {
  type.Operation("RequestBannerAd", &AdmobBanner::RequestBannerAd)
      .Operation("DestroyBannerAd", &AdmobBanner::DestroyBannerAd);
}

void AdmobBanner::OnStart() {
  // The identifiers are the build's settings; without an ads system they stay empty and the SDK
  // calls below warn once and do nothing.
  if (const engine::AdsSystem* ads = engine::AdsSystem::Current()) {
    _idApp = ads->Settings().applicationId;
    _idBanner = ads->Settings().bannerAdUnitId;
  }
  engine::MobileAds::Initialize(_idApp);
  RequestBannerAd();
}

void AdmobBanner::OnDestroy() { DestroyBannerAd(); }

void AdmobBanner::RequestBannerAd() {
  _adBanner = engine::BannerView(_idBanner, engine::AdSize::Banner(), engine::AdPosition::Top);
  _adBanner.LoadAd(AdRequestBuild());
}

void AdmobBanner::DestroyBannerAd() {
  if (!_adBanner.Empty()) _adBanner.Destroy();
}

engine::AdRequest AdmobBanner::AdRequestBuild() { return engine::AdRequest::Builder().Build(); }
