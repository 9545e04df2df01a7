// Delayed calls by name: due in scaled time, run after the frame's routines, in scheduling order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class InvokeScheduler {
 public:
  void Schedule(Component* host, std::size_t invokable, float delaySeconds);
  void Cancel(const Component* host, std::size_t invokable);
  void CancelAll(const Component* host);
  bool IsPending(const Component* host, std::size_t invokable) const;
  std::size_t Count() const { return _calls.size(); }
  void RunDue();
  void Clear() { _calls.clear(); }

 private:
  struct Call {
    Component* host;
    std::size_t invokable;
    double due;
    std::int64_t frame;
    bool cancelled;
  };
  std::vector<Call> _calls;
  std::vector<Call> _due;
};

}  // namespace engine
