// The game's component types, in one place so scene files and scripts can name every one of them.
#include "game/game_registry.h"

#include "engine/core/type_builder.h"
#include "gameplay/events/ui_events_publisher.h"

namespace game {

void GameRegistry::RegisterAllComponents() {
  auto& registry = engine::TypeRegistry::Instance();
  registry.Register<Zephra::UIEventsPublisher>();
}

}  // namespace game
