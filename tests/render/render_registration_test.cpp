// Render components and their mesh and material assets load from scene files by their registered names.
#include "engine/render/render_registration.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/geometry/mesh.h"
#include "engine/render/bloom.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"

using engine::AssetLibrary;

TEST(RenderRegistration, SceneFilesSetRenderFieldsAndResolveMeshesAndMaterials) {
  // Has to come before LoadText, since the scene text names its component types only as strings.
  engine::RegisterRenderComponents();
  // The unique_ptr hands the mesh over to the library; the raw pointer Add returns is kept to
  // compare identity after the load.
  engine::Mesh* mesh =
      AssetLibrary<engine::Mesh>::Add("test_ring", std::make_unique<engine::Mesh>("test_ring"));
  engine::Material* glow = AssetLibrary<engine::Material>::Add(
      "test_glow", std::make_unique<engine::Material>("test_glow", "unlit"));

  std::string error;
  // An asset reference is a kind, a colon and the library name, so "mesh:test_ring" means the mesh
  // added above as "test_ring". The light type is given by its enumerator's name, and whole
  // numbers such as 55 go into float fields.
  auto scene = engine::SceneLoader::LoadText(R"({ "name": "R", "objects": [
    { "name": "Cam", "tag": "MainCamera", "components": [
        { "type": "Camera", "fieldOfView": 55, "farClip": 3000 },
        { "type": "Bloom", "intensity": 1.5, "threshold": 0.4 } ] },
    { "name": "Ring", "components": [
        { "type": "MeshRenderer", "mesh": "mesh:test_ring", "material": "material:test_glow" },
        { "type": "TrailRenderer", "time": 0.5, "endColor": [1, 0, 0, 0] } ] },
    { "name": "Lamp", "components": [ { "type": "Light", "lightType": "Point", "range": 4, "enabled": false } ] }
  ] })",
                                             "render.json", error);
  // Stops here on a failed load, with the loader's message, because every check below goes through
  // scene.
  ASSERT_NE(scene, nullptr) << error;

  auto* cam = scene->FindByPath("/Cam")->GetComponent<engine::Camera>();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 55.0f);
  EXPECT_FLOAT_EQ(cam->farClip, 3000.0f);
  EXPECT_FLOAT_EQ(scene->FindByPath("/Cam")->GetComponent<engine::Bloom>()->threshold, 0.4f);
  auto* renderer = scene->FindByPath("/Ring")->GetComponent<engine::MeshRenderer>();
  // Compares addresses: the renderer must refer to the very mesh added above, not to a copy or
  // another mesh of that name.
  EXPECT_EQ(renderer->mesh.Get(), mesh);
  EXPECT_EQ(renderer->material.Get(), glow);
  EXPECT_FLOAT_EQ(scene->FindByPath("/Ring")->GetComponent<engine::TrailRenderer>()->time, 0.5f);
  auto* lamp = scene->FindByPath("/Lamp")->GetComponent<engine::Light>();
  EXPECT_EQ(lamp->lightType, engine::LightType::Point);
  // The "enabled" key switches off the component alone; GetComponent still finds it on its object.
  EXPECT_FALSE(lamp->Enabled());

  // The libraries are static, so the test names are taken out again to keep them from other tests
  // in the same process. Nothing reads mesh or glow after this.
  AssetLibrary<engine::Mesh>::Remove("test_ring");
  AssetLibrary<engine::Material>::Remove("test_glow");
}
