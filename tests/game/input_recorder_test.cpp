// The recorder: every kind of raw event comes back from its file as a step that recreates it, and a
// recorded frame allocates nothing.
#include "game/input_recorder.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "game/scenario_script.h"
#include "game/script_actions.h"
#include "game/trace_writer.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::Key;
using engine::MouseButton;
using engine::TouchPhase;

// Everything a reader of the raw state could tell apart.
std::string Snapshot(const engine::RawInputState& raw) {
  // Turns the state into text so that one string comparison covers it and a mismatch prints
  // readably. The stream keeps its default six significant digits, so 0.3333333 is written as
  // 0.333333 and smaller differences do not show.
  std::ostringstream s;
  for (std::size_t k = 1; k < engine::KEY_COUNT; ++k) {
    // A key gets a line only while GetKey reports it, so the text says nothing about key releases.
    if (raw.GetKey(static_cast<Key>(k)))
      s << "key " << k << (raw.GetKeyDown(static_cast<Key>(k)) ? " down" : "") << "\n";
  }
  s << "mouse " << raw.MousePosition().x << "," << raw.MousePosition().y << " delta " << raw.MouseDelta().x
    << "," << raw.MouseDelta().y << " left " << raw.GetMouseButton(MouseButton::Left) << " right "
    << raw.GetMouseButton(MouseButton::Right) << "\n";
  // Touches are written in index order, so two states with the same fingers in a different order
  // do not compare equal.
  for (int i = 0; i < raw.TouchCount(); ++i) {
    const engine::Touch t = raw.GetTouch(i);
    s << "touch " << t.fingerId << " " << static_cast<int>(t.phase) << " " << t.position.x << ","
      << t.position.y << "\n";
  }
  const engine::Vector3 a = raw.Acceleration();
  s << "accel " << a.x << "," << a.y << "," << a.z << " sensor " << raw.HasDeviceSensor() << "\n";
  for (std::size_t i = 0; i < engine::CONTROLLER_AXIS_COUNT; ++i)
    s << "axis " << raw.GetControllerAxis(static_cast<ControllerAxis>(i)) << "\n";
  for (std::size_t i = 0; i < engine::CONTROLLER_BUTTON_COUNT; ++i)
    s << "button " << raw.GetControllerButton(static_cast<ControllerButton>(i)) << "\n";
  s << "screen " << raw.ScreenWidth() << "x" << raw.ScreenHeight() << "\n";
  return s.str();
}

class InputRecorderTest : public ::testing::Test {
 protected:
  testing_support::TempFolder _folder{"input-recorder"};
  // Members are initialised in the order they are declared, so _folder has to stay above _path.
  std::string _path = _folder.File("recording.json");
};

// Records two frames, loads the file as a script, and compares the state after each replayed frame
// with the snapshot taken while recording.
TEST_F(InputRecorderTest, EveryRecordedEventReplaysIntoTheSameInputState) {
  std::string snapshots[2];
  {
    // The inner scope ends this input system before the replaying one is created below.
    engine::InputSystem input;
    // The replaying system gets the same setting, because a left press also makes a finger and the
    // touch lines would differ otherwise.
    input.MouseAsTouch(true);
    game::InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(_path, {{"seed", 1}}, error)) << error;
    // Attached before the first push, so that no event of the first frame is missed.
    recorder.Attach(input.Raw());

    input.PushScreenSize(800, 600);
    input.PushKeyDown(Key::W);
    input.PushKeyDown(Key::Space);
    input.PushKeyUp(Key::Space);
    input.PushMouseMove(10.5f, 20.25f);
    input.PushMouseButton(MouseButton::Left, true);  // also the mouse's finger
    input.PushTouch(3, TouchPhase::Began, 100.0f, 200.0f);
    input.PushAcceleration(0.1f, -0.2f, -0.97f);
    input.PushControllerAxis(ControllerAxis::LeftX, 0.3333333f);
    input.PushControllerButton(ControllerButton::DPadLeft, true);
    input.ApplyInput();
    snapshots[0] = Snapshot(input.Raw());
    // The arguments are the frame's length and the time at its end: 0.5 and 0.5 here, 0.5 and 1.0
    // for the second frame. The lengths come back through FrameTimes.
    recorder.FrameDone(0.5, 0.5);

    input.PushKeyUp(Key::W);
    input.PushMouseMove(30.0f, 40.0f);
    input.PushMouseButton(MouseButton::Left, false);
    input.PushMouseButton(MouseButton::Right, true);
    input.PushTouch(3, TouchPhase::Moved, 110.0f, 190.0f);
    input.PushTouch(4, TouchPhase::Began, 5.0f, 6.0f);
    // Finger 4 begins and is cancelled within one frame while finger 3 stays down, so both events
    // have to come back in order.
    input.PushTouch(4, TouchPhase::Canceled, 5.0f, 6.0f);
    input.PushControllerAcceleration(0.0f, 0.0f, 1.0f);
    input.PushControllerButton(ControllerButton::DPadLeft, false);
    input.ApplyInput();
    snapshots[1] = Snapshot(input.Raw());
    recorder.FrameDone(0.5, 1.0);
    recorder.Close();
  }

  game::ScenarioScript script;
  std::string error;
  ASSERT_TRUE(script.LoadFile(_path, error)) << error;
  EXPECT_EQ(script.FrameTimes(), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(script.Recording().at("seed"), 1);

  engine::Engine engine;
  engine::InputSystem replay;  // the current one, which the steps reach
  replay.MouseAsTouch(true);
  game::TraceWriter trace;
  game::ScriptContext context{engine, trace, script.Name()};
  // Events are due at the start of their frame: the first frame's at 0.0, the second's at 0.5.
  // ApplyInput has to follow, as it turns the pushed events into the state that Snapshot reads.
  script.RunDue(0.0, context);
  replay.ApplyInput();
  EXPECT_EQ(Snapshot(replay.Raw()), snapshots[0]);
  script.RunDue(0.5, context);
  replay.ApplyInput();
  EXPECT_EQ(Snapshot(replay.Raw()), snapshots[1]);
  EXPECT_TRUE(script.Done());
}

TEST_F(InputRecorderTest, ARecordedFrameAllocatesNothing) {
  // Without a working counter the difference below would be zero whatever the recorder did.
  if (!testing_support::AllocationCountingWorks())
    GTEST_SKIP() << "operator new is not counted in this build";
  engine::InputSystem input;
  game::InputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(_path, {{"seed", 1}}, error)) << error;
  recorder.Attach(input.Raw());
  double t = 0.0;
  const auto frame = [&](int i) {
    input.PushKeyDown(Key::A);
    input.PushKeyUp(Key::A);
    input.PushMouseMove(static_cast<float>(i), 2.0f);
    input.PushControllerAxis(ControllerAxis::RightX, 0.5f);
    input.ApplyInput();
    // The time moves on first because FrameDone takes the time at the frame's end.
    t += 1.0 / 60.0;
    recorder.FrameDone(1.0 / 60.0, t);
  };
  for (int i = 0; i < 120; ++i) frame(i);  // two chunks written: the stream's buffer exists
  const std::uint64_t before = testing_support::AllocationCount();
  // The count spans the whole frame, so pushing and applying the input must not allocate either.
  for (int i = 0; i < 600; ++i) frame(i);
  EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
  // 120 warm-up frames and 600 measured ones; the total shows that the recorder was really at work
  // while nothing was allocated.
  EXPECT_EQ(recorder.FramesRecorded(), 720);
}

}  // namespace
