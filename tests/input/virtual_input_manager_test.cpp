// Virtual input: registering axes, every source at once, dead zones, buttons down for exactly one frame.
#include "engine/input/virtual_input_manager.h"

#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/desktop_mapping.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "tests/support/engine_fixture.h"

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::InputSystem;
using engine::Key;
using engine::VirtualAxis;
using engine::VirtualInputManager;
using testing_support::EngineFixture;

namespace {

// The tests feed devices through an InputSystem, or axes and buttons straight into the static
// VirtualInputManager, and read the combined result by name. An axis may be driven by a registered
// VirtualAxis, a script override and the desktop mapping of keys, stick and mouse, all at once.
// Device events need a Step before they show, whereas registered axes and overrides read at once.
// Button edges are tied to frames whatever the source.
struct InputRig {
  InputRig() {
    f.Engine().AddSystem(&input);
    f.NewScene();
    f.Start();
  }
  // Kept above the fixture: members are destroyed in reverse order, and the engine holds a pointer
  // to this system.
  InputSystem input;
  EngineFixture f;
};

}  // namespace

TEST(VirtualInput, RegisterReplacesAndUnregisterRemovesOnlyRegisteredAxes) {
  InputRig rig;
  auto first = std::make_shared<VirtualAxis>("Throttle");
  auto second = std::make_shared<VirtualAxis>("Throttle");
  // A value given before registration is kept and is readable as soon as the axis is registered.
  first->Update(0.25f);
  second->Update(-0.75f);
  VirtualInputManager::RegisterVirtualAxis(first);
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Throttle"), 0.25f);
  // Taking over a name also clears the old axis's registered state, so its owner can tell that it
  // was replaced.
  VirtualInputManager::RegisterVirtualAxis(second);
  EXPECT_FALSE(first->Registered());
  EXPECT_TRUE(second->Registered());
  first->Update(1.0f);  // the replaced axis no longer counts, even with the larger value
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Throttle"), -0.75f);
  EXPECT_EQ(VirtualInputManager::VirtualAxisReference("Throttle"), second);

  VirtualInputManager::UnRegisterVirtualAxis("Throttle");
  EXPECT_FALSE(VirtualInputManager::AxisExists("Throttle"));
  EXPECT_FALSE(second->Registered());
  VirtualInputManager::UnRegisterVirtualAxis("Throttle");  // twice is harmless

  // Desktop names read without being registered and cannot be unregistered.
  EXPECT_FALSE(VirtualInputManager::AxisExists("Roll"));
  rig.input.PushKeyDown(Key::D);
  rig.f.Step();
  // This must leave the desktop mapping alone: D is still held, so "Roll" keeps reading 1.
  VirtualInputManager::UnRegisterVirtualAxis("Roll");
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Roll"), 1.0f);
}

TEST(VirtualInput, UnknownNamesReadIdleWithOneWarningEach) {
  InputRig rig;
  engine::LogCapture log;
  // Ten lookups may log just two warnings, or code that polls a wrong name would flood the log
  // each frame. Axes and buttons are remembered apart, since both use "Nope" here.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(VirtualInputManager::GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(VirtualInputManager::GetButtonDown("Nope"));
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);  // one for the axis, one for the button
}

