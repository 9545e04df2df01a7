// Render module registration.
#include "engine/render/render_registration.h"

#include "engine/core/asset_library.h"
#include "engine/core/type_builder.h"
#include "engine/geometry/mesh.h"
#include "engine/render/bloom.h"
#include "engine/render/builtin_meshes.h"
#include "engine/render/camera.h"
#include "engine/render/color_correction.h"
#include "engine/render/film_noise.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_environment.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/water_surface.h"

namespace engine {

// Makes the render components, the two asset kinds and the built-in meshes known to the engine in
// a single call.
void RegisterRenderComponents() {
  TypeRegistry& registry = TypeRegistry::Instance();
  // The types are listed by hand: a component added to this module is not registered by this
  // function until it has its own line here.
  registry.Register<Camera>();
  registry.Register<MeshRenderer>();
  registry.Register<Light>();
  registry.Register<TrailRenderer>();
  registry.Register<Bloom>();
  registry.Register<ColorCorrection>();
  registry.Register<FilmNoise>();
  registry.Register<WaterSurface>();
  registry.Register<RenderEnvironment>();
  // Scene files go by these strings, so a renamed kind no longer matches files written with the
  // old one.
  AssetLibrary<Mesh>::Kind("mesh");
  AssetLibrary<Material>::Kind("material");
  BuiltinMeshes::Register();
}

}  // namespace engine
