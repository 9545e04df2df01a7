// ReplayPrefs: the recorded preferences object into the memory-only store.
#include "game/replay_prefs.h"

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/prefs.h"

namespace game {

void ReplayPrefs::UseInMemory(const nlohmann::ordered_json& recorded) {
  // Comes before the object check, so a recording without preferences still runs on the memory
  // store.
  engine::Prefs::UseMemoryOnly();
  if (!recorded.is_object()) return;
  for (const auto& [key, value] : recorded.items()) {
    float asFloat = 0.0f;
    // Tested before is_number_integer, which is also true for unsigned values:
    // 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range test
    // there.
    if (value.is_number_unsigned()) {
      if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
        engine::Prefs::SetInt(key, static_cast<int>(value.get<std::uint64_t>()));
        continue;
      }
    } else if (value.is_number_integer()) {
      const std::int64_t n = value.get<std::int64_t>();
      if (n >= INT_MIN && n <= INT_MAX) {
        engine::Prefs::SetInt(key, static_cast<int>(n));
        continue;
      }
    } else if (value.is_number_float()) {
      if (engine::Mathf::ToFloat(value.get<double>(), asFloat)) {
        engine::Prefs::SetFloat(key, asFloat);
        continue;
      }
    } else if (value.is_string()) {
      engine::Prefs::SetString(key, value.get<std::string>());
      continue;
    }
    // Every stored value has continued by now. An integer outside the int range also lands here:
    // 3000000000 is dropped, not turned into a float.
    engine::Log::Warning("Replay: recorded preference \"" + key + "\" dropped (not an int, float or string)");
  }
}

}  // namespace game
