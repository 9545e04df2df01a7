// Phone input surfaces: the UI sets by tilt setting, content by input mode, and the tilt calibration.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/tilt_input.h"
#include "engine/ui/image.h"
#include "gameplay/control/controls_prefs.h"
#include "gameplay/control/mobile_input_dependent_content.h"
#include "gameplay/control/mobile_input_ui_activator.h"
#include "gameplay/control/tilt_calibration.h"
#include "gameplay/events/ui_events_publisher.h"
#include "gameplay/ui/pause_controller.h"
#include "tests/support/game_fixture.h"

using engine::TiltInput;
using engine::Vector3;
using testing_support::GameFixture;
using Zephra::ControlsPrefs;

namespace {

// The settings load afresh in each case: from the fixture's empty store (tilt on, as on a first run)
// or from the store StoreTilt writes, which must come after the fixture since it empties the store.
class MobileInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ControlsPrefs::ResetForTesting(); }
  void TearDown() override { ControlsPrefs::ResetForTesting(); }
  // The reset comes last, so the next read of the setting loads the values just written and not
  // ones kept from before.
  static void StoreTilt(bool on) {
    engine::Prefs::DeleteAll();
    engine::Prefs::SetInt("FlightControls_RollEnabled", 1);
    engine::Prefs::SetInt("FlightControls_TiltEnabled", on ? 1 : 0);
    ControlsPrefs::ResetForTesting();
  }
};

// Objects: Joystick only in the list shown with tilt off, TiltHint only in the list shown with
// tilt on, Shared in both; each list also holds an empty entry.
struct Activator {
  // Both lists are filled before Start, and one frame runs after it, so the sets have been applied
  // once by the time the constructor returns.
  explicit Activator(GameFixture& f) {
    engine::Scene& scene = f.NewScene("Mobile");
    joystick = scene.CreateObject("Joystick");
    tiltHint = scene.CreateObject("TiltHint");
    shared = scene.CreateObject("Shared");
    publisher = scene.CreateObject("Menu")->AddComponent<Zephra::UIEventsPublisher>();
    activator = scene.CreateObject("MobileUI")->AddComponent<Zephra::MobileInputUIActivator>();
    // The field names read the other way round from their effect: entries of tiltUIElements are
    // hidden while tilt is on, and entries of touchUIElements while it is off. The empty entry
    // here stands before Shared, so with tilt on a loop that stopped at it would leave Shared
    // visible and the result would read "TiltHint Shared".
    activator->tiltUIElements = {joystick, {}, shared};
    activator->touchUIElements = {tiltHint, shared, {}};
    f.Start();
    f.Step();
  }
  // Joins the names of the active objects in a fixed order, so one string comparison checks all
  // three: Joystick and Shared active give "Joystick Shared", none active gives an empty string.
  std::string Shown() const {
    std::string s;
    for (engine::SceneObject* o : {joystick, tiltHint, shared}) {
      if (o->ActiveSelf()) s += (s.empty() ? "" : " ") + o->Name();
    }
    return s;
  }
  engine::SceneObject* joystick;
  engine::SceneObject* tiltHint;
  engine::SceneObject* shared;
  Zephra::UIEventsPublisher* publisher;
  Zephra::MobileInputUIActivator* activator;
};

}  // namespace

TEST_F(MobileInputTest, ActivatorShowsTheSetForTheTiltSettingAndSwitchesAtOnce) {
  for (bool tilt : {true, false}) {
    SCOPED_TRACE(tilt ? "tilt stored on" : "tilt stored off");
    GameFixture f;
    StoreTilt(tilt);
    Activator a(f);
    EXPECT_EQ(a.Shown(), tilt ? "TiltHint" : "Joystick") << "an object in both lists ends hidden";

    // The call with an argument writes the setting. No frame runs before the next check, so the
    // activator has to react inside this call.
    ControlsPrefs::IsTiltEnabled(!tilt);
    EXPECT_EQ(a.Shown(), tilt ? "Joystick" : "TiltHint") << "switched within the write, before any frame";

    // Play applies the sets again.
    a.joystick->SetActive(true);
    // Both objects are now on, a state neither setting produces, so the check below passes only if
    // Play itself hides one of them again.
    a.tiltHint->SetActive(true);
    a.publisher->PublishPlay();
    EXPECT_EQ(a.Shown(), tilt ? "Joystick" : "TiltHint");
  }
}

// Tilt is on as on a first run, so TiltHint is the object showing when the activator is switched
// off and on again. The test fixes that enabling it a second time does not bring its subscriptions
// back.
TEST_F(MobileInputTest, ActivatorOnceDisabledNeverFollowsTheSettingAgain) {
  GameFixture f;
  Activator a(f);
  a.activator->Enabled(false);
  a.activator->Enabled(true);
  f.Step();
  ControlsPrefs::IsTiltEnabled(false);
  a.publisher->PublishPlay();
  // Tilt is off by now, so an activator that still listened to either the setting or Play would
  // have changed this to "Joystick".
  EXPECT_EQ(a.Shown(), "TiltHint");
}

