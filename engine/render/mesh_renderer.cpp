// Mesh renderer registration (drawing is the back end's).
#include "engine/render/mesh_renderer.h"

#include "engine/core/type_builder.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("color", &MeshRenderer::color)
      .Field("castShadows", &MeshRenderer::castShadows);
}

}  // namespace engine
