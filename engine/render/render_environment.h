// The scene's sky, sun, ambient light and distance fog, as the GL back end draws them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

// One per scene (the first live one counts). The sun sits opposite the first live directional
// light's forward axis; without such a light it stands high in the south-east. Without this
// component the back end derives a sky from the main camera's clear colour.
class RenderEnvironment : public Component {
  ENGINE_COMPONENT(RenderEnvironment)

 public:
  Color skyTopColor{0.20f, 0.42f, 0.78f, 1.0f};
  Color skyHorizonColor{0.72f, 0.84f, 0.96f, 1.0f};
  Color groundColor{0.36f, 0.40f, 0.44f, 1.0f};  // below the horizon, where nothing is drawn
  Color sunColor{1.0f, 0.95f, 0.80f, 1.0f};
  float sunSize = 2.0f;  // angular radius of the disc, degrees
  Color ambientColor{0.30f, 0.34f, 0.40f, 1.0f};
  bool fog = true;
  Color fogColor{0.72f, 0.84f, 0.96f, 1.0f};
  float fogStart = 60.0f;  // metres from the camera where fog begins
  float fogEnd = 700.0f;   // where it hides everything
};

}  // namespace engine
