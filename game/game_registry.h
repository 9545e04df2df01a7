// Registers every component type the game knows with the engine's type registry.
#pragma once

namespace game {

class GameRegistry {
 public:
  // Idempotent; call before the first scene is loaded.
  static void RegisterAllComponents();
};

}  // namespace game
