// Tilt input: the angle from device acceleration, offsets, clamping, and its axis while enabled.
#include "engine/input/tilt_input.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/input/virtual_input_manager.h"
#include "tests/support/engine_fixture.h"

using engine::InputSystem;
using engine::TiltInput;
using engine::Vector3;
using engine::VirtualInputManager;
using Around = engine::TiltInput::AxisOption;
using testing_support::EngineFixture;

// The angle calculation is checked first as a pure function, then through a TiltInput component in
// a running scene. There, acceleration pushed into the InputSystem becomes an angle, gets the
// centre offset added, and is scaled and clamped to -1..1 on a virtual axis. The last test covers
// who owns that axis as the component is enabled and disabled.
TEST(TiltInput, AngleFromAcceleration) {
  struct Case {
    Vector3 accel;
    Around around;
    float degrees;
  };
  // The values fit atan2(x, -y) around the forward axis and atan2(z, -y) around the sideways one.
  // For example, (0.5, -0.5, 0) gives atan2(0.5, 0.5), which is 45 degrees.
  const Case cases[] = {
      {{0.0f, 0.0f, -1.0f}, Around::ForwardAxis, 0.0f},  // lying flat: 0, not 180
      {{0.0f, 0.0f, 0.0f}, Around::ForwardAxis, 0.0f},   // no sensor
      {{0.0f, 0.0f, 0.0f}, Around::SidewaysAxis, 0.0f},
      {{0.5f, -0.5f, 0.0f}, Around::ForwardAxis, 45.0f},
      {{-0.5f, -0.5f, 0.0f}, Around::ForwardAxis, -45.0f},
      {{0.0f, -1.0f, 0.0f}, Around::SidewaysAxis, 0.0f},
      {{0.0f, -0.5f, 0.5f}, Around::SidewaysAxis, 45.0f},
      {{0.0f, 0.0f, -1.0f}, Around::SidewaysAxis, -90.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TiltInput::TiltAngle(c.accel, c.around), c.degrees, 1e-4f)
        << c.accel.x << ", " << c.accel.y << ", " << c.accel.z;
  }
}

TEST(TiltInput, WritesItsAxisFromAccelerationAndOffsetWhileEnabled) {
  struct Case {
    Vector3 accel;
    Around around;
    float offset;
    float expected;
  };
  // Expected is (angle + offset) / 50, clamped. The sum has to be wrapped into -180..180 first:
  // -174.29 - 170 is -344.29, which unwrapped would clamp to -1, full tilt the wrong way, instead
  // of 15.71 / 50 = 0.314.
  const Case cases[] = {
      {{0.5f, -0.5f, 0.0f}, Around::ForwardAxis, 0.0f, 0.9f},      // 45 of 50 degrees
      {{0.5f, -0.5f, 0.0f}, Around::ForwardAxis, -45.0f, 0.0f},    // calibrated to this attitude
      {{0.0f, -1.0f, 0.0f}, Around::ForwardAxis, -45.0f, -0.9f},   // upright after that calibration
      {{1.0f, 0.0f, 0.0f}, Around::ForwardAxis, 0.0f, 1.0f},       // 90 degrees clamps
      {{0.0f, -0.5f, -0.5f}, Around::SidewaysAxis, 20.0f, -0.5f},  // -45 + 20 = -25
      // Calibrated near upside down (170 degrees), then turned past 180: -174.29 - 170 wraps to 15.71.
      {{-0.1f, 1.0f, 0.0f}, Around::ForwardAxis, -170.0f, 0.314212f},
      {{0.1f, 1.0f, 0.0f}, Around::ForwardAxis, 170.0f, -0.314212f},
  };
  for (const Case& c : cases) {
    // Declared before the fixture so that it outlives the engine holding its address. Both are new
    // for each case.
    InputSystem input;
    EngineFixture f;
    f.Engine().AddSystem(&input);
    auto& scene = f.NewScene();
    auto* tilt = scene.CreateObject("Phone")->AddComponent<TiltInput>();
    tilt->tiltAroundAxis = c.around;
    tilt->centreAngleOffset = c.offset;
    f.Start();
    input.PushAcceleration(c.accel.x, c.accel.y, c.accel.z);
    // One Step has to carry the reading all the way to the axis.
    f.Step();
    EXPECT_NEAR(VirtualInputManager::GetAxis("Roll"), c.expected, 1e-4f)
        << c.accel.x << ", " << c.accel.y << ", " << c.accel.z << " offset " << c.offset;
  }
}

TEST(TiltInput, RegistersInEnableAndLeavesAReplacementAloneWhenDisabled) {
  InputSystem input;
  EngineFixture f;
  f.Engine().AddSystem(&input);
  auto& scene = f.NewScene();
  auto* tilt = scene.CreateObject("Phone")->AddComponent<TiltInput>();
  // The name must be set before Start, as the axis is registered under it.
  tilt->axisName = "Steer";
  f.Start();
  EXPECT_TRUE(VirtualInputManager::AxisExists("Steer"));
  tilt->Enabled(false);
  EXPECT_FALSE(VirtualInputManager::AxisExists("Steer"));

  tilt->Enabled(true);
  auto other = std::make_shared<engine::VirtualAxis>("Steer");
  // Registering under the same name pushes the component's own axis out.
  VirtualInputManager::RegisterVirtualAxis(other);
  tilt->Enabled(false);
  // Axes are unregistered by name, so a component that did this blindly would remove the newcomer.
  // The check compares the pointer, not just that some "Steer" exists.
  EXPECT_EQ(VirtualInputManager::VirtualAxisReference("Steer"), other);
}
