// Scenario scripts: step forms checked at load time, and each action run against a scene built in code.
#include "game/scenario_script.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/script_actions.h"
#include "game/trace_writer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_component.h"

namespace {

using game::ScenarioScript;
using testing_support::Sample;

// One step per action form goes through the loader and nothing is run, so paths such as "/A" and
// the scene "Level1" need not exist. Loading checks the shape of a step; whether its target is
// there only matters once it runs.
TEST(ScenarioScript, LoadsEveryActionForm) {
  ScenarioScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText(R"([
      // comments are allowed, as in scene files
      {"at": 0, "do": "call", "path": "/A#Sample", "call": "Poke"},
      {"at": 0.5, "do": "call", "path": "#Sample", "call": "Add", "arg": 2},
      {"at": 1, "do": "set", "path": "/A", "field": "offset", "value": [1, 2, 3]},
      {"at": 1, "do": "probe", "path": "/A"},
      {"at": 1, "do": "activate", "path": "/A", "active": false},
      {"at": 1, "do": "enable", "path": "/A#Sample", "enabled": true},
      {"at": 2, "do": "load", "scene": "Level1"},
      {"at": 2, "do": "load", "scene": 0},
      {"at": 3, "do": "quit"}
    ])",
                              "ok.json", error))
      << error;
  EXPECT_EQ(script.StepCount(), 9u);
  // With no "frames" or "recording" step in the text, the frame times stay empty and the recording
  // stays null.
  EXPECT_TRUE(script.FrameTimes().empty());
  EXPECT_TRUE(script.Recording().is_null());
}

// Raw input steps and the two bookkeeping forms, "recording" and "frames", share one array with
// the ordinary actions. The frame times are split in two chunks, with other steps between them, to
// show that they are joined.
TEST(ScenarioScript, LoadsTheRawInputAndRecordingFormsAndJoinsTheFrameTimes) {
  ScenarioScript script;
  std::string error;
  ASSERT_TRUE(script.LoadText(R"([
      {"at": 0, "do": "recording", "version": 1, "seed": 4, "level": 1, "screen": [640, 360], "dt": null,
       "touchMouse": true, "autopilot": false, "prefs": {"a": 1}},
      {"at": 0, "do": "frames", "from": 0, "dt": [0.02, 0.01]},
      {"at": 0, "do": "screen", "width": 640, "height": 360},
      {"at": 0.01, "do": "mouse", "x": 10, "y": 20},
      {"at": 0.01, "do": "mouse", "button": "Right", "state": "down"},
      {"at": 0.02, "do": "touch", "id": 0, "phase": "cancel", "x": 1, "y": 2},
      {"at": 0.02, "do": "controller-axis", "axis": "RightTrigger", "value": 0.5},
      {"at": 0.02, "do": "controller-button", "button": "DPadLeft", "state": "tap"},
      {"at": 0.02, "do": "controller-accel", "x": 0, "y": 0, "z": -1},
      {"at": 0.02, "do": "probe-input"},
      {"at": 0.03, "do": "frames", "from": 2, "dt": [0.03]}
    ])",
                              "rec.json", error))
      << error;
  // The first chunk starts at frame 0 and holds two times, so the second must say "from": 2. Its
  // 0.03 lands third in the joined list.
  EXPECT_EQ(script.FrameTimes(), (std::vector<double>{0.02, 0.01, 0.03}));
  // The "recording" step stays readable as JSON after loading, so its settings can be looked up by
  // key.
  EXPECT_EQ(script.Recording().at("seed"), 4);
}

