// Delayed-call scheduling.
#include "engine/core/invoke_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/time.h"

namespace engine {

void InvokeScheduler::Schedule(Component* host, std::size_t invokable, float delaySeconds) {
  _calls.push_back(
      {host, invokable, Time::TimeExact() + std::max(0.0f, delaySeconds), Time::FrameCount(), false});
}

void InvokeScheduler::Cancel(const Component* host, std::size_t invokable) {
  for (Call& c : _calls) {
    if (c.host == host && c.invokable == invokable) c.cancelled = true;
  }
  std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
}

void InvokeScheduler::CancelAll(const Component* host) {
  for (Call& c : _calls) {
    if (c.host == host) c.cancelled = true;
  }
  for (Call& c : _due) {
    if (c.host == host) c.cancelled = true;
  }
  std::erase_if(_calls, [](const Call& c) { return c.cancelled; });
}

bool InvokeScheduler::IsPending(const Component* host, std::size_t invokable) const {
  return std::any_of(_calls.begin(), _calls.end(), [&](const Call& c) {
    return c.host == host && c.invokable == invokable && !c.cancelled;
  });
}

void InvokeScheduler::RunDue() {
  const double now = Time::TimeExact();
  const std::int64_t frame = Time::FrameCount();
  // Take the due calls out first: a call may schedule or cancel others while it runs.
  _due.clear();
  auto split = std::stable_partition(_calls.begin(), _calls.end(),
                                     [&](const Call& c) { return !(c.frame < frame && now >= c.due); });
  _due.assign(split, _calls.end());
  _calls.erase(split, _calls.end());
  // Earliest due first; equal deadlines keep scheduling order.
  std::stable_sort(_due.begin(), _due.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
  for (std::size_t i = 0; i < _due.size(); ++i) {
    if (!_due[i].cancelled) _due[i].host->RunInvokable(_due[i].invokable);
  }
  _due.clear();
}

}  // namespace engine