// The activator sits on the very object it hides, so applying the sets for the first time also
// deactivates the activator itself.
TEST_F(MobileInputTest, ActivatorThatHidesItselfLeavesNoHandlerBehind) {
  // The event belongs to the class and not to a scene, so it outlives the fixture. The count is
  // taken before the fixture exists and compared, which keeps the test independent of other
  // subscribers.
  const std::size_t before = Zephra::UIEventsPublisher::OnPlayEvent.SubscriberCount();
  {
    GameFixture f;
    engine::Scene& scene = f.NewScene("Mobile");
    engine::SceneObject* self = scene.CreateObject("JoystickPanel");
    auto* activator = self->AddComponent<Zephra::MobileInputUIActivator>();
    activator->tiltUIElements = {self};  // hidden while tilt is on, as on a first run
    f.Start();
    f.Step();
    EXPECT_FALSE(self->ActiveSelf());
    // Checked while the scene is still alive, so it is the hiding that must have removed the
    // handler, not the destruction of the scene.
    EXPECT_EQ(Zephra::UIEventsPublisher::OnPlayEvent.SubscriberCount(), before);
    EXPECT_FALSE(ControlsPrefs::OnTiltDisabledEvent.HasSubscribers());
  }
  EXPECT_EQ(Zephra::UIEventsPublisher::OnPlayEvent.SubscriberCount(), before);
}

