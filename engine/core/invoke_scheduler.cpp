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
  // Both steps keep order by hand: std::stable_partition and std::stable_sort take a heap buffer.
  _due.clear();
  if (_due.capacity() == 0) _due.reserve(16);  // once, in the first frame, not when calls fall due
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _calls.size(); ++i) {
    const Call& c = _calls[i];
    if (c.frame < frame && now >= c.due) {
      _due.push_back(c);
    } else {
      _calls[kept++] = c;
    }
  }
  _calls.erase(_calls.begin() + static_cast<std::ptrdiff_t>(kept), _calls.end());
  // Earliest due first; equal deadlines keep scheduling order (an insertion sort: a frame has a few).
  for (std::size_t i = 1; i < _due.size(); ++i) {
    const Call c = _due[i];
    std::size_t j = i;
    for (; j > 0 && c.due < _due[j - 1].due; --j) _due[j] = _due[j - 1];
    _due[j] = c;
  }
  for (std::size_t i = 0; i < _due.size(); ++i) {
    if (!_due[i].cancelled) _due[i].host->RunInvokable(_due[i].invokable);
  }
  _due.clear();
}

}  // namespace engine
