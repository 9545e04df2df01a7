// The offline rewarded-ad service: loads, shows a skippable ad for a while and reports how it ended.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "engine/ads/ad_fill.h"
#include "engine/ads/ads_settings.h"
#include "engine/ads/rewarded_ad_outcome.h"

namespace engine {

// One ad at a time; further Show calls queue and each one is answered exactly once, in order, on
// the main thread, from the ads system's update (never inside Show). Real time throughout, so an
// ad runs while the game stands at time scale 0.
//
// An ad first loads for the load latency; no fill (or a malformed rewarded unit identifier, logged)
// ends it as Failed. Otherwise it shows for rewardedDuration and ends as Finished, unless Skip is
// called once rewardedSkippableAfter has passed, which ends it as Skipped.
class RewardedAdSimulator {
 public:
  enum class Phase { Idle, Loading, Showing };

  RewardedAdSimulator(const AdsSettings& settings, AdFill& fill);

  void Show(std::function<void(RewardedAdOutcome)> onResult);
  // Every following ad ends this way whatever the fill (Skipped: skipped as soon as it may be);
  // nullopt returns to fill and duration deciding.
  void ForceOutcome(std::optional<RewardedAdOutcome> outcome) { _forced = outcome; }

  // The overlay's skip button; false (and nothing happens) before the ad may be skipped.
  bool Skip();

  Phase CurrentPhase() const { return _phase; }
  bool CanSkip() const;
  double Elapsed() const;  // seconds the showing ad has been on screen
  double Duration() const { return _settings.rewardedDuration; }
  std::size_t Queued() const { return _requests.size(); }  // the current ad included

  // Drops every queued and showing ad without answering: their requesters went with the scene.
  void CancelAll();

  // Driven by the ads system once per frame.
  void Update();

 private:
  void Begin();
  void Finish(RewardedAdOutcome outcome);

  const AdsSettings& _settings;
  AdFill& _fill;
  std::deque<std::function<void(RewardedAdOutcome)>> _requests;
  std::optional<RewardedAdOutcome> _forced;
  Phase _phase = Phase::Idle;
  double _phaseStart = 0.0;
  bool _fills = false;
  bool _failNow = false;
};

}  // namespace engine
