// How a rewarded ad ended; the same order as the revive offer's show result, so it maps one to one.
#pragma once

namespace engine {

enum class RewardedAdOutcome { Finished = 0, Skipped = 1, Failed = 2 };

}  // namespace engine
