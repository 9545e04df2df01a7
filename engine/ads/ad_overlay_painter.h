// What the offline ads put on screen (banners, the interstitial, the rewarded ad), as UI draw commands at
// the places AdOverlayLayout gives, over the canvases.
#pragma once

#include <vector>

#include "engine/ads/ads_system.h"
#include "engine/draw/ui_draw_source.h"

namespace engine {

class AdOverlayPainter final : public UIDrawSource {
 public:
  // Paints the ads of `ads` while it is the current ads system.
  explicit AdOverlayPainter(const AdsSystem& ads);

  void AppendDraws(UIDrawList& list, Vector2 screen) const override;

 private:
  const AdsSystem& _ads;
  mutable std::vector<AdsSystem::BannerOverlay> _banners;  // reused every frame
};

}  // namespace engine
