// The touch joystick through the UI pointer path (outputs, handle, release, disabling) and the key buttons.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/key.h"
#include "engine/input/virtual_axis.h"
#include "engine/input/virtual_input_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "gameplay/control/airplane_touch_control.h"
#include "gameplay/control/key_button.h"
#include "tests/support/game_fixture.h"

using engine::Vector2;
using engine::VirtualInputManager;
using testing_support::GameFixture;
using Zephra::AirplaneTouchControl;

namespace {

// Axes are kept by name in a manager reached through static calls, so the tests use names of their
// own.
constexpr const char* X_AXIS = "JoystickTestX";
constexpr const char* Y_AXIS = "JoystickTestY";
constexpr int FINGER = 3;

engine::RectTransform* CentredElement(engine::Scene& scene, const char* name, engine::SceneObject* parent,
                                      Vector2 size) {
  engine::SceneObject* o = scene.CreateObject(name, parent);
  auto* r = o->AddComponent<engine::RectTransform>();
  // With both anchors on one point, sizeDelta is the element's full size, not a margin.
  r->sizeDelta = size;  // anchors and pivot in the parent's centre
  return r;
}

// A screen-sized canvas (one pixel per unit) whose left half is the joystick's touch area; the base
// and handle start hidden and do not catch the pointer themselves.
struct Joystick {
  // Builds canvas, touch area, base and handle, then sets the control's fields before Start, so
  // that the axes are registered under the test's names and for the chosen option.
  explicit Joystick(GameFixture& f,
                    AirplaneTouchControl::AxisOption axes = AirplaneTouchControl::AxisOption::Both,
                    float xs = 1.0f, float ys = 1.0f)
      : fixture(f) {
    engine::Scene& scene = f.NewScene("Joystick");
    engine::SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* area = scene.CreateObject("TouchArea", canvas);
    auto* areaRect = area->AddComponent<engine::RectTransform>();
    areaRect->anchorMin = {0.0f, 0.0f};
    areaRect->anchorMax = {0.5f, 1.0f};
    // The anchors already span the left half of the canvas; a zero sizeDelta adds nothing to that,
    // so the area matches it exactly.
    areaRect->sizeDelta = {0.0f, 0.0f};
    // Fully transparent, yet the image still makes the area a target for the pointer.
    area->AddComponent<engine::Image>()->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
    baseRect = CentredElement(scene, "Base", canvas, {120.0f, 120.0f});
    // The handle is a child of the base, so its position in its parent is its offset from where
    // the finger went down.
    handleRect = CentredElement(scene, "Handle", &baseRect->Owner(), {50.0f, 50.0f});
    base = baseRect->Owner().AddComponent<engine::Image>();
    handle = handleRect->Owner().AddComponent<engine::Image>();
    for (engine::Image* image : {base, handle}) {
      // The base moves under the finger, so if it caught the pointer it could take the events
      // meant for the touch area.
      image->raycastTarget = false;
      image->Enabled(false);
    }
    control = area->AddComponent<AirplaneTouchControl>();
    control->axesToUse = axes;
    control->horizontalAxisName = X_AXIS;
    control->verticalAxisName = Y_AXIS;
    control->Xsensitivity = xs;
    control->Ysensitivity = ys;
    control->baseImage = base;
    control->handleImage = handle;
    f.Start();
    f.Step();
  }
  // Pointer calls made here go straight to the UI and skip the device input.
  engine::UISystem& Ui() { return fixture.Runtime().UI(); }
  Vector2 HandleOffset() const { return handleRect->LocalPositionInParent(); }

  GameFixture& fixture;
  engine::RectTransform* baseRect;
  engine::RectTransform* handleRect;
  engine::Image* base;
  engine::Image* handle;
  AirplaneTouchControl* control;
};

}  // namespace

