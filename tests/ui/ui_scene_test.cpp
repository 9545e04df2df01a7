// A UI scene file end to end: rects and UI fields read, a tap on a button running its scene binding.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_loader.h"
#include "engine/core/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "tests/ui/ui_test_support.h"

namespace {

// Loads a JSON menu through the scene loader and checks it from parsing to input. The first test
// reads back rects and component fields, then sends pointer events to the UI system and watches a
// counter that the button's scene binding increments. The second feeds malformed rects to the
// loader and checks the error text.
class PlayCounter : public engine::Component {
  ENGINE_COMPONENT(PlayCounter)

 public:
  int plays = 0;
  void Play() { ++plays; }
};

// The binding's target matches the component type: the object that carries PlayCounter is named
// "Game". Panel and Label stretch over their parents, since anchors 0 to 1 with size 0 add nothing
// to the parent's extent.
const char* MENU = R"({
  "name": "Menu",
  "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
      "children": [
        { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
          "components": [ { "type": "UIGroup", "alpha": 0.5 },
                          { "type": "Image", "color": [0, 0, 0, 0.6], "raycastTarget": false } ],
          "children": [
            { "name": "Play",
              "rect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "position": [-40, 40],
                        "size": [200, 60] },
              "components": [ { "type": "Image", "shape": "RoundedRectangle" },
                              { "type": "Button", "onClick": [ { "target": "#PlayCounter", "call": "Play" } ] } ],
              "children": [
                { "name": "Label", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
                  "components": [ { "type": "Text", "text": "Play", "alignment": "MiddleCenter", "fontSize": 32 } ] } ] } ] } ] },
    { "name": "Game", "components": [ { "type": "PlayCounter" } ] } ]
})";

}  // namespace

// The string given here is what the scene's "call" entry must match; renaming one without the
// other breaks the binding.
void PlayCounter::Describe(engine::TypeBuilder<PlayCounter>& type) {
  type.Operation("Play", &PlayCounter::Play);
}

TEST(UIScene, ATapAtTheButtonsCentreRunsItsSceneBinding) {
  ui_test::UiWorld world({1920, 1080});  // scale 1.5
  // Must come before LoadText, because the menu names this type as a component.
  engine::TypeRegistry::Instance().Register<PlayCounter>();
  testing_support::EngineFixture f;
  f.Engine().AddSystem(&world.ui);
  std::string error;
  std::unique_ptr<engine::Scene> loaded = engine::SceneLoader::LoadText(MENU, "menu.json", error);
  ASSERT_NE(loaded, nullptr) << error;
  engine::Scene& scene = *f.Engine().SetScene(std::move(loaded));
  engine::SceneObject* play = scene.FindByPath("/Canvas/Panel/Play");
  ASSERT_NE(play, nullptr);
  auto* counter = scene.FindObjectOfType<PlayCounter>();

  // In canvas units the button's right edge is 1280 - 40 = 1240, so its left is 1040 and its
  // bottom 40. Times 1.5 that gives 1560, 60, 300, 90.
  EXPECT_EQ(play->GetComponent<engine::RectTransform>()->ScreenRect(), (engine::UIRect{1560, 60, 300, 90}));
  EXPECT_FLOAT_EQ(scene.FindByPath("/Canvas/Panel")->GetComponent<engine::UIGroup>()->Alpha(), 0.5f);
  EXPECT_EQ(play->GetComponent<engine::Image>()->shape, engine::ImageShape::RoundedRectangle);
  EXPECT_EQ(scene.FindByPath("/Canvas/Panel/Play/Label")->GetComponent<engine::Text>()->fontSize, 32);

  const engine::Vector2 centre = engine::RectTransform::ScreenRectOf(*play).Center();
  world.ui.PointerDown(0, centre);
  f.Step();
  world.ui.PointerUp(0, centre);
  // No Step follows the release, so the binding has to run within PointerUp itself.
  EXPECT_EQ(counter->plays, 1);

  // The count must stay at 1, showing that the same point no longer triggers the binding.
  play->GetComponent<engine::Button>()->interactable = false;
  world.ui.Tap(0, centre);
  EXPECT_EQ(counter->plays, 1);
}

TEST(UIScene, ABadRectNamesTheKey) {
  ui_test::UiWorld world;
  struct Case {
    const char* rect;
    const char* expected;
  };
  // The last case has no key in its message because the rect itself is not an object.
  const Case cases[] = {
      {R"({"size": [1]})", "/objects/0/rect: size: expected an array of 2 numbers"},
      {R"({"pivot": "middle"})", "/objects/0/rect: pivot: expected an array of 2 numbers"},
      {R"({"sise": [1, 2]})", "/objects/0/rect: sise: unknown rect key"},
      {R"([1, 2])", "/objects/0/rect: expected an object"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text =
        std::string(R"({"name": "Bad", "objects": [{"name": "E", "rect": )") + c.rect + "}]}";
    // A failed load returns null and fills error; the substring search leaves room for text around
    // the expected message.
    EXPECT_EQ(engine::SceneLoader::LoadText(text, "bad.json", error), nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}
