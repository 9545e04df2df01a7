// Raw input: key names, keys and buttons down/held/up per frame, touch phases, mouse as touch.
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "tests/support/engine_fixture.h"

using engine::Input;
using engine::InputSystem;
using engine::Key;
using engine::TouchPhase;
using testing_support::EngineFixture;

namespace {

// The tests push platform events into an InputSystem, step the fixture by a frame and read the
// outcome through the static Input calls. Pushed events take effect at the next Step, so
// everything pushed between two steps belongs to one frame. Presses, releases and touch phases are
// therefore checked step by step, including frames in which nothing was pushed.
struct InputRig {
  InputRig() {
    f.Engine().AddSystem(&input);
    f.NewScene();
    f.Start();
  }
  InputSystem input;  // before the fixture, so it outlives the scene
  EngineFixture f;
};

}  // namespace

TEST(InputKeys, EveryNameRoundTripsAndLookupIgnoresCase) {
  // Walking all values below KEY_COUNT catches two keys that share a name, since the lookup could
  // return just one of them.
  for (std::size_t i = 0; i < engine::KEY_COUNT; ++i) {
    const auto key = static_cast<Key>(i);
    EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
  }
  EXPECT_EQ(engine::KeyFromName("leftshift"), Key::LeftShift);
  EXPECT_EQ(engine::KeyFromName("ESCAPE"), Key::Escape);
  // The side is part of the name: "leftshift" is found, a bare "Shift" is not.
  EXPECT_EQ(engine::KeyFromName("Shift"), Key::None);
  EXPECT_EQ(engine::KeyFromName(""), Key::None);
  // A value outside the enum must give the fallback name, not an index past the names.
  EXPECT_STREQ(engine::KeyName(static_cast<Key>(9999)), "None");
}

TEST(InputKeys, DownAndUpLastOneFrameAndATapInsideAFrameReadsAllThree) {
  InputRig rig;
  rig.input.PushKeyDown(Key::W);
  rig.f.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));
  rig.input.PushKeyDown(Key::W);  // platform key repeat is not a second press
  rig.f.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));
  rig.input.PushKeyUp(Key::W);
  rig.f.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  EXPECT_FALSE(Input::GetKey(Key::W));
  rig.f.Step();
  EXPECT_FALSE(Input::GetKeyUp(Key::W));

  rig.input.PushKeyDown(Key::Space);
  // Both events land before the same Step. The frame reports down, up and held together, so code
  // that polls any one of them still notices the tap; a frame later all three are false.
  rig.input.PushKeyUp(Key::Space);
  rig.f.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  rig.f.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space) || Input::GetKeyUp(Key::Space) || Input::GetKey(Key::Space));
}

TEST(InputTouches, PhasesAdvanceLikeAPhone) {
  InputRig rig;
  // Looks a touch up by finger id, while GetTouch takes a position in the list. If the finger is
  // missing, the expectation fails but the test continues with a default touch.
  auto phaseOf = [](int finger) {
    engine::Touch t;
    EXPECT_TRUE(Input::FindTouch(finger, t)) << "finger " << finger;
    return t.phase;
  };
  rig.input.PushTouch(0, TouchPhase::Began, 100, 200);
  rig.f.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(100, 200));
  // With no event for the finger, a touch that has begun turns Stationary on its own.
  rig.f.Step();
  EXPECT_EQ(phaseOf(0), TouchPhase::Stationary);
  rig.input.PushTouch(0, TouchPhase::Moved, 110, 190);
  // Two moves in one frame merge into one. The delta runs from the last frame's position, (100,
  // 200), to the final one, (130, 180), giving (30, -20).
  rig.input.PushTouch(0, TouchPhase::Moved, 130, 180);
  rig.f.Step();
  EXPECT_EQ(phaseOf(0), TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, engine::Vector2(30, -20));
  rig.input.PushTouch(0, TouchPhase::Ended, 130, 180);
  // An ended touch stays listed for this one frame so that readers can see the Ended phase; the
  // next Step drops it.
  rig.f.Step();
  EXPECT_EQ(phaseOf(0), TouchPhase::Ended);
  rig.f.Step();
  EXPECT_EQ(Input::TouchCount(), 0);

  // A tap inside one frame: Began in that frame, Ended in the next, then gone.
  rig.input.PushTouch(3, TouchPhase::Began, 5, 5);
  // The end is held back by a frame, because a touch has a single phase and reporting Ended at
  // once would hide Began.
  rig.input.PushTouch(3, TouchPhase::Ended, 5, 5);
  rig.f.Step();
  EXPECT_EQ(phaseOf(3), TouchPhase::Began);
  rig.f.Step();
  EXPECT_EQ(phaseOf(3), TouchPhase::Ended);
  rig.f.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  // Asking for a touch past the end of the list returns one with finger id -1.
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}

TEST(InputTouches, MouseAsTouchPlaysAFingerAndMouseDeltaIsPerFrame) {
  InputRig rig;
  rig.input.MouseAsTouch(true);
  rig.input.PushMouseMove(10, 10);  // the first position sets the pointer without a delta
  rig.input.PushMouseButton(engine::MouseButton::Left, true);
  rig.f.Step();
  EXPECT_EQ(Input::MouseDelta(), engine::Vector2(0, 0));
  engine::Touch t;
  ASSERT_TRUE(Input::FindTouch(Input::MOUSE_TOUCH_ID, t));
  EXPECT_EQ(t.phase, TouchPhase::Began);
  rig.input.PushMouseMove(40, 30);
  rig.f.Step();
  // From (10, 10) to (40, 30) is (30, 20). A frame without movement must then read zero, not
  // repeat this value.
  EXPECT_EQ(Input::MouseDelta(), engine::Vector2(30, 20));
  ASSERT_TRUE(Input::FindTouch(Input::MOUSE_TOUCH_ID, t));
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, engine::Vector2(40, 30));
  rig.f.Step();
  EXPECT_EQ(Input::MouseDelta(), engine::Vector2(0, 0));
  rig.input.PushMouseButton(engine::MouseButton::Left, false);
  rig.f.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(engine::MouseButton::Left));
  // The touch is still found in the frame of the release, with Ended as its phase, alongside the
  // button-up edge.
  ASSERT_TRUE(Input::FindTouch(Input::MOUSE_TOUCH_ID, t));
  EXPECT_EQ(t.phase, TouchPhase::Ended);
}

TEST(InputDevices, AccelerationPrefersThePhoneAndScreenSizeDefaults) {
  InputRig rig;
  // These are the sizes before any platform has reported one.
  EXPECT_EQ(Input::ScreenWidth(), 1280);
  EXPECT_EQ(Input::ScreenHeight(), 720);
  // While the phone has sent nothing, the controller's sensor supplies the acceleration.
  rig.input.PushControllerAcceleration(0.1f, -0.9f, 0.0f);
  rig.input.PushScreenSize(1920, 1080);
  // One bad dimension drops the whole report, so the width stays 1920.
  rig.input.PushScreenSize(0, 5);  // nonsense from a platform is ignored
  rig.f.Step();
  EXPECT_EQ(Input::Acceleration(), engine::Vector3(0.1f, -0.9f, 0.0f));
  EXPECT_EQ(Input::ScreenWidth(), 1920);
  rig.input.PushAcceleration(0.0f, 0.0f, -1.0f);
  // The controller reports after the phone in the same frame and still loses: the choice goes by
  // source, not by which came last.
  rig.input.PushControllerAcceleration(0.5f, 0.5f, 0.5f);
  rig.f.Step();
  EXPECT_EQ(Input::Acceleration(), engine::Vector3(0.0f, 0.0f, -1.0f));
}
