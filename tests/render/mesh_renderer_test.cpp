// What a renderer hands the lit shader follows its material: names looked up once, values read every time.
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "tests/support/engine_fixture.h"

namespace {

TEST(MeshRenderer, LitValuesFollowTheMaterialsPropertiesAsTheyAreAddedChangedAndSwapped) {
  testing_support::EngineFixture f;
  auto* r = f.NewScene().CreateObject("Box")->AddComponent<engine::MeshRenderer>();
  r->color = {0.5f, 1.0f, 1.0f, 1.0f};
  engine::Material first("First"), second("Second");
  second.SetFloat("_Gloss",
                  1.0f);  // three properties, as the first will have: only the swap tells them apart
  second.SetFloat("_Rim", 1.0f);
  second.SetColor("_Color", {0.0f, 1.0f, 0.0f, 0.5f});
  engine::Vector4 color, emission;

  r->LitValues(color, emission);  // no material: the renderer's own colour
  EXPECT_EQ(color, engine::Vector4(0.5f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(emission, engine::Vector4(0.0f));

  r->material = &first;
  first.SetFloat("_Emission", 0.3f);
  r->LitValues(color, emission);
  EXPECT_EQ(color, engine::Vector4(0.5f, 1.0f, 1.0f, 1.0f));  // no "_Color" yet
  EXPECT_FLOAT_EQ(emission.w, 0.3f);

  first.SetColor("_Color", {1.0f, 0.5f, 1.0f, 1.0f});  // added after the first look-up
  first.SetColor("_EmissionColor", {2.0f, 0.0f, 0.0f, 1.0f});
  first.SetFloat("_Emission", 0.1f);  // changed in its slot
  r->LitValues(color, emission);
  EXPECT_EQ(color, engine::Vector4(0.5f, 0.5f, 1.0f, 1.0f));
  EXPECT_EQ(emission, engine::Vector4(2.0f, 0.0f, 0.0f, 0.1f));

  r->material = &second;  // another material with as many properties: looked up afresh
  r->LitValues(color, emission);
  EXPECT_EQ(color, engine::Vector4(0.0f, 1.0f, 0.0f, 0.5f));
  EXPECT_EQ(emission, engine::Vector4(0.0f));
}

}  // namespace
