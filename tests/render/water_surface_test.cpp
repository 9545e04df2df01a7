// The water's flow: published as two global shader values every frame, headless too, swaying in real time.
#include "engine/render/water_surface.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/shader.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Shader;
using engine::WaterSurface;

float FlowX() { return Shader::GetGlobalFloat(WaterSurface::GLOBAL_FLOW_X); }
float FlowZ() { return Shader::GetGlobalFloat(WaterSurface::GLOBAL_FLOW_Z); }

TEST(WaterSurface, PublishesItsUnitFlowDirectionEveryFrameEvenWhilePaused) {
  Shader::ClearGlobals();
  testing_support::EngineFixture f;
  auto* water = f.NewScene().CreateObject("Water")->AddComponent<WaterSurface>();
  water->flowHeading = 90.0f;  // local +x
  water->flowSway = 30.0f;
  water->swayPeriod = 8.0f;
  f.Start();
  // At real time 0 the sway is at its middle: the heading itself.
  EXPECT_NEAR(FlowX(), 1.0f, 1e-4f);
  EXPECT_NEAR(FlowZ(), 0.0f, 1e-4f);

  engine::Time::TimeScale(0.0f);  // the water and whatever follows it keep moving in a pause
  f.RunFor(2.0);                  // a quarter period: the full sway, heading 120 degrees
  EXPECT_NEAR(std::hypot(FlowX(), FlowZ()), 1.0f, 1e-4f);
  EXPECT_NEAR(FlowX(), std::sin(glm::radians(water->CurrentHeading())), 1e-4f);
  EXPECT_NEAR(water->CurrentHeading(), 120.0f, 1.0f);
  EXPECT_LT(FlowZ(), -0.4f);
  engine::Time::TimeScale(1.0f);
}

}  // namespace
