// BannerView: every operation looks its banner up in the running ads system by id.
#include "engine/ads/banner_view.h"

#include <utility>

#include "engine/ads/ads_system.h"

namespace engine {

// Turns calls on a small handle into changes to a banner record held by the ads system, with the
// id as the only link. Creation needs a running system: without one the id stays 0 and the handle
// remains empty. Later calls find the record afresh and do nothing when there is none; the pointer
// is not kept, because banners sit in a vector that may move them.
BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
  if (AdsSystem* ads = AdsSystem::CurrentOrWarn()) _id = ads->CreateBanner(adUnitId, size, position);
}

void BannerView::LoadAd(const AdRequest& request) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* b = ads ? ads->FindBanner(_id) : nullptr) ads->LoadBanner(*b, request);
}

void BannerView::Show() {
  AdsSystem* ads = AdsSystem::Current();
  // Only clears a flag: a banner without an ad stays invisible until a load brings one.
  if (auto* b = ads ? ads->FindBanner(_id) : nullptr) b->hidden = false;
}

void BannerView::Hide() {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* b = ads ? ads->FindBanner(_id) : nullptr) b->hidden = true;
}

void BannerView::Destroy() {
  if (AdsSystem* ads = AdsSystem::Current()) ads->DestroyBanner(_id);
}

bool BannerView::IsLoaded() const {
  AdsSystem* ads = AdsSystem::Current();
  const auto* b = ads ? ads->FindBanner(_id) : nullptr;
  return b && b->hasAd;
}

bool BannerView::IsVisible() const {
  AdsSystem* ads = AdsSystem::Current();
  const auto* b = ads ? ads->FindBanner(_id) : nullptr;
  return b && b->valid && b->hasAd && !b->hidden;
}

bool BannerView::IsDestroyed() const {
  AdsSystem* ads = AdsSystem::Current();
  // Id 0 gives false, so an empty handle never reads as destroyed; id 3 with no running system
  // gives true.
  return _id != 0 && !(ads && ads->FindBanner(_id));
}

void BannerView::OnAdLoaded(std::function<void()> handler) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* b = ads ? ads->FindBanner(_id) : nullptr) b->onLoaded = std::move(handler);
}

void BannerView::OnAdFailedToLoad(std::function<void(const std::string&)> handler) {
  AdsSystem* ads = AdsSystem::Current();
  if (auto* b = ads ? ads->FindBanner(_id) : nullptr) b->onFailed = std::move(handler);
}

}  // namespace engine
