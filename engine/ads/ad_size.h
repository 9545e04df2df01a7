// The size of a banner in density-independent pixels, with the ad network's standard sizes.
#pragma once

namespace engine {

struct AdSize {
  int width = 0;
  int height = 0;

  static constexpr AdSize Banner() { return {320, 50}; }
  static constexpr AdSize LargeBanner() { return {320, 100}; }
  static constexpr AdSize MediumRectangle() { return {300, 250}; }
  static constexpr AdSize Leaderboard() { return {728, 90}; }

  friend constexpr bool operator==(const AdSize&, const AdSize&) = default;
};

}  // namespace engine