// Loading is strict: a wrong shape, type, range or key fails the whole script with a message that
// says where. Step numbers in those messages count from 0.
TEST(ScenarioScript, RefusesBadStepsNamingTheStep) {
  struct Case {
    // The script to load, and a part of the message it must give. Only a part is compared, so
    // wording outside it may change without breaking the case.
    const char* text;
    const char* errorHas;
  };
  const Case cases[] = {
      {R"({"at": 0, "do": "quit"})", "bad.json: a script is a JSON array"},
      {"[\n{\"at\": 0, \"do\": \"quit\"},,\n]", "bad.json: line 2, column"},
      {R"([{"at": 0, "do": "quit"}, 3])", "step 1: a step is an object"},
      {R"([{"do": "quit"}])", "step 0: \"at\" must be real seconds"},
      {R"([{"at": -1, "do": "quit"}])", "step 0: \"at\" must be real seconds"},
      {R"([{"at": "1", "do": "quit"}])", "step 0: \"at\""},
      {R"([{"at": 0}])", "step 0: \"do\" must name an action"},
      {R"([{"at": 0, "do": "fly"}])", "step 0: unknown action \"fly\" (one of: call, set,"},
      {R"([{"at": 0, "do": "quit", "now": true}])", "unknown key \"now\" for \"quit\" (it takes none)"},
      {R"([{"at": 0, "do": "call", "path": "/A"}])", "\"call\" needs \"call\""},
      {R"([{"at": 0, "do": "call", "path": "/A", "call": "Poke", "arg": [1]}])", "\"arg\" must be"},
      {R"([{"at": 0, "do": "call", "path": "", "call": "Poke"}])", "\"path\" is empty"},
      {R"([{"at": 0, "do": "set", "path": "/A", "field": "x"}])", "\"set\" needs \"value\""},
      {R"([{"at": 0, "do": "probe", "path": 3}])", "\"path\" must be a string"},
      {R"([{"at": 0, "do": "activate", "path": "/A", "active": 1}])", "\"active\" must be true or false"},
      {R"([{"at": 0, "do": "activate", "path": "/A#Sample", "active": true}])", "names an object"},
      {R"([{"at": 0, "do": "enable", "path": "/A", "enabled": true}])", "names a component"},
      {R"([{"at": 0, "do": "load", "scene": -1}])", "a scene name or an index"},
      {R"([{"at": 0, "do": "load", "scene": 1.5}])", "\"scene\" must be an integer or a string"},
      {R"([{"at": 0, "do": "quit"}, {"at": 1, "do": "load"}])", "step 1: \"load\" needs \"scene\""},
      {R"([{"at": 0, "do": "autopilot", "on": true, "hands": "feet"}])", "\"hands\" is \"axes\" or \"tilt\""},
      {R"([{"at": 0, "do": "mouse", "x": 1}])", "a move {\"x\", \"y\"} or a button"},
      {R"([{"at": 0, "do": "mouse", "x": 1, "y": 2, "button": "Left", "state": "down"}])", "a move"},
      {R"([{"at": 0, "do": "mouse", "button": "Fourth", "state": "down"}])", "\"button\" is \"Left\""},
      {R"([{"at": 0, "do": "mouse", "button": "Left", "state": "tap"}])", "\"state\" is \"down\" or \"up\""},
      {R"([{"at": 0, "do": "controller-axis", "axis": "LeftZ", "value": 1}])", "\"axis\" is LeftX"},
      {R"([{"at": 0, "do": "controller-button", "button": "Home", "state": "down"}])",
       "unknown controller button"},
      {R"([{"at": 0, "do": "touch", "id": 1, "phase": "hold", "x": 0, "y": 0}])", "\"cancel\""},
      {R"([{"at": 0, "do": "screen", "width": 0, "height": 10}])", "\"width\" is 1 to 16384"},
      {R"([{"at": 0, "do": "frames", "from": 0, "dt": []}])", "a list of frame times"},
      {R"([{"at": 0, "do": "frames", "from": 0, "dt": [0.1, 0]}])", "above 0 and at most 1"},
      {R"([{"at": 0, "do": "frames", "from": 0, "dt": [0.1]}, {"at": 0, "do": "frames", "from": 2, "dt": [0.1]}])",
       "step 1: \"from\" is 2, but the frames before it number 1"},
      {R"([{"at": 0, "do": "recording", "version": 7, "seed": 1}])", "recordings of version 1"},
      {R"([{"at": 0, "do": "recording", "version": 1, "seed": 1, "level": 1, "scene": "a.json"}])",
       "not both"},
      {R"([{"at": 0, "do": "recording", "version": 1, "seed": 1, "screen": [10]}])",
       "\"screen\" is [width, height]"},
      {R"([{"at": 0, "do": "recording", "version": 1, "seed": 1}, {"at": 0, "do": "recording", "version": 1, "seed": 1}])",
       "step 1: a script holds one \"recording\" step"},
  };
  for (const Case& c : cases) {
    // A new script for each case keeps the step count below from being affected by the case
    // before.
    ScenarioScript script;
    std::string error;
    EXPECT_FALSE(script.LoadText(c.text, "bad.json", error)) << c.text;
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.text << "\n  got: " << error;
    // Loading is all or nothing. Several cases open with a good step and fail at step 1, and even
    // that good step must not be kept.
    EXPECT_EQ(script.StepCount(), 0u);
  }
}

class ScenarioScriptRun : public ::testing::Test {
 protected:
  // Builds /Rig with a Sample on it and /Rig/Arm without one, then starts the engine. Sample is
  // registered first because scripts reach its operations and fields by name.
  void SetUp() override {
    testing_support::RegisterSample();
    engine::Scene& scene = _fixture.NewScene();
    engine::SceneObject* rig = scene.CreateObject("Rig");
    // It sits ahead of Sample on purpose: a path without "#Type" has to look past a component that
    // lacks the operation or field and go on to the next.
    rig->AddComponent<engine::Component>();  // unregistered: has no operations or fields
    sample = rig->AddComponent<Sample>();
    arm = scene.CreateObject("Arm", rig);
    _fixture.Start();
  }
  // The quit request is static and outlives the fixture, so a test that quits would otherwise
  // leave it set for the next one.
  void TearDown() override { engine::Application::ResetQuit(); }

  // Loads the steps and runs those due at realTime.
  void Run(const char* steps, double realTime, ScenarioScript& script) {
    std::string error;
    // A failed ASSERT returns from this helper only, not from the test that called it; the steps
    // are then not run, and the test's own checks still follow.
    ASSERT_TRUE(script.LoadText(steps, "run.json", error)) << error;
    // The name given here is the prefix of the errors logged while running, as in "run.json: step
    // 0 (call)".
    game::ScriptContext ctx{_fixture.Engine(), _trace, "run.json"};
    script.RunDue(realTime, ctx);
  }
  // For tests that need no second pass: ten seconds is well past steps due at 0, so one call runs
  // them together and the script is then dropped.
  void Run(const char* steps, double realTime = 10.0) {
    ScenarioScript script;
    Run(steps, realTime, script);
  }

  testing_support::EngineFixture _fixture;
  game::TraceWriter _trace;  // not open: probes go to the log
  // Both point into the fixture's scene and are set anew by SetUp; the tests only read through
  // them and never delete them.
  Sample* sample = nullptr;
  engine::SceneObject* arm = nullptr;
};

// The paths name an object, a component type anywhere in the scene, or a component on a given
// object, with or without the leading slash.
TEST_F(ScenarioScriptRun, ActionsReachComponentsByEveryPathForm) {
  engine::LogCapture log;
  Run(R"([
      {"at": 0, "do": "call", "path": "/Rig", "call": "Poke"},
      {"at": 0, "do": "call", "path": "#Sample", "call": "Add", "arg": 2},
      {"at": 0, "do": "call", "path": "Rig#Sample", "call": "Rename", "arg": "renamed"},
      {"at": 0, "do": "set", "path": "/Rig", "field": "speed", "value": 4},
      {"at": 0, "do": "set", "path": "/Rig#Sample", "field": "Level", "value": 0.75},
      {"at": 0, "do": "enable", "path": "/Rig#Sample", "enabled": false},
      {"at": 0, "do": "activate", "path": "/Rig/Arm", "active": false}
    ])");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(sample->pokes, 1);
  // Sample's count starts at 3, so adding 2 gives 5.
  EXPECT_EQ(sample->count, 5);
  EXPECT_EQ(sample->label, "renamed");
  EXPECT_FLOAT_EQ(sample->speed, 4.0f);
  // Level is read through a function where speed is a plain member, so "set" has to work for both
  // kinds.
  EXPECT_FLOAT_EQ(sample->Level(), 0.75f);
  EXPECT_FALSE(sample->Enabled());
  EXPECT_FALSE(arm->ActiveSelf());
}

