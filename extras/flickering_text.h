// FlickeringTEXT: kept for the scenes that carry it; it has no behaviour.
#pragma once

#include "engine/core/component.h"

class FlickeringTEXT : public engine::Component {
  ENGINE_COMPONENT(FlickeringTEXT)
};
