// GameActions only declares a type; this source keeps the header compiled on its own.
#include "gameplay/events/game_actions.h"