// Ten steps fail, each for its own reason, and a good one closes the list. Since they are due at
// the same time, the last one shows that a failure does not end the pass.
TEST_F(ScenarioScriptRun, AStepThatFailsLogsAnErrorAndTheNextOneRuns) {
  engine::LogCapture log;
  Run(R"([
      {"at": 0, "do": "call", "path": "/Missing", "call": "Poke"},
      {"at": 0, "do": "call", "path": "/Rig", "call": "Fly"},
      {"at": 0, "do": "call", "path": "/Rig#Sample", "call": "Add", "arg": "two"},
      {"at": 0, "do": "set", "path": "/Rig", "field": "Doubled", "value": 3},
      {"at": 0, "do": "set", "path": "/Rig", "field": "count", "value": "many"},
      {"at": 0, "do": "probe", "path": "#Nothing"},
      {"at": 0, "do": "enable", "path": "/Rig/Arm#Sample", "enabled": false},
      {"at": 0, "do": "load", "scene": 7},
      {"at": 0, "do": "set", "path": "/Rig", "field": "speed", "value": 1e39},
      {"at": 0, "do": "set", "path": "/Rig", "field": "count", "value": 30000000000},
      {"at": 0, "do": "call", "path": "/Rig", "call": "Poke"}
    ])");
  // Steps 8 and 9 are well-formed numbers that are too large for their targets: 1e39 is beyond a
  // float's largest value of about 3.4e38, and 30000000000 is beyond a 32-bit integer's
  // 2147483647.
  const char* expected[] = {
      "run.json: step 0 (call): no object at \"/Missing\"",
      "run.json: step 1 (call): no component with an operation \"Fly\" on \"/Rig\"",
      "run.json: step 2 (call): Sample.Add takes an int",
      "run.json: step 3 (set): Sample.Doubled is read-only",
      "run.json: step 4 (set): Sample.count: expected an integer, got a string",
      "run.json: step 5 (probe): unknown component type \"Nothing\" in \"#Nothing\"",
      "run.json: step 6 (enable): no Sample on \"/Rig/Arm\"",
      "run.json: step 7 (load): scene index 7 is not in the scene list (0 scenes)",
      // Numbers the field's type can't hold are refused, not converted into something undefined.
      "run.json: step 8 (set): Sample.speed: the number 1e+39 is out of range for a float",
      "run.json: step 9 (set): Sample.count: integer out of range",
  };
  for (const char* line : expected) EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
  // Exactly one error per failed step: ten failures give ten, and the closing Poke adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 10);
  EXPECT_EQ(sample->pokes, 1);
  // Still the starting value: the refused Add and the two refused sets must leave the field
  // untouched, not half changed.
  EXPECT_EQ(sample->count, 3);
  // The refused scene index must not leave a load waiting for a later frame.
  EXPECT_FALSE(_fixture.Engine().LoadPending());
}

