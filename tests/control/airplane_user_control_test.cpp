// The player's control of the aeroplane: attitude commands from the inputs and settings, the soft start.
#include "gameplay/control/airplane_user_control.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/mathf.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/flight/aeroplane_controller.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/control/controls_prefs.h"
#include "tests/support/game_fixture.h"

using engine::AeroplaneController;
using engine::Time;
using engine::VirtualInputManager;
using testing_support::GameFixture;
using Zephra::AirplaneUserControl;
using Zephra::ControlsPrefs;

namespace {

// Expected commands are built from it: half input at a maximum of 80 degrees is 0.5 * 80 * K,
// about 0.698 radians.
constexpr float K = 0.0174532924f;  // degrees to radians, as the control converts
constexpr double STEP = 0.02;       // one frame = exactly one physics step at the default fixed step
// Throttle moves by command × this × step, so the throttle change shows the command sent.
constexpr float THROTTLE_RATE = 5.0f;

// Gives each test the first-run control settings and an aeroplane to steer. The settings are
// shared static state, so they are reset both before and after a test.
class AirplaneUserControlTest : public ::testing::Test {
 protected:
  // The order matters: memory-only comes first so that DeleteAll empties the memory store and not
  // a saved file, and the reset comes last so that the next use of the settings loads from the
  // emptied store.
  void SetUp() override {
    engine::Prefs::UseMemoryOnly();
    engine::Prefs::DeleteAll();
    ControlsPrefs::ResetForTesting();
  }
  void TearDown() override { ControlsPrefs::ResetForTesting(); }

  // The aeroplane: a kinematic body (it holds the pose it is given), the controller and the control.
  static engine::SceneObject* AddAeroplane(engine::Scene& scene, bool withController = true) {
    engine::SceneObject* plane = scene.CreateObject("Aeroplane");
    plane->AddComponent<engine::RigidBody>()->isKinematic = true;
    // Leaving the controller out gives a control that has nothing to send its commands to.
    if (withController) plane->AddComponent<AeroplaneController>();
    plane->AddComponent<AirplaneUserControl>();
    return plane;
  }
};

}  // namespace

