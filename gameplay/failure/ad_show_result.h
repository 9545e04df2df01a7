// AdShowResult: how a rewarded ad ended, as an ads provider reports it to the revive offer.
#pragma once

#include <cstdint>

namespace Zephra {

enum class AdShowResult : std::int32_t { Finished = 0, Skipped = 1, Failed = 2 };

}  // namespace Zephra