TEST(VirtualInput, LargestMagnitudeWinsAcrossSources) {
  struct Case {
    const char* what;
    Key key;           // Key::None: no key
    float stick;       // left stick x, before the dead zone
    float registered;  // the touch joystick's "Roll"
    // A separate flag, because a script value of 0 is a real override and not the same as having
    // no script.
    bool scripted;
    float script;
    float expected;
  };
  // Magnitudes are compared but the winner keeps its sign, so -1 from A beats 0.3. The stick
  // competes after its dead zone: 0.32 becomes (0.32 - 0.15) / 0.85 = 0.2 and loses to -0.6.
  const Case cases[] = {
      {"keyboard alone", Key::D, 0.0f, 0.0f, false, 0.0f, 1.0f},
      {"touch alone", Key::None, 0.0f, -0.4f, false, 0.0f, -0.4f},
      {"keyboard beats a small touch", Key::A, 0.0f, 0.3f, false, 0.0f, -1.0f},
      {"stick beats touch", Key::None, -1.0f, 0.5f, false, 0.0f, -1.0f},
      {"touch beats a small stick", Key::None, 0.32f, -0.6f, false, 0.0f, -0.6f},
      {"script 0 does not silence the keyboard", Key::Right, 0.0f, 0.0f, true, 0.0f, 1.0f},
      {"script beats touch", Key::None, 0.0f, 0.2f, true, -0.5f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case, so no key or stick position carries over.
    InputRig rig;
    auto touch = std::make_shared<VirtualAxis>("Roll");
    touch->Update(c.registered);
    VirtualInputManager::RegisterVirtualAxis(touch);
    if (c.key != Key::None) rig.input.PushKeyDown(c.key);
    rig.input.PushControllerAxis(ControllerAxis::LeftX, c.stick);
    if (c.scripted) VirtualInputManager::SetAxis("Roll", c.script);
    rig.f.Step();
    EXPECT_NEAR(VirtualInputManager::GetAxis("Roll"), c.expected, 1e-6f);
    // Exact equality: the normal reading has no smoothing that the raw one lacks.
    EXPECT_EQ(VirtualInputManager::GetAxisRaw("Roll"), VirtualInputManager::GetAxis("Roll"));
  }
}

TEST(VirtualInput, ScriptOverrideHoldsUntilReleased) {
  InputRig rig;
  VirtualInputManager::SetAxis("Pitch", 0.5f);
  // The override is set once and must survive several frames without being repeated.
  rig.f.Step(3);
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Pitch"), 0.5f);
  VirtualInputManager::SetAxis("Pitch", -0.25f);
  // No Step in between, so a new override value applies at once, as does its release below. After
  // that nothing else drives "Pitch" and it reads 0.
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Pitch"), -0.25f);
  VirtualInputManager::ReleaseAxisOverride("Pitch");
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Pitch"), 0.0f);
}

TEST(VirtualInput, StickDeadZoneCutsAndRescales) {
  struct Case {
    float raw;
    float expected;
  };
  // The result is (|raw| - 0.15) / 0.85 with the sign of raw, so 0.575 gives 0.425 / 0.85 = 0.5.
  // Starting from 0 at the edge avoids a jump when the stick leaves the dead zone. Input beyond
  // full travel, such as -1.3, is limited to -1.
  const Case cases[] = {{0.0f, 0.0f},   {0.1f, 0.0f},     {-0.15f, 0.0f}, {0.2f, 0.05f / 0.85f},
                        {0.575f, 0.5f}, {-0.575f, -0.5f}, {1.0f, 1.0f},   {-1.3f, -1.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::DesktopMapping::ApplyDeadZone(c.raw), c.expected, 1e-6f) << c.raw;
  }
  // Through the mapping: left stick y feeds "Pitch" and "Vertical", right stick x "Yaw".
  InputRig rig;
  rig.input.PushControllerAxis(ControllerAxis::LeftY, 0.575f);
  rig.input.PushControllerAxis(ControllerAxis::RightX, 0.1f);
  rig.f.Step();
  EXPECT_NEAR(VirtualInputManager::GetAxis("Pitch"), 0.5f, 1e-6f);
  EXPECT_NEAR(engine::Input::GetAxis("Vertical"), 0.5f, 1e-6f);
  // Exactly zero, as 0.1 lies inside the dead zone.
  EXPECT_EQ(VirtualInputManager::GetAxis("Yaw"), 0.0f);
}

TEST(VirtualInput, DesktopKeysAndMouse) {
  InputRig rig;
  rig.input.PushKeyDown(Key::Up);  // nose down, like a stick pushed forward
  rig.input.PushKeyDown(Key::Q);
  rig.input.PushKeyDown(Key::A);
  rig.input.PushKeyDown(Key::D);  // opposite keys cancel
  rig.input.PushMouseMove(100, 100);
  // This frame only settles the pointer at (100, 100), so that the next move has something to be
  // measured from.
  rig.f.Step();
  rig.input.PushMouseMove(103, 80);
  rig.f.Step();
  EXPECT_EQ(VirtualInputManager::GetAxis("Pitch"), 1.0f);
  EXPECT_EQ(VirtualInputManager::GetAxis("Yaw"), -1.0f);
  EXPECT_EQ(VirtualInputManager::GetAxis("Roll"), 0.0f);
  // The pointer moved by (3, -20) and each unit counts 0.1, giving 0.3 and -2. Mouse axes are not
  // limited to -1..1 as keys and sticks are.
  EXPECT_FLOAT_EQ(VirtualInputManager::GetAxis("Mouse X"), 0.3f);
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Mouse Y"), -2.0f);
}

TEST(VirtualInput, ButtonDownLastsExactlyOneFrameForEverySource) {
  InputRig rig;
  // The triples compared below are in the order down, up, held.
  auto downUpHeld = [](const char* name) {
    return std::array<bool, 3>{VirtualInputManager::GetButtonDown(name),
                               VirtualInputManager::GetButtonUp(name), VirtualInputManager::GetButton(name)};
  };
  using Reading = std::array<bool, 3>;

  // A key held over several frames.
  rig.input.PushKeyDown(Key::Escape);
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Cancel"), (Reading{true, false, true}));
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Cancel"), (Reading{false, false, true}));
  rig.input.PushKeyUp(Key::Escape);
  rig.f.Step();
  // On an ordinary release held is already false, unlike a tap within one frame, which reads held
  // together with up.
  EXPECT_EQ(downUpHeld("Cancel"), (Reading{false, true, false}));

  // Pressed and released within one frame, on the pad this time.
  rig.input.PushControllerButton(ControllerButton::Start, true);
  // "Cancel" answers to the pad's Start button as well as to Escape.
  rig.input.PushControllerButton(ControllerButton::Start, false);
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Cancel"), (Reading{true, true, true}));
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Cancel"), (Reading{false, false, false}));

  // The trigger counts as "Brakes" past half way, with its own edges.
  rig.input.PushControllerAxis(ControllerAxis::LeftTrigger, 0.8f);
  // An analog value has no press event, so the edge comes from crossing the half-way point: 0.8
  // presses once and then just holds, and 0.2 releases.
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Brakes"), (Reading{true, false, true}));
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Brakes"), (Reading{false, false, true}));
  rig.input.PushControllerAxis(ControllerAxis::LeftTrigger, 0.2f);
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Brakes"), (Reading{false, true, false}));

  // A virtual button pressed and released between frames reads down, up and held in the next frame only.
  VirtualInputManager::SetButtonDown("Fire");
  VirtualInputManager::SetButtonUp("Fire");
  // "Fire" was not registered beforehand; setting it is enough to make it exist.
  EXPECT_TRUE(VirtualInputManager::ButtonExists("Fire"));
  // The press and release wait for this Step, so a tap made between frames is seen by whatever
  // reads the button during the next one.
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Fire"), (Reading{true, true, true}));
  rig.f.Step();
  EXPECT_EQ(downUpHeld("Fire"), (Reading{false, false, false}));
}