// Each case takes two physics steps. The first, with centred inputs, only brings the throttle to
// its starting value; the second applies the case's inputs. Roll and pitch commands are the wanted
// angle minus the present angle in radians, limited to 1, and yaw goes through as it is.
TEST_F(AirplaneUserControlTest, AttitudeCommandsSentToTheController) {
  struct Case {
    const char* name;
    bool inversePitch, mouseEnabled;
    float roll, pitch, yaw, mouseY;
    bool brakes;
    float bank, noseDown;  // the aeroplane's present roll and pitch angles, radians
    float throttleBefore;
    // In degrees, unlike bank and noseDown, which are in radians.
    float maxRoll, maxPitch;
    // wantThrottle is the command, not the resulting throttle: 1 minus the present throttle, or 0
    // minus it while braking, so 0.7 gives 0.3 or -0.7.
    float wantRoll, wantPitch, wantYaw, wantThrottle;
  };
  // Full roll at 80 degrees asks for about 1.396 radians: level wings leave 1.396, cut to 1, while
  // a bank of 80 degrees leaves 0. With inverse pitch and the mouse on, -0.2 + 0.5 = 0.3 of the
  // maximum angle, because the sign change applies before Mouse Y is added.
  const Case cases[] = {
      {"centred inputs, level, full throttle", false, false, 0, 0, 0, 0, false, 0, 0, 1.0f, 80, 80, 0, 0, 0,
       0},
      {"the throttle asked for is always full", false, false, 0, 0, 0, 0, false, 0, 0, 0.7f, 80, 80, 0, 0, 0,
       0.3f},
      {"full roll on level wings is clamped to 1", false, false, 1, 0, 0, 0, false, 0, 0, 0.7f, 80, 80, 1, 0,
       0, 0.3f},
      {"full roll while banked by 80 degrees", false, false, 1, 0, 0, 0, false, 80 * K, 0, 0.7f, 80, 80, 0, 0,
       0, 0.3f},
      {"centred roll while banked levels the wings", false, false, 0, 0, 0, 0, false, 0.3f, 0, 0.7f, 80, 80,
       -0.3f, 0, 0, 0.3f},
      {"centred pitch with the nose down raises it", false, false, 0, 0, 0, 0, false, 0, 0.2f, 0.7f, 80, 80,
       0, -0.2f, 0, 0.3f},
      {"pitch +0.5", false, false, 0, 0.5f, 0, 0, false, 0, 0, 0.7f, 80, 80, 0, 0.5f * 80 * K, 0, 0.3f},
      {"inverse pitch turns +0.5 into -0.5", true, false, 0, 0.5f, 0, 0, false, 0, 0, 0.7f, 80, 80, 0,
       -0.5f * 80 * K, 0, 0.3f},
      {"mouse off ignores Mouse Y", false, false, 0, 0, 0, 0.5f, false, 0, 0, 0.7f, 80, 80, 0, 0, 0, 0.3f},
      {"mouse on adds Mouse Y to pitch", false, true, 0, 0.2f, 0, 0.3f, false, 0, 0, 0.7f, 80, 80, 0,
       0.5f * 80 * K, 0, 0.3f},
      {"inverse pitch turns only the Pitch part", true, true, 0, 0.2f, 0, 0.5f, false, 0, 0, 0.7f, 80, 80, 0,
       0.3f * 80 * K, 0, 0.3f},
      {"yaw passes unchanged", false, false, 0, 0, 0.6f, 0, false, 0, 0, 0.7f, 80, 80, 0, 0, 0.6f, 0.3f},
      {"brakes at throttle 0.7 ask for none", false, false, 0, 0, 0, 0, true, 0, 0, 0.7f, 80, 80, 0, 0, 0,
       -0.7f},
      {"each axis has its own maximum angle", false, false, 0.5f, 0.5f, 0, 0, false, 0, 0, 0.7f, 40, 20,
       0.5f * 40 * K, 0.5f * 20 * K, 0, 0.3f},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlsPrefs::IsInversePitch(c.inversePitch);
    ControlsPrefs::IsMouseEnabled(c.mouseEnabled);
    // Built anew for each case, so the controller starts from throttle 0, which the first step
    // relies on.
    GameFixture f;
    engine::SceneObject* plane = AddAeroplane(f.NewScene());
    // Roll is minus the Euler z, pitch the Euler x.
    plane->GetTransform().EulerAngles({c.noseDown / K, 0.0f, -c.bank / K});
    auto* airplane = plane->GetComponent<AeroplaneController>();
    auto* control = plane->GetComponent<AirplaneUserControl>();
    control->maxRollAngle = c.maxRoll;
    control->maxPitchAngle = c.maxPitch;
    // Confirms the signs and units of the pose before anything runs, so a wrong set-up stops here
    // instead of showing up as a wrong command.
    ASSERT_NEAR(airplane->RollAngle(), c.bank, 1e-4f);
    ASSERT_NEAR(airplane->PitchAngle(), c.noseDown, 1e-4f);

    // One step from throttle 0 at full request brings the throttle to the case's value.
    airplane->throttleChangeSpeed = c.throttleBefore / static_cast<float>(STEP);
    f.Start();
    f.Step(1, STEP);
    // The throttle actually reached is the base for the difference below, which keeps the rounding
    // of the first step out of the result.
    const float throttleBefore = airplane->Throttle();
    ASSERT_NEAR(throttleBefore, c.throttleBefore, 1e-5f);

    // At this rate a step moves the throttle by a tenth of the command: from 0.7, a command of 0.3
    // gives 0.73 and -0.7 gives 0.63, both well inside the range 0 to 1.
    airplane->throttleChangeSpeed = THROTTLE_RATE;
    VirtualInputManager::SetAxis("Roll", c.roll);
    VirtualInputManager::SetAxis("Pitch", c.pitch);
    VirtualInputManager::SetAxis("Yaw", c.yaw);
    VirtualInputManager::SetAxis("Mouse Y", c.mouseY);
    if (c.brakes) VirtualInputManager::SetButtonDown("Brakes");
    f.Step(1, STEP);

    EXPECT_NEAR(airplane->RollInput(), c.wantRoll, 1e-4f);
    EXPECT_NEAR(airplane->PitchInput(), c.wantPitch, 1e-4f);
    EXPECT_NEAR(airplane->YawInput(), c.wantYaw, 1e-4f);
    // Undoes the rate and the step to get the command back: 0.03 / (5 * 0.02) = 0.3.
    EXPECT_NEAR((airplane->Throttle() - throttleBefore) / (THROTTLE_RATE * static_cast<float>(STEP)),
                c.wantThrottle, 1e-4f);
    EXPECT_EQ(airplane->AirBrakes(), c.brakes);
  }
}

