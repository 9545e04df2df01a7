// Scene files: objects, fields of every kind, references, templates, bindings, and errors that name
// the file, the JSON path and the reason.
#include "engine/core/scene_loader.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_component.h"

using engine::SceneLoader;
using testing_support::Sample;

namespace {

// Feeds JSON text to SceneLoader::LoadText and checks both outcomes: a scene whose Sample
// components hold the parsed values, references and bindings, or a null result with an error text.
// RegisterSample comes before each load, since a component type that is not registered is itself
// an error. This text covers the accepted forms in one scene, while the error table spoils one
// thing per text. The remaining tests cover a load that fails while the engine runs and the choice
// between overloads of a bound operation.
const char* GOOD = R"({
  // comments are allowed
  "name": "Meadow",
  "templates": {
    "Seed": { "name": "Seed", "components": [ { "type": "Sample", "target": ".", "buddy": "./Husk#Sample" } ],
              "children": [ { "name": "Husk", "components": [ { "type": "Sample" } ] } ] }
  },
  "objects": [
    { "name": "Field", "tag": "Ground", "layer": "Water", "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
      "components": [
        { "type": "Sample", "count": 7, "speed": 2, "loud": true, "label": "big", "offset": [1, 2, 3],
          "tint": "#FF000080", "mode": "Stormy", "target": "/Field/Tree", "buddy": "#Sample", "spawn": "@Seed",
          "waypoints": ["/Field", "/Field/Tree"], "Level": 0.75,
          "onPoke": [ { "target": "/Field/Tree#Sample", "call": "Add", "arg": 5 },
                      { "target": "/Field/Tree#Sample", "call": "Poke" } ] }
      ],
      "children": [ { "name": "Tree", "active": false, "components": [ { "type": "Sample", "enabled": false } ] } ] }
  ]
})";

// The file name is a label for messages; the text is passed in directly. If a load succeeds by
// mistake, the check here fails in addition to the caller's comparison.
std::string LoadError(const std::string& text) {
  std::string error;
  auto scene = SceneLoader::LoadText(text, "bad.json", error);
  EXPECT_EQ(scene, nullptr);
  return error;
}

}  // namespace

TEST(SceneLoader, ReadsObjectsFieldsReferencesAndBindings) {
  testing_support::RegisterSample();
  testing_support::EngineFixture f;
  std::string error;
  auto scene = SceneLoader::LoadText(GOOD, "meadow.json", error);
  ASSERT_NE(scene, nullptr) << error;
  EXPECT_EQ(scene->Name(), "Meadow");
  engine::SceneObject* field = scene->FindByPath("/Field");
  engine::SceneObject* tree = scene->FindByPath("/Field/Tree");
  ASSERT_TRUE(field && tree);
  EXPECT_EQ(field->Tag(), "Ground");
  // The file gives the layer by name, and "Water" resolves to number 4.
  EXPECT_EQ(field->Layer(), 4);
  EXPECT_EQ(field->GetTransform().Position(), glm::vec3(1, 2, 3));
  // A turn of 90 degrees about Y brings forward onto +X; the trigonometry leaves a small rounding
  // error, hence the tolerance.
  EXPECT_NEAR(field->GetTransform().Forward().x, 1.0f, 1e-5f);
  EXPECT_FALSE(tree->ActiveSelf());
  auto* s = field->GetComponent<Sample>();
  auto* t = tree->GetComponent<Sample>();
  ASSERT_TRUE(s && t);
  EXPECT_FALSE(t->Enabled());
  EXPECT_EQ(s->count, 7);
  // The file has the integer 2, which a float field accepts.
  EXPECT_EQ(s->speed, 2.0f);
  EXPECT_TRUE(s->loud);
  EXPECT_EQ(s->label, "big");
  EXPECT_EQ(s->offset, glm::vec3(1, 2, 3));
  // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(s->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(s->mode, testing_support::SampleMode::Stormy);
  // Field refers to its own child, which comes later in the text, so references cannot be settled
  // while reading from top to bottom.
  EXPECT_EQ(s->target.Get(), tree);
  EXPECT_EQ(s->buddy.Get(), s) << "#Type is the first of the type in scene order";
  ASSERT_NE(s->spawn.Get(), nullptr);
  EXPECT_EQ(s->waypoints.size(), 2u);
  // Set through the Level property, not a plain field like the ones above.
  EXPECT_EQ(s->Level(), 0.75f);
  // The two are Field and Tree; Seed and Husk exist in the template alone.
  EXPECT_EQ(scene->Objects().size(), 2u) << "the template test build leaves nothing behind";

  // Runs both bindings on Tree's Sample. The file gives Tree no count, so the 8 below comes from
  // its default and the bound argument 5, and the second binding accounts for the one poke.
  s->onPoke.Invoke();
  EXPECT_EQ(t->count, 8);
  EXPECT_EQ(t->pokes, 1);

  // The template resolves its "./" references against each new instance.
  engine::Scene& live = *f.Engine().SetScene(std::move(scene));
  // SetScene took over ownership, but the scene object itself did not move, so s and its template
  // reference still work here.
  engine::SceneObject* seed = live.Instantiate(*s->spawn.Get());
  ASSERT_NE(seed, nullptr);
  auto* seedSample = seed->GetComponent<Sample>();
  // "." means the root of the new instance, and "./Husk#Sample" in the next check means the
  // component on its first child.
  EXPECT_EQ(seedSample->target.Get(), seed);
  EXPECT_EQ(seedSample->buddy.Get(), seed->GetTransform().Child(0)->Owner().GetComponent<Sample>());
}

