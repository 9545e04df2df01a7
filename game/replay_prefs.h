// A replay's preferences: the recorded run's settings, held in memory so that the replay never writes
// a file (nor leaves one behind when it is killed) and the player's own file stays untouched.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

class ReplayPrefs {
 public:
  // Empties the store, makes it memory-only and fills it from the recorded object, typed as the prefs
  // file would be read: integers that fit an int, other numbers that fit a float, strings. Anything
  // else is dropped with a warning naming the key.
  static void UseInMemory(const nlohmann::ordered_json& recorded);
};

}  // namespace game
