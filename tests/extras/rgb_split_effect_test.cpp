// The colour-split effect on the main camera: its four vectors reach the material whole, one draw a frame.
#include "extras/rgb_split_effect.h"

#include <limits>
#include <memory>
#include <span>

#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/shader.h"
#include "tests/support/game_fixture.h"

using engine::BlitRecord;
using engine::Vector4;
using testing_support::GameFixture;

namespace {

// The blits of the last frame that went through a material: the effect's, not the copy to the screen.
std::vector<const BlitRecord*> MaterialBlits(GameFixture& f) {
  // Casting to a reference throws std::bad_cast when the backend is another type, so a wrong setup
  // fails the test at once and cannot pass as an empty list.
  auto& backend = dynamic_cast<engine::NullRenderBackend&>(f.Runtime().Render().Backend());
  std::vector<const BlitRecord*> out;
  for (const BlitRecord& b : backend.FrameBlits()) {
    // Keeps addresses of the backend's records, not copies, so the tests call this again after
    // each step and do not hold on to an older result.
    if (b.hasMaterial) out.push_back(&b);
  }
  return out;
}

}  // namespace

TEST(RGBSplitEffect, HandsEachVectorToTheSceneMaterialUnchangedAndDrawsOncePerFrame) {
  GameFixture f;
  engine::AssetLibrary<engine::Material>::Add(
      "split-test", std::make_unique<engine::Material>("split-test", "extras/color_split"));
  f.LoadText(R"({"name": "Level1", "objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "RGBSplitEffect",
      "rgbOffset": "material:split-test",
      "splitDefine": {"area": [0.1, 0.2, 0.8, 0.9], "red": [-0.01, 0.0, 0.0, 1.0],
                      "green": [0.0, 0.02, -3.5, 0.0], "blue": [0.02, 0.03, 0.5, -1.0]}}]}]})");
  f.Start();

  for (int frame = 0; frame < 3; ++frame) {
    f.Step();
    const auto blits = MaterialBlits(f);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->materialName, "split-test");
    EXPECT_EQ(blits[0]->shaderName, "extras/color_split");
    EXPECT_EQ(blits[0]->GetVector("_Area"), Vector4(0.1f, 0.2f, 0.8f, 0.9f));
    EXPECT_EQ(blits[0]->GetVector("_Red"), Vector4(-0.01f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(blits[0]->GetVector("_Green"), Vector4(0.0f, 0.02f, -3.5f, 0.0f));
    EXPECT_EQ(blits[0]->GetVector("_Blue"), Vector4(0.02f, 0.03f, 0.5f, -1.0f));
  }

  // A change at run time shows on the next frame.
  auto* effect = f.Active().FindByPath("/Camera")->GetComponent<RGBSplitEffect>();
  effect->splitDefine.green = Vector4(7.0f, 8.0f, 9.0f, 10.0f);
  f.Step();
  ASSERT_EQ(MaterialBlits(f).size(), 1u);
  EXPECT_EQ(MaterialBlits(f)[0]->GetVector("_Green"), Vector4(7.0f, 8.0f, 9.0f, 10.0f));

  // Another material swapped in, holding its properties in another order and one of its own: each
  // vector still reaches its own name, and the other property is left alone.
  engine::Material other("split-other", "extras/color_split");
  other.SetFloat("_Strength", 0.5f);
  other.SetVector("_Blue", Vector4(0.0f));
  other.SetVector("_Area", Vector4(0.0f));
  effect->rgbOffset = &other;
  f.Step();
  ASSERT_EQ(MaterialBlits(f).size(), 1u);
  EXPECT_EQ(MaterialBlits(f)[0]->materialName, "split-other");
  EXPECT_EQ(other.GetVector("_Area"), Vector4(0.1f, 0.2f, 0.8f, 0.9f));
  EXPECT_EQ(other.GetVector("_Red"), Vector4(-0.01f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(other.GetVector("_Green"), Vector4(7.0f, 8.0f, 9.0f, 10.0f));
  EXPECT_EQ(other.GetVector("_Blue"), Vector4(0.02f, 0.03f, 0.5f, -1.0f));
  EXPECT_FLOAT_EQ(other.GetFloat("_Strength"), 0.5f);
  EXPECT_EQ(MaterialBlits(f)[0]->GetVector("_Blue"), Vector4(0.02f, 0.03f, 0.5f, -1.0f));
  effect->rgbOffset = nullptr;
  f.Step();
  engine::AssetLibrary<engine::Material>::Remove("split-test");
}

TEST(RGBSplitEffect, WithoutASceneMaterialDrawsThroughItsOwnOnTheColourSplitShaderWithZeroVectors) {
  GameFixture f;
  f.LoadText(R"({"name": "Level1", "objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "RGBSplitEffect"}]}]})");
  f.Start();
  f.Step();
  const auto blits = MaterialBlits(f);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->shaderName, "extras/color_split");
  for (const char* name : {"_Area", "_Red", "_Green", "_Blue"}) {
    // HasProperty separates a zero vector that was really handed over from a property that was
    // never set.
    EXPECT_TRUE(blits[0]->HasProperty(name)) << name;
    EXPECT_EQ(blits[0]->GetVector(name), Vector4(0.0f)) << name;
  }
}

// The renderer may skip the split's pass only when the shader would copy every pixel unchanged.
TEST(RGBSplitEffect, TellsTheRendererWhenItsSettingsSplitNothing) {
  // Not used by name below, but it has to be constructed before the first PassesThrough call.
  const RGBSplitEffect effect;  // says so for its shader
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vector4 area;
    Vector4 red;
    bool copies;
  };
  const Vector4 shift{0.01f, 0.0f, 0.0f, 0.0f};
  // The areas read as x, y, width and height. At x = 1 a rectangle starts on the right edge, and y
  // = -0.5 with height 0.5 ends at 0, so neither covers a pixel. From x = -0.5 a width of 0.6
  // reaches 0.1, which leaves a visible strip. A width that is not a number fails every ordered
  // comparison and has to count as empty.
  for (const Case& c : {
           Case{"nothing set", Vector4(0.0f), Vector4(0.0f), true},
           Case{"no width", {0.0f, 0.0f, 0.0f, 1.0f}, shift, true},
           Case{"negative height", {0.0f, 0.5f, 1.0f, -0.5f}, shift, true},
           Case{"width not a number", {0.0f, 0.0f, nan, 1.0f}, shift, true},
           Case{"right of the screen", {1.0f, 0.0f, 0.5f, 1.0f}, shift, true},
           Case{"below the screen", {0.0f, -0.5f, 1.0f, 0.5f}, shift, true},
           Case{"a rectangle but no channel shifted", {0.0f, 0.0f, 1.0f, 1.0f}, Vector4(0.0f), true},
           Case{"a shifted channel in a rectangle", {0.0f, 0.0f, 1.0f, 0.5f}, shift, false},
           Case{"a rectangle reaching in from the left", {-0.5f, 0.0f, 0.6f, 1.0f}, shift, false},
       }) {
    SCOPED_TRACE(c.name);
    // A new material for each case, so no value carries over. Only the area and the red vector are
    // set; green and blue stay unset and must count as not shifted, or the cases expecting a copy
    // would fail.
    engine::Material material("Split", RGBSplitEffect::SHADER_NAME);
    material.SetVector("_Area", c.area);
    material.SetVector("_Red", c.red);
    EXPECT_EQ(engine::Shader::PassesThrough(material), c.copies);
  }
  // Another shader's material is never taken for a copy, whatever its values.
  engine::Material other("Other", "engine/film_noise");
  EXPECT_FALSE(engine::Shader::PassesThrough(other));
}
