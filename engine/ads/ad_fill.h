// Decides which ad loads are filled, from a stream of its own so ads never shift the run's randomness.
#pragma once

#include <cstdint>

namespace engine {

class AdFill {
 public:
  explicit AdFill(std::uint64_t seed);

  void Seed(std::uint64_t seed);  // restarts the stream
  // One draw: true with probability fillRate (0 never fills, 1 always does).
  bool Fills(float fillRate);

 private:
  std::uint32_t Next();

  std::uint64_t _state = 0;
};

}  // namespace engine
