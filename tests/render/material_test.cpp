// Material properties and global shader values read back as written, and as zero when never written.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/render/shader.h"

using engine::Color;
using engine::Material;
using engine::Shader;
using engine::Vector4;

TEST(Material, PropertiesReadBackAndUnsetOnesAreZero) {
  Material m("Water", "zephra/water");
  // Asked before the first write, because the getters below answer zero for a missing name and so
  // can't tell it from a stored zero.
  EXPECT_FALSE(m.HasProperty("_Tint"));
  EXPECT_EQ(m.GetVector("_Tint"), Vector4(0.0f));
  EXPECT_FLOAT_EQ(m.GetFloat("_Speed"), 0.0f);

  m.SetFloat("_Speed", 2.0f);
  m.SetColor("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
  m.SetVector("_Flow", {1.0f, 2.0f, 3.0f, 4.0f});
  m.SetFloat("_Speed", 3.0f);  // rewrites in place
  // Four writes under three names: the second "_Speed" write reuses its entry, so the count is 3
  // and not 4.
  EXPECT_EQ(m.Properties().size(), 3u);
  EXPECT_FLOAT_EQ(m.GetFloat("_Speed"), 3.0f);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(m.GetColor("_Tint"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(m.GetVector("_Flow"), Vector4(1.0f, 2.0f, 3.0f, 4.0f));
  EXPECT_EQ(m.AssetRef(), "material:Water");
}

TEST(Material, WritesAtAFoundPlaceLandOnThatPropertyAndNowhereElse) {
  Material m("Bloom", "engine/bloom");
  m.SetFloat("_Intensity", 1.0f);
  m.SetColor("_Tint", {0.1f, 0.2f, 0.3f, 0.4f});
  // Places follow the order of first writes: "_Intensity" took 0, so "_Tint" is at 1. The ASSERT
  // stops the test before Properties()[1] is read on a wrong assumption.
  const int tint = m.IndexOf("_Tint");
  ASSERT_EQ(tint, 1);
  m.SetVectorAt(tint, {1.0f, 2.0f, 3.0f, 4.0f});  // takes the type of the write, as by name
  EXPECT_EQ(m.Properties()[1].type, engine::MaterialPropertyType::Vector);
  EXPECT_EQ(m.GetVector("_Tint"), Vector4(1.0f, 2.0f, 3.0f, 4.0f));
  m.SetFloatAt(m.IndexOf("_Intensity"), 2.5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Intensity"), 2.5f);
  // With two properties the valid places are 0 and 1, so these are one below, one just past the
  // end and one far past. A write there must neither add a property nor let a 9 show up in the
  // checks below.
  for (int outside : {-1, 2, 100}) {
    m.SetFloatAt(outside, 9.0f);
    m.SetVectorAt(outside, Vector4(9.0f));
  }
  EXPECT_EQ(m.Properties().size(), 2u);
  EXPECT_FLOAT_EQ(m.GetFloat("_Intensity"), 2.5f);
  EXPECT_EQ(m.GetVector("_Tint"), Vector4(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST(Shader, GlobalValuesDefaultToZeroAndReadBack) {
  // Globals are static and outlive a test, so they are cleared here and again at the end.
  Shader::ClearGlobals();
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_WaterLocalUvNX"), 0.0f);
  EXPECT_EQ(Shader::GetGlobalVector("_WaterLocalUvNZ"), Vector4(0.0f));
  // Comes after the reads above, so it also shows that reading a missing global doesn't create it.
  EXPECT_FALSE(Shader::HasGlobal("_WaterLocalUvNX"));

  Shader::SetGlobalFloat("_WaterLocalUvNX", 0.6f);
  Shader::SetGlobalFloat("_WaterLocalUvNZ", -0.8f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_WaterLocalUvNX"), 0.6f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_WaterLocalUvNZ"), -0.8f);
  Shader::SetGlobalVector("_Wind", {1.0f, 0.0f, 2.0f, 0.0f});
  EXPECT_EQ(Shader::GetGlobalVector("_Wind"), Vector4(1.0f, 0.0f, 2.0f, 0.0f));
  Shader::ClearGlobals();
}
