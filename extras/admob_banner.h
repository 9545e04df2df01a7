// AdmobBanner: a standard banner at the top of the screen for as long as its scene object lives.
#pragma once

#include <string>

#include "engine/ads/ad_request.h"
#include "engine/ads/banner_view.h"
#include "engine/core/component.h"

class AdmobBanner : public engine::Component {
  ENGINE_COMPONENT(AdmobBanner)

 public:
  // Creates a banner for the banner ad unit and loads it. A second call leaves the first banner up.
  void RequestBannerAd();
  // Takes the current banner down; the handle keeps reading destroyed.
  void DestroyBannerAd();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::AdRequest AdRequestBuild();

  engine::BannerView _adBanner;
  std::string _idApp;
  std::string _idBanner;
};
