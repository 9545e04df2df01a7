// The ads' overlays: dark panels with light labels, light buttons with dark labels.
#include "engine/ads/ad_overlay_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ads/ad_overlay_layout.h"
#include "engine/draw/ui_draw_list.h"

namespace engine {

// The ads system is held by reference, so it has to outlive every call that gets past the check
// for the current system.
AdOverlayPainter::AdOverlayPainter(const AdsSystem& ads) : _ads(ads) { _banners.reserve(8); }

void AdOverlayPainter::AppendDraws(UIDrawList& list, Vector2 screen) const {
  // Only addresses are compared here, before anything is read from _ads, so a painter whose system
  // is no longer current appends nothing.
  if (AdsSystem::Current() != &_ads) return;
  const float w = screen.x, h = screen.y;
  const float density = AdOverlayLayout::Density(h);
  const Color panel{0.12f, 0.12f, 0.14f, 0.95f};
  const Color label = Color::White();
  const Color button{0.85f, 0.85f, 0.88f, 1.0f};
  const Color buttonLabel{0.1f, 0.1f, 0.1f, 1.0f};
  constexpr UIDrawAlign CENTER = UIDrawAlign::Center;

  // The buffer is mutable so its storage can be reused between frames; this const method therefore
  // writes to the painter and must not run on two threads at once.
  _ads.VisibleBanners(_banners);
  for (const AdsSystem::BannerOverlay& b : _banners) {
    const UIRect r = AdOverlayLayout::Banner(w, h, b.size, b.position);
    // Corner and text sizes follow the rectangle's height after capping, so they stay in
    // proportion on small screens.
    list.Shape(r, panel, UIDrawShape::RoundedRectangle, r.height * 0.2f);
    list.Text("Ad", r, r.height * 0.5f, CENTER, CENTER, label, true);
  }

  const float buttonSize = AdOverlayLayout::ButtonSize(h);
  if (const auto shown = _ads.ShowingInterstitial()) {
    const UIRect whole{0.0f, 0.0f, w, h};
    list.Shape(whole, panel, UIDrawShape::Rectangle, 0.0f);
    list.Text("Advertisement", whole, 40.0f * density, CENTER, CENTER, label, true);
    // Until the close button is due, the panel appears without it, at the rectangle the layout
    // class gives.
    if (shown->closeButtonShown) {
      const UIRect close = AdOverlayLayout::InterstitialClose(w, h);
      list.Shape(close, button, UIDrawShape::Circle, 0.0f);
      list.Text("X", close, buttonSize * 0.55f, CENTER, CENTER, buttonLabel, true);
    }
  }

  const RewardedAdSimulator& rewarded = _ads.Rewarded();
  if (rewarded.CurrentPhase() == RewardedAdSimulator::Phase::Showing) {
    const UIRect whole{0.0f, 0.0f, w, h};
    list.Shape(whole, panel, UIDrawShape::Rectangle, 0.0f);
    list.Text("Rewarded ad", whole, 40.0f * density, CENTER, CENTER, label, true);
    // Rounded up, so a 5 second ad shows 5 at the start and still 1 with 0.2 seconds left; the
    // lower bound keeps an overrun from showing a negative number.
    const int left = std::max(0, static_cast<int>(std::ceil(rewarded.Duration() - rewarded.Elapsed())));
    char countdown[32];
    std::snprintf(countdown, sizeof countdown, "Reward in %d", left);
    // A full-width strip at the top edge, 72 pixels high on a 720-pixel screen, in which the
    // countdown is centred.
    const UIRect top{0.0f, h - buttonSize * 1.5f, w, buttonSize * 1.5f};
    list.Text(countdown, top, 24.0f * density, CENTER, CENTER, label, false);
    if (rewarded.CanSkip()) {
      const UIRect skip = AdOverlayLayout::RewardedSkip(w, h);
      list.Shape(skip, button, UIDrawShape::RoundedRectangle, buttonSize * 0.3f);
      list.Text("Skip", skip, buttonSize * 0.5f, CENTER, CENTER, buttonLabel, true);
    }
  }
}

}  // namespace engine
