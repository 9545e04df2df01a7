// Base of the post-processing components on a camera: each turns the camera's image (source) into
// destination.
#pragma once

#include "engine/core/component.h"

namespace engine {

// The render system runs a camera's live image effects in component order, each one's destination
// becoming the next one's source. An effect writes its destination through Graphics::Blit; one that
// writes nothing is passed over (its source goes on to the next effect) and a warning is logged once.
class ImageEffect : public Component {
 public:
  // Subclasses override OnRenderImage(source, destination).
  const char* TypeName() const override { return "ImageEffect"; }
};

}  // namespace engine
