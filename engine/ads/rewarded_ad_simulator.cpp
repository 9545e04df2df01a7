// RewardedAdSimulator: a queue of requests, each through loading and showing to one outcome.
#include "engine/ads/rewarded_ad_simulator.h"

#include <algorithm>
#include <utility>

#include "engine/ads/ad_identifiers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
constexpr double SLACK = 1e-9;  // real time is a sum of frame times
}

RewardedAdSimulator::RewardedAdSimulator(const AdsSettings& settings, AdFill& fill)
    : _settings(settings), _fill(fill) {}

void RewardedAdSimulator::Show(std::function<void(RewardedAdOutcome)> onResult) {
  _requests.push_back(std::move(onResult));
  if (_phase == Phase::Idle) Begin();
}

void RewardedAdSimulator::Begin() {
  _phase = Phase::Loading;
  _phaseStart = Time::RealtimeExact();
  _failNow = !AdIdentifiers::IsAdUnitId(_settings.rewardedAdUnitId);
  if (_failNow) {
    Log::Error("RewardedAd: malformed ad unit identifier \"" + _settings.rewardedAdUnitId + "\" (expected " +
               AdIdentifiers::AD_UNIT_ID_FORM + "); the ad fails");
    return;
  }
  // Drawn even when forced, so forcing an outcome does not shift the fill of later loads.
  const bool filled = _fill.Fills(_settings.fillRate);
  _fills = _forced ? *_forced != RewardedAdOutcome::Failed : filled;
}

bool RewardedAdSimulator::CanSkip() const {
  return _phase == Phase::Showing && Elapsed() + SLACK >= _settings.rewardedSkippableAfter;
}

double RewardedAdSimulator::Elapsed() const {
  return _phase == Phase::Showing ? Time::RealtimeExact() - _phaseStart : 0.0;
}

bool RewardedAdSimulator::Skip() {
  if (!CanSkip()) return false;
  Finish(RewardedAdOutcome::Skipped);
  return true;
}

void RewardedAdSimulator::Update() {
  const double now = Time::RealtimeExact();
  // Each pass ends one ad or stops; a result callback may queue more, each needing its own pass.
  while (_phase != Phase::Idle) {
    if (_phase == Phase::Loading) {
      if (_failNow) {
        Finish(RewardedAdOutcome::Failed);
        continue;
      }
      if (now - _phaseStart + SLACK < _settings.loadLatency) return;
      if (!_fills) {
        Finish(RewardedAdOutcome::Failed);
        continue;
      }
      _phase = Phase::Showing;
      _phaseStart += _settings.loadLatency;  // on screen from the moment it loaded, not from this frame
    }
    const double elapsed = now - _phaseStart + SLACK;
    const bool forcedSkip = _forced == RewardedAdOutcome::Skipped;
    if (forcedSkip && elapsed >= std::min(_settings.rewardedSkippableAfter, _settings.rewardedDuration)) {
      Finish(RewardedAdOutcome::Skipped);
    } else if (elapsed >= _settings.rewardedDuration) {
      Finish(forcedSkip ? RewardedAdOutcome::Skipped : RewardedAdOutcome::Finished);
    } else {
      return;
    }
  }
}

void RewardedAdSimulator::Finish(RewardedAdOutcome outcome) {
  auto onResult = std::move(_requests.front());
  _requests.pop_front();
  _phase = Phase::Idle;
  if (!_requests.empty()) Begin();
  if (onResult) onResult(outcome);
}

void RewardedAdSimulator::CancelAll() {
  _requests.clear();
  _phase = Phase::Idle;
  _fills = false;
  _failNow = false;
}

}  // namespace engine
