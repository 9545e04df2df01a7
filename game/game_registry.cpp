// The game's component types: the engine's modules here; gameplay and extras register themselves.
#include "game/game_registry.h"

#include "engine/runtime/runtime.h"

namespace game {

void GameRegistry::RegisterAllComponents() { engine::RegisterEngineComponents(); }

}  // namespace game
