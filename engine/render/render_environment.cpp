// Render environment registration (drawing is the back end's).
#include "engine/render/render_environment.h"

#include "engine/core/type_builder.h"

namespace engine {

// Pairs each field's name with its member pointer for the type builder. The names are plain
// strings, separate from the members, so renaming a member does not change its key, and a new
// member stays undescribed until it is added here.
void RenderEnvironment::Describe(TypeBuilder<RenderEnvironment>& type) {
  type.Field("skyTopColor", &RenderEnvironment::skyTopColor)
      .Field("skyHorizonColor", &RenderEnvironment::skyHorizonColor)
      .Field("groundColor", &RenderEnvironment::groundColor)
      .Field("sunColor", &RenderEnvironment::sunColor)
      .Field("sunSize", &RenderEnvironment::sunSize)
      .Field("ambientColor", &RenderEnvironment::ambientColor)
      .Field("fog", &RenderEnvironment::fog)
      .Field("fogColor", &RenderEnvironment::fogColor)
      .Field("fogStart", &RenderEnvironment::fogStart)
      .Field("fogEnd", &RenderEnvironment::fogEnd);
}

}  // namespace engine