TEST_F(MobileInputTest, DependentContentFollowsItsInputModeEachTimeItIsEnabled) {
  using Mode = Zephra::MobileInputDependentContent::InputMode;
  for (Mode mode : {Mode::MobileInput, Mode::StandaloneInput}) {
    // The wanted end state: under this fixture mobile content must end switched on and desktop
    // content switched off.
    const bool on = mode == Mode::MobileInput;
    SCOPED_TRACE(on ? "mobile content" : "desktop content");
    GameFixture f;
    // Stick, the image on Hint and ChildA start in the opposite of the wanted state, so the
    // component has to write each of them. They reach it by three routes: an object path, a path
    // with a component type after the #, and the children of its own object. ChildB states no
    // active value and covers a child left at its default.
    const std::string scene = std::string(R"({"name": "Content", "objects": [
      {"name": "Stick", "active": )") +
                              (on ? "false" : "true") + R"(},
      {"name": "Hint", "components": [{"type": "Image", "enabled": )" +
                              (on ? "false" : "true") + R"(}]},
      {"name": "Panel", "components": [
        {"type": "MobileInputDependentContent", "_inputMode": ")" +
                              (on ? "MobileInput" : "StandaloneInput") +
                              R"(", "_content": ["/Stick"], "_components": ["/Hint#Image"],
         "_childrenOfThisObject": true}],
       "children": [{"name": "ChildA", "active": )" +
                              (on ? "false" : "true") + R"(}, {"name": "ChildB"}]}
    ]})";
    f.LoadText(scene);
    engine::Scene& s = f.Start();
    engine::SceneObject* stick = s.FindByPath("/Stick");
    engine::Image* hint = s.FindByPath("/Hint")->GetComponent<engine::Image>();
    engine::SceneObject* childA = s.FindByPath("/Panel/ChildA");
    engine::SceneObject* childB = s.FindByPath("/Panel/ChildB");
    // Reads the objects afresh on each call, so the same lambda serves after loading and after the
    // second enabling.
    auto check = [&] {
      EXPECT_EQ(stick->ActiveSelf(), on);
      EXPECT_EQ(hint->Enabled(), on);
      EXPECT_EQ(childA->ActiveSelf(), on);
      EXPECT_EQ(childB->ActiveSelf(), on);
    };
    check();
    // Undone by hand, then applied again by the next enabling.
    stick->SetActive(!on);
    hint->Enabled(!on);
    auto* content = s.FindByPath("/Panel")->GetComponent<Zephra::MobileInputDependentContent>();
    // Enabling is what applies the content, so it must first be disabled. No frame runs before the
    // check, which means the work is done within the Enabled(true) call.
    content->Enabled(false);
    content->Enabled(true);
    check();
  }
}

namespace {

// A level's calibration pieces: the tilt input, the popup (hidden), the calibration, the pause
// controller and the play publisher that raise its channels.
struct Calibration {
  // Without a target, tilt stays null and so does the calibration's target; such a test must not
  // read cal.tilt. The popup stays active through Start and is hidden by hand afterwards, so a
  // popup seen later was shown by the calibration.
  explicit Calibration(GameFixture& f, bool withTarget = true) : fixture(f) {
    engine::Scene& scene = f.NewScene("Tilt");
    if (withTarget) {
      tilt = scene.CreateObject("Tilt")->AddComponent<TiltInput>();
      tilt->axisName = "TiltCalibrationTestRoll";
    }
    popup = scene.CreateObject("CalibrationPopup");
    calibration = scene.CreateObject("Calibration")->AddComponent<Zephra::TiltCalibration>();
    calibration->calibrationTarget = tilt;
    calibration->calibrationPopup = popup;
    pause = scene.CreateObject("Pause")->AddComponent<Zephra::PauseController>();
    publisher = scene.CreateObject("Menu")->AddComponent<Zephra::UIEventsPublisher>();
    f.Start();
    popup->SetActive(false);
    f.Step();
  }
  void Accelerate(Vector3 a) {
    fixture.Runtime().Input().PushAcceleration(a.x, a.y, a.z);
    // The frame lets the game take in the pushed reading before the caller goes on.
    fixture.Step();
  }
  // Back from a pause of one frame: the time scale is 1 again.
  void ReturnFromPause() {
    pause->Pause();
    fixture.Step();
    // No frame follows, so the caller sees what Unpause sets off at once and can take the current
    // game time as the start of the wait.
    pause->Unpause();
  }
  // Runs until `seconds` of game time after `from`.
  void RunUntil(float from, float seconds) {
    while (engine::Time::GameTime() < from + seconds) fixture.Step();
  }

  GameFixture& fixture;
  TiltInput* tilt = nullptr;
  engine::SceneObject* popup;
  Zephra::TiltCalibration* calibration;
  Zephra::PauseController* pause;
  Zephra::UIEventsPublisher* publisher;
};

// The margin unit for RunUntil, which stops on the first frame at or past its limit and so may
// overshoot. A limit of 3 s less two frames is 2.967 s; with one more frame it is 2.983 s, still
// before the 3 s mark.
constexpr float FRAME = 1.0f / 60.0f;

}  // namespace

TEST_F(MobileInputTest, CalibrationAfterPauseSetsTheOffsetToMinusTheAngle) {
  struct Case {
    const char* name;
    Vector3 accel;
    TiltInput::AxisOption around;
    float wantOffset;
  };
  // The rows fit an angle of atan2(x, -y) around the forward axis and atan2(z, -y) around the
  // sideways axis, with the offset as its negative. For (0.5, -0.5, 0) that is atan2(0.5, 0.5) =
  // 45, so -45; for (-1, 0, 0) it is atan2(-1, 0) = -90, so 90.
  const Case cases[] = {
      {"lying flat, forward axis: atan2(0, +0) is 0, not 180",
       {0, 0, -1},
       TiltInput::AxisOption::ForwardAxis,
       0},
      {"rolled 45 degrees right", {0.5f, -0.5f, 0}, TiltInput::AxisOption::ForwardAxis, -45},
      {"rolled 90 degrees left", {-1, 0, 0}, TiltInput::AxisOption::ForwardAxis, 90},
      {"tipped back 45 degrees, sideways axis", {0, -0.5f, 0.5f}, TiltInput::AxisOption::SidewaysAxis, -45},
      {"no sensor", {0, 0, 0}, TiltInput::AxisOption::ForwardAxis, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    Calibration cal(f);
    cal.tilt->tiltAroundAxis = c.around;
    // Being nonzero, it lets the rows that want 0 prove a write, and lets the check just before 3
    // seconds tell untouched from measured.
    cal.tilt->centreAngleOffset = 12.0f;  // an old calibration, replaced
    cal.Accelerate(c.accel);

    cal.ReturnFromPause();
    const float start = engine::Time::GameTime();
    EXPECT_TRUE(cal.popup->ActiveSelf()) << "shown at once after the pause";
    cal.RunUntil(start, 3.0f - 2 * FRAME);
    EXPECT_TRUE(cal.popup->ActiveSelf());
    EXPECT_EQ(cal.tilt->centreAngleOffset, 12.0f) << "nothing measured before 3 seconds";
    cal.RunUntil(start, 3.0f + 2 * FRAME);
    EXPECT_FALSE(cal.popup->ActiveSelf());
    EXPECT_NEAR(cal.tilt->centreAngleOffset, c.wantOffset, 1e-4f);
    EXPECT_NEAR(cal.tilt->Value(), 0.0f, 1e-5f) << "the held attitude now reads as centre";
  }
}

TEST_F(MobileInputTest, PlayCalibratesAfterTheDelayOnlyWhenTiltIsOn) {
  for (bool tilt : {true, false}) {
    SCOPED_TRACE(tilt ? "tilt on" : "tilt off");
    GameFixture f;
    StoreTilt(tilt);
    Calibration cal(f);
    cal.Accelerate({0.5f, -0.5f, 0});
    cal.publisher->PublishPlay();
    const float play = engine::Time::GameTime();
    // Play waits 8 seconds before the popup shows, and the measurement follows 3 seconds later, at
    // 11. The limits below bracket the first moment and pass the second.
    cal.RunUntil(play, 8.0f - 2 * FRAME);
    EXPECT_FALSE(cal.popup->ActiveSelf());
    cal.RunUntil(play, 8.0f + 2 * FRAME);
    EXPECT_EQ(cal.popup->ActiveSelf(), tilt);
    cal.RunUntil(play, 11.0f + 2 * FRAME);
    EXPECT_FALSE(cal.popup->ActiveSelf());
    EXPECT_NEAR(cal.tilt->centreAngleOffset, tilt ? -45.0f : 0.0f, 1e-4f);

    if (!tilt) {
      // Turned on later: nothing until the next return from pause.
      ControlsPrefs::IsTiltEnabled(true);
      // Runs about nine seconds past the switch, long enough for a 3 second calibration started by
      // it to have shown in the offset.
      cal.RunUntil(play, 20.0f);
      EXPECT_EQ(cal.tilt->centreAngleOffset, 0.0f);
      cal.ReturnFromPause();
      EXPECT_TRUE(cal.popup->ActiveSelf());
      cal.RunUntil(engine::Time::GameTime(), 3.0f + 2 * FRAME);
      EXPECT_NEAR(cal.tilt->centreAngleOffset, -45.0f, 1e-4f);
    }
  }
}

// The first routine shows its popup at 8 s and measures at 11 s; the second starts at 9.5 s,
// inside that window, and measures at 12.5 s. Margins are three frames here because the 9.5 s wait
// may overshoot and the pause adds a frame of its own.
TEST_F(MobileInputTest, TwoCalibrationsRunSideBySide) {
  GameFixture f;
  Calibration cal(f);
  cal.Accelerate({0.5f, -0.5f, 0});  // 45 degrees
  cal.publisher->PublishPlay();
  const float play = engine::Time::GameTime();
  cal.RunUntil(play, 9.5f);
  // The rest of the test depends on the two routines overlapping, so it stops here if the first
  // has not yet shown its popup.
  ASSERT_TRUE(cal.popup->ActiveSelf());
  cal.ReturnFromPause();  // a second routine: popup again at once, measures about 12.5 s after play

  cal.RunUntil(play, 11.0f + 3 * FRAME);
  EXPECT_FALSE(cal.popup->ActiveSelf()) << "the first to finish hides the popup, the other still waits";
  EXPECT_NEAR(cal.tilt->centreAngleOffset, -45.0f, 1e-4f);
  // Changed only after the first measurement, so the two results differ in sign: atan2(-0.5, 0.5)
  // is -45, giving an offset of 45. With the same attitude the second write could not be seen.
  cal.Accelerate({-0.5f, -0.5f, 0});  // -45 degrees from now on
  cal.RunUntil(play, 12.5f - 3 * FRAME);
  EXPECT_NEAR(cal.tilt->centreAngleOffset, -45.0f, 1e-4f);
  cal.RunUntil(play, 12.5f + 3 * FRAME);
  EXPECT_NEAR(cal.tilt->centreAngleOffset, 45.0f, 1e-4f) << "the second measured on its own schedule";
  EXPECT_FALSE(cal.popup->ActiveSelf());
}

TEST_F(MobileInputTest, CalibrationWithoutATargetLeavesThePopupShown) {
  GameFixture f;
  Calibration cal(f, false);
  cal.ReturnFromPause();
  // Five seconds is past the 3 at which a calibration with a target hides its popup.
  cal.RunUntil(engine::Time::GameTime(), 5.0f);
  EXPECT_TRUE(cal.popup->ActiveSelf());
}

TEST_F(MobileInputTest, DisabledCalibrationHearsNothingButFinishesItsRoutine) {
  GameFixture f;
  Calibration cal(f);
  cal.Accelerate({0.5f, -0.5f, 0});
  cal.ReturnFromPause();
  // Disabled only after the return from pause has started the routine, so the wait is already
  // running.
  cal.calibration->Enabled(false);
  const float start = engine::Time::GameTime();
  cal.RunUntil(start, 3.0f + 2 * FRAME);
  EXPECT_NEAR(cal.tilt->centreAngleOffset, -45.0f, 1e-4f) << "disabling does not stop a waiting routine";
  // A new attitude, so a calibration that still heard the second return from pause would move the
  // offset to 45.
  cal.Accelerate({-0.5f, -0.5f, 0});
  cal.ReturnFromPause();
  EXPECT_FALSE(cal.popup->ActiveSelf());
  cal.RunUntil(engine::Time::GameTime(), 4.0f);
  EXPECT_NEAR(cal.tilt->centreAngleOffset, -45.0f, 1e-4f);
}