TEST(SceneLoader, ErrorsNameTheFileTheJsonPathAndTheReason) {
  testing_support::RegisterSample();
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})",
       "bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Sample", "cnt": 1} ]} ]})",
       "bad.json: /objects/0/components/0/cnt: unknown field \"cnt\" of Sample"},
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Sample", "count": "many"} ]} ]})",
       "bad.json: /objects/0/components/0/count: expected an integer, got a string"},
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Sample", "target": "/B"} ]} ]})",
       "bad.json: /objects/0/components/0/target: no object at \"/B\""},
      {R"({"name": "X", "objects": [ {"name": "A", "children": [ {"name": "B", "components": [ {"type": "Sample", "mode": "Foggy"} ]} ]} ]})",
       "bad.json: /objects/0/children/0/components/0/mode: unknown value \"Foggy\" (one of: Calm, Windy, "
       "Stormy)"},
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Sample", "Doubled": 4} ]} ]})",
       "bad.json: /objects/0/components/0/Doubled: \"Doubled\" of Sample is read-only"},
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Sample", "onPoke": [{"target": "/A#Sample", "call": "Jump"}]} ]} ]})",
       "bad.json: /objects/0/components/0/onPoke: [0]/call: Sample has no operation \"Jump\""},
      {R"({"name": "X", "objects": [ {"name": "A", "components": [ {"type": "Sample", "onPoke": [{"target": "/A#Sample", "call": "Add", "arg": "x"}]} ]} ]})",
       "bad.json: /objects/0/components/0/onPoke: [0]/arg: Sample.Add takes an int"},
      {R"({"name": "X", "templates": {"T": {"name": "T", "components": [ {"type": "Sample", "spawn": "@U"} ]}}})",
       "bad.json: /templates/T/components/0/spawn: no template named \"U\""},
      {R"({"name": "X", "objects": [ {"name": "A", "transform": {"position": [1, 2]}} ]})",
       "bad.json: /objects/0/transform/position: expected an array of 3 numbers, got an array of 2"},
      {R"({"name": "X", "objects": [ {"nome": "A"} ]})",
       "bad.json: /objects/0/name: every object needs a \"name\" string"},
      {R"({"objects": []})", "bad.json: /name: a scene needs a \"name\" string"},
      {"{\"name\": \"X\",\n  \"objects\": [ {\"name\": \"A\",} ]\n}",
       "bad.json: line 2, column 29: syntax error while parsing object key"},
  };
  for (const Case& c : cases) {
    std::string error = LoadError(c.text);
    // Compares the beginning only, so the parser may add detail after the expected text.
    EXPECT_TRUE(error.starts_with(c.expected)) << "got:  " << error << "\nwant: " << c.expected;
  }
}

TEST(SceneLoader, AFailedLoadAtRunTimeKeepsTheCurrentSceneRunning) {
  testing_support::RegisterSample();
  testing_support::EngineFixture f;
  f.NewScene("Current").CreateObject("Keeper");
  f.Start();
  // Created after Start, so start-up messages stay out of the counts.
  engine::LogCapture log;
  f.Engine().SetSceneList({{"Broken", "/nonexistent/broken.json"}});
  // The outcome is checked after the next Step. The listed file does not exist, so the load fails
  // and the old scene must stay active.
  f.Engine().RequestLoad("Broken");
  f.Step();
  EXPECT_EQ(f.Active().Name(), "Current");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  // The list has one entry, so index 5 is out of range. The capture is still the same one, which
  // makes the expected total 2.
  f.Engine().RequestLoad(5);
  f.Step();
  EXPECT_EQ(f.Active().Name(), "Current");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(SceneLoader, OverloadsOfOneOperationAreChosenByTheArgument) {
  testing_support::RegisterSample();
  testing_support::EngineFixture f;
  std::string error;
  auto scene = SceneLoader::LoadText(R"({"name": "O", "objects": [ {"name": "A", "components": [
      {"type": "Sample", "onPoke": [ {"target": "/A#Sample", "call": "Poke"} ]},
      {"type": "Sample", "onPoke": [ {"target": "/A#Sample", "call": "Poke", "arg": 2} ]} ]} ]})",
                                     "o.json", error);
  ASSERT_NE(scene, nullptr) << error;
  std::vector<Sample*> samples;
  scene->FindByPath("/A")->GetComponents(samples);
  // Both components bind to "/A#Sample", which picks the first Sample on the object, so the pokes
  // land here whichever component fires.
  Sample* target = samples[0];
  samples[0]->onPoke.Invoke();  // no value: the plain overload
  EXPECT_EQ(target->pokes, 1);
  // This binding has no fixed argument, so the value given at the call is passed on. The int
  // overload adds ten per unit: 1 + 3 * 10 = 31.
  samples[0]->onPoke.Invoke(engine::Value(3));  // an int value picks the int overload
  EXPECT_EQ(target->pokes, 31);
  // The second component's binding carries the argument 2, so the count goes from 31 to 51.
  samples[1]->onPoke.Invoke();  // the fixed argument picks it too
  EXPECT_EQ(target->pokes, 51);
  std::string callError;
  // An empty Value means no argument, which selects the plain overload and adds one.
  ASSERT_TRUE(engine::TypeRegistry::Call(*target, "Poke", engine::Value{}, callError)) << callError;
  EXPECT_EQ(target->pokes, 52);
}
