// Times one part of a GL frame for benchmarks: waits for what came before, then for the part itself.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Off unless asked for: then one branch in each of the constructor and the destructor.
class GlPassTimer {
 public:
  GlPassTimer(bool on, std::int64_t& intoNs);
  ~GlPassTimer();
  GlPassTimer(const GlPassTimer&) = delete;
  GlPassTimer& operator=(const GlPassTimer&) = delete;

 private:
  bool _on;
  std::int64_t& _intoNs;
  std::chrono::steady_clock::time_point _begin;
};

}  // namespace engine
