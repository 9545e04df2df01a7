// Light registration (lighting is the back end's).
#include "engine/render/light.h"

#include "engine/core/type_builder.h"

namespace engine {

void Light::Describe(TypeBuilder<Light>& type) {
  type.Field("lightType", &Light::lightType)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range);
}

}  // namespace engine