// The steps are out of time order in the file on purpose. An early step is not held up by a later
// one written above it, while steps that fall due together keep the file's order.
TEST_F(ScenarioScriptRun, StepsRunOnceWhenDueInFileOrderAndNotAfterAQuit) {
  ScenarioScript script;
  Run(R"([
      {"at": 0.5, "do": "call", "path": "/Rig", "call": "Rename", "arg": "first"},
      {"at": 0.2, "do": "call", "path": "/Rig", "call": "Add", "arg": 10},
      {"at": 0.5, "do": "call", "path": "/Rig", "call": "Rename", "arg": "second"},
      {"at": 1.0, "do": "quit"},
      {"at": 1.0, "do": "call", "path": "/Rig", "call": "Poke"}
    ])",
      0.2, script);
  // At 0.2 s only the second step is due, and 3 + 10 gives 13. Both renames wait for 0.5, so the
  // label is unchanged.
  EXPECT_EQ(sample->count, 13);
  EXPECT_EQ(sample->label, "none");

  // Which steps have run is remembered by the script, not the context: the first pass used a
  // context of its own inside Run, and this one carries on from there.
  game::ScriptContext ctx{_fixture.Engine(), _trace, "run.json"};
  script.RunDue(0.2, ctx);  // nothing new is due: a step runs once
  EXPECT_EQ(sample->count, 13);
  script.RunDue(0.5 - 1e-12, ctx);  // frame count × dt a hair below `at` still reaches it
  // Both renames ran in this pass, and the one written later in the file had the last word; the
  // other order would leave "first".
  EXPECT_EQ(sample->label, "second");
  script.RunDue(1.0, ctx);
  EXPECT_TRUE(engine::Application::QuitRequested());
  // Poke is due at the same moment as the quit but stands after it, so it is dropped.
  EXPECT_EQ(sample->pokes, 0);
  // The four are the Add, the two Renames and the quit itself; the dropped Poke is not counted.
  EXPECT_EQ(script.StepsRun(), 4u);
}

}  // namespace