// The axis stays at 0.5 over both steps and only the setting changes, so the sign can flip only if
// the control reads the setting anew rather than keeping the value from the start.
TEST_F(AirplaneUserControlTest, SettingsChangedInFlightCountFromTheNextStep) {
  GameFixture f;
  engine::SceneObject* plane = AddAeroplane(f.NewScene());
  auto* airplane = plane->GetComponent<AeroplaneController>();
  f.Start();
  VirtualInputManager::SetAxis("Pitch", 0.5f);
  f.Step(1, STEP);
  EXPECT_NEAR(airplane->PitchInput(), 0.5f * 80 * K, 1e-4f);
  ControlsPrefs::IsInversePitch(true);
  f.Step(1, STEP);
  EXPECT_NEAR(airplane->PitchInput(), -0.5f * 80 * K, 1e-4f);
}

// Disabled until the level start sequence switches it on; the first enable holds the aerodynamic
// effect off for 3 scaled seconds, and later enables do not hold it again.
TEST_F(AirplaneUserControlTest, EnablingDisablingAndTheSoftStart) {
  GameFixture f;
  engine::SceneObject* plane = AddAeroplane(f.NewScene());
  auto* airplane = plane->GetComponent<AeroplaneController>();
  auto* control = plane->GetComponent<AirplaneUserControl>();
  // Neither 0 nor 1, so giving back the saved value can be told from setting a fixed one.
  airplane->aerodynamicEffect = 0.8f;
  // Must come before the start, or the first frame would already count as the first enable.
  control->Enabled(false);
  f.Start();
  VirtualInputManager::SetAxis("Roll", 1.0f);
  f.RunFor(1.0);
  EXPECT_EQ(airplane->RollInput(), 0.0f) << "a disabled control sends nothing";
  EXPECT_EQ(airplane->Throttle(), 0.0f);
  EXPECT_EQ(airplane->aerodynamicEffect, 0.8f) << "the soft start waits for the first enable";

  control->Enabled(true);
  f.Step(1, STEP);
  // Read after the step that began the hold, so it may be a frame late; the checks at 2.95 and
  // 3.05 seconds leave room for that on both sides.
  const float enabledAt = Time::GameTime();
  EXPECT_EQ(airplane->aerodynamicEffect, 0.0f);
  EXPECT_GT(airplane->RollInput(), 0.0f) << "the commands flow during the soft start";

  // A pause holds the wait.
  Time::TimeScale(0.0f);
  // Longer than the whole hold, so a wait counted in unscaled time would have ended here.
  f.RunFor(5.0);
  EXPECT_EQ(airplane->aerodynamicEffect, 0.0f);
  Time::TimeScale(1.0f);
  while (Time::GameTime() < enabledAt + 2.95f) f.Step();
  EXPECT_EQ(airplane->aerodynamicEffect, 0.0f);
  while (Time::GameTime() < enabledAt + 3.05f) f.Step();
  EXPECT_EQ(airplane->aerodynamicEffect, 0.8f);

  control->Enabled(false);
  f.Step();
  // Taken after a frame in the disabled state. The axis is then reversed, so a single further
  // input step would change the stored roll.
  const float rollSent = airplane->RollInput();
  const float throttle = airplane->Throttle();
  VirtualInputManager::SetAxis("Roll", -1.0f);
  f.RunFor(0.5);
  EXPECT_EQ(airplane->RollInput(), rollSent) << "disabled again: the input step stops";
  EXPECT_EQ(airplane->Throttle(), throttle);

  control->Enabled(true);
  // Half a second is far shorter than the hold, so a second soft start would still show 0 here.
  f.RunFor(0.5);
  EXPECT_LT(airplane->RollInput(), 0.0f);
  EXPECT_EQ(airplane->aerodynamicEffect, 0.8f) << "no second soft start";
}

// Covers both ways to lack a controller: one aeroplane never has it, the other loses it during the
// soft start.
TEST_F(AirplaneUserControlTest, WithoutAControllerNothingIsSentAndNothingBreaks) {
  engine::LogCapture log;
  GameFixture f;
  engine::Scene& scene = f.NewScene();
  AddAeroplane(scene, false);
  // A controller that goes away while its aerodynamic effect is held off.
  engine::SceneObject* other = AddAeroplane(scene);
  other->Name("Other");
  f.Start();
  VirtualInputManager::SetAxis("Roll", 1.0f);
  f.RunFor(1.0);
  // One second into the hold of 3. The run that follows goes on to 4 seconds, past the moment when
  // the effect would be given back to a controller that no longer exists.
  engine::Destroy(other->GetComponent<AeroplaneController>());
  f.RunFor(3.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}
