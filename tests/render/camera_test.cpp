// Camera::Main: the first live camera tagged "MainCamera", else the first live camera, in scene order.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"

using engine::Camera;
using engine::SceneObject;
using testing_support::EngineFixture;

TEST(Camera, MainPrefersTheTaggedCameraThenFallsBackToTheFirstInSceneOrder) {
  EngineFixture f;
  auto& scene = f.NewScene();
  auto* first = scene.CreateObject("First")->AddComponent<Camera>();
  auto* second = scene.CreateObject("Second")->AddComponent<Camera>();
  SceneObject* taggedObject = scene.CreateObject("Tagged");
  taggedObject->Tag("MainCamera");
  auto* tagged = taggedObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), nullptr);  // nothing is live before the scene starts
  f.Start();

  EXPECT_EQ(Camera::Main(), tagged);
  tagged->Enabled(false);
  EXPECT_EQ(Camera::Main(), first);

  // Re-enabling keeps scene order, not enable order.
  first->Enabled(false);
  EXPECT_EQ(Camera::Main(), second);
  first->Enabled(true);
  EXPECT_EQ(Camera::Main(), first);

  tagged->Enabled(true);
  first->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), tagged);
  taggedObject->SetActive(false);
  EXPECT_EQ(Camera::Main(), second);
  second->Enabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, NoMainCameraOnceTheSceneIsGone) {
  {
    EngineFixture f;
    f.NewScene().CreateObject("Cam")->AddComponent<Camera>();
    f.Start();
    ASSERT_NE(Camera::Main(), nullptr);
  }
  EXPECT_EQ(Camera::Main(), nullptr);
}