TEST(AirplaneTouchControl, OutputsAndHandleFollowTheDrag) {
  struct Case {
    const char* name;
    Vector2 drag;  // screen pixels from where the finger went down; y up
    float xs, ys;
    float wantX, wantY;
    Vector2 wantHandle;
  };
  // Up to a length of 100 the drag is divided by 100.01; beyond that only its direction counts.
  // The vertical output has its sign turned. 60 right 80 up has length 100 and gives 60 / 100.01 =
  // 0.59994 and -0.79992. 300 left 400 down has length 500, so the direction is (-0.6, -0.8): the
  // outputs are -0.6 and 0.8, and the handle stops at (-60, -80). Sensitivity comes last and is
  // not limited to 1: 0.59994 * 2 = 1.19988.
  const Case cases[] = {
      {"a finger put down and not moved", {0, 0}, 1, 1, 0.0f, 0.0f, {0, 0}},
      {"50 right: divided by 100.01, not 100", {50, 0}, 1, 1, 50.0f / 100.01f, 0.0f, {50, 0}},
      {"exactly the maximum distance keeps the handle on the finger",
       {100, 0},
       1,
       1,
       100.0f / 100.01f,
       0.0f,
       {100, 0}},
      {"150 up: full output, negative; handle held at 100", {0, 150}, 1, 1, 0.0f, -1.0f, {0, 100}},
      {"60 right 80 up", {60, 80}, 1, 1, 0.59994f, -0.79992f, {60, 80}},
      {"30 left 40 down reads positive vertically", {-30, -40}, 1, 1, -0.29997f, 0.39996f, {-30, -40}},
      {"300 left 400 down: the direction is kept at full length",
       {-300, -400},
       1,
       1,
       -0.6f,
       0.8f,
       {-60, -80}},
      {"sensitivities scale the output, not the handle", {60, 80}, 2, 0.5f, 1.19988f, -0.39996f, {60, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    Joystick j(f, AirplaneTouchControl::AxisOption::Both, c.xs, c.ys);
    // Has to lie in the touch area for the control to receive the press. The longest drag ends at
    // (0, -40), outside that area, and must still drive the joystick.
    const Vector2 down{300.0f, 360.0f};
    j.Ui().PointerDown(FINGER, down);
    EXPECT_TRUE(j.base->Enabled());
    EXPECT_TRUE(j.handle->Enabled());
    // Compared before any frame, so the base must jump to the finger within PointerDown.
    EXPECT_EQ(j.baseRect->ScreenPosition(), down);
    j.Ui().PointerMove(FINGER, down + c.drag);
    f.Step();
    // The tolerance is tight enough to tell the divisor apart: 50 / 100 and 50 / 100.01 differ by
    // about 5e-5.
    EXPECT_NEAR(VirtualInputManager::GetAxis(X_AXIS), c.wantX, 1e-5f);
    EXPECT_NEAR(VirtualInputManager::GetAxis(Y_AXIS), c.wantY, 1e-5f);
    EXPECT_NEAR(j.HandleOffset().x, c.wantHandle.x, 1e-3f);
    EXPECT_NEAR(j.HandleOffset().y, c.wantHandle.y, 1e-3f);
    EXPECT_EQ(j.baseRect->ScreenPosition(), down) << "the base stays where the finger went down";
  }
}

TEST(AirplaneTouchControl, LiftingZeroesBothAxesAtOnceAndHidesTheImages) {
  GameFixture f;
  Joystick j(f);
  // A real finger this time: the device reports it, the pointer bridge hands it to the UI.
  engine::InputSystem& input = f.Runtime().Input();
  input.PushTouch(FINGER, engine::TouchPhase::Began, 200.0f, 300.0f);
  f.Step();
  // The finger moves 40 right and 30 down. That is 50 long, below the limit, so each part is just
  // divided by 100.01, and down reads as positive.
  input.PushTouch(FINGER, engine::TouchPhase::Moved, 240.0f, 270.0f);
  f.Step();
  EXPECT_NEAR(VirtualInputManager::GetAxis(X_AXIS), 40.0f / 100.01f, 1e-5f);
  EXPECT_NEAR(VirtualInputManager::GetAxis(Y_AXIS), 30.0f / 100.01f, 1e-5f);

  // No frame runs before the checks, so the axes must be zeroed and the images hidden inside
  // PointerUp.
  j.Ui().PointerUp(FINGER, {240.0f, 270.0f});
  EXPECT_EQ(VirtualInputManager::GetAxis(X_AXIS), 0.0f);
  EXPECT_EQ(VirtualInputManager::GetAxis(Y_AXIS), 0.0f);
  EXPECT_FALSE(j.base->Enabled());
  EXPECT_FALSE(j.handle->Enabled());
}

TEST(AirplaneTouchControl, DisablingRemovesBothAxisNamesWhateverItDrives) {
  GameFixture f;
  Joystick j(f, AirplaneTouchControl::AxisOption::OnlyHorizontal);
  EXPECT_TRUE(VirtualInputManager::AxisExists(X_AXIS));
  EXPECT_FALSE(VirtualInputManager::AxisExists(Y_AXIS)) << "the vertical axis is never created";
  // Somebody else's axis under the vertical name: never written by the joystick, yet removed with it.
  auto other = std::make_shared<engine::VirtualAxis>(Y_AXIS);
  // A marker value: the drag of 100 up below would have written about -0.9999 here if the joystick
  // drove the vertical axis.
  other->Update(0.25f);
  // The test keeps its own shared pointer, so the axis can still be asked for its state after the
  // manager has dropped it.
  VirtualInputManager::RegisterVirtualAxis(other);
  j.Ui().PointerDown(FINGER, {300.0f, 360.0f});
  j.Ui().PointerMove(FINGER, {300.0f, 460.0f});
  f.Step();
  EXPECT_EQ(other->GetValue(), 0.25f);

  j.control->Enabled(false);
  EXPECT_FALSE(VirtualInputManager::AxisExists(X_AXIS));
  EXPECT_FALSE(VirtualInputManager::AxisExists(Y_AXIS));
  EXPECT_FALSE(other->Registered());

  j.control->Enabled(true);
  EXPECT_TRUE(VirtualInputManager::AxisExists(X_AXIS)) << "enabling again registers a new axis";
}

TEST(KeyButton, ClicksOnceOnTheFrameAKeyOrVirtualButtonGoesDown) {
  GameFixture f;
  engine::Scene& scene = f.NewScene("Keys");
  engine::SceneObject* o = scene.CreateObject("Pause");
  auto* button = o->AddComponent<engine::Button>();
  auto* keys = o->AddComponent<Zephra::KeyButton>();
  // Escape is also what the desktop mapping reads as "Cancel": both go down in the same frame.
  keys->keys = {engine::Key::Escape, engine::Key::P};
  keys->axis = {"Cancel", "KeyButtonTestFire"};
  int clicks = 0;
  button->onClick.AddListener([&clicks](const engine::Value&) { ++clicks; });
  f.Start();
  f.Step();
  // The test never assigns the button, so the component must have found the one on its own object.
  // The click checks depend on that, hence the assertion that ends the test.
  ASSERT_EQ(keys->button().Get(), button);
  engine::InputSystem& input = f.Runtime().Input();

  input.PushKeyDown(engine::Key::Escape);
  f.Step();
  EXPECT_EQ(clicks, 1) << "key and virtual button down together click once";
  f.Step(3);
  EXPECT_EQ(clicks, 1) << "holding the key does not click again";
  // Escape is let go before the next part, so that the virtual button is the only thing going down
  // there.
  input.PushKeyUp(engine::Key::Escape);
  f.Step();

  VirtualInputManager::SetButtonDown("KeyButtonTestFire");
  f.Step();
  EXPECT_EQ(clicks, 2);
  // Released again, so the last part starts with nothing held.
  VirtualInputManager::SetButtonUp("KeyButtonTestFire");
  f.Step();

  button->interactable = false;
  // P has not been pressed before, so this is a fresh press and only the interactable flag can
  // keep the click away.
  input.PushKeyDown(engine::Key::P);
  f.Step();
  EXPECT_EQ(clicks, 2) << "a button that is not interactable is never clicked by a key";
}
